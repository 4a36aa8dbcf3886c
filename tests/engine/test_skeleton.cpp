/*
 * Exercises the skeleton player through small fixture files. Most tests share one atlas and one
 * set of skeleton data, loaded afresh by the fixture, build a node on it, advance it with update()
 * by chosen times, and compare bone angles, positions, quads or listener calls with hand-worked
 * values. Time steps add up within a test, so an expectation depends on the updates before it.
 * File angles are counter-clockwise while the bone getters answer clockwise, hence the minus signs
 * and the ccw helper. The reader's error cases run without the fixture and watch the log instead.
 */
#include "EngineFixture.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/SkeletonAnimation.h"
#include "engine/SkeletonJson.h"
#include "engine/TextAtlas.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace eng;

namespace {

std::string fx(const std::string& rel) { return std::string(SKARNWELL_RUNTIME_FIXTURES) + "/" + rel; }

// Holds the atlas and the data for the whole of a test, because the reader and the nodes are
// handed plain pointers taken from these references.
class SkeletonTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        atlas = TextAtlas::createWithFile(fx("skeleton/basic.atlas"));
        // A fatal failure in SetUp makes GoogleTest skip the test body but still run TearDown, so
        // the bodies can use atlas and data without checking them.
        ASSERT_TRUE(atlas);
        SkeletonJson reader(atlas.get());
        data = reader.readSkeletonDataFile(fx("skeleton/basic.json"));
        ASSERT_TRUE(data) << reader.getError();
    }
    // Undoes SetUp backwards: the data goes before the atlas it was read with, and both go before
    // the base fixture closes the engine.
    void TearDown() override {
        data.reset();
        atlas.reset();
        EngineTest::TearDown();
    }
    // The caller does not own the returned node. The scene holds it, so the pointer is good only
    // until the node is removed from the scene.
    SkeletonAnimation* make() {
        SkeletonAnimation* n = SkeletonAnimation::createWithData(data.get());
        scene->addChild(n);
        return n;
    }
    // Counts what would be drawn in the present pose. It starts from an empty vector and a default
    // transform, so the node's place in the scene plays no part.
    static size_t quadCount(SkeletonAnimation* n) {
        std::vector<Quad> q;
        n->buildQuads(Affine(), q);
        return q.size();
    }
    RefPtr<TextAtlas> atlas;
    RefPtr<SkeletonData> data;
};

/// Counter-clockwise degrees in [0, 360).
float ccw(float clockwise) {
    // fmod keeps the sign of its first argument, so a clockwise angle of 30 gives -30 and needs a
    // full turn added to become 330, while -22.5 gives 22.5 at once.
    float r = std::fmod(-clockwise, 360.0f);
    return r < 0 ? r + 360.0f : r;
}

} // namespace

TEST_F(SkeletonTest, RotateTimelineInterpolatesAndWrapsWhenLooping) {
    SkeletonAnimation* n = make();
    ASSERT_NE(n->setAnimation(0, "turn", true), nullptr);
    SkeletonBone* body = n->findBone("body");
    ASSERT_NE(body, nullptr);
    n->update(0.25f);
    // 0 -> 90 counter-clockwise over 1 s; the engine's angles are clockwise.
    EXPECT_NEAR(body->getRotation(), -22.5f, 1e-3f);
    n->update(1.0f);
    EXPECT_NEAR(body->getRotation(), -22.5f, 1e-3f) << "1.25 s into a 1 s loop poses as 0.25 s";
    EXPECT_EQ(n->getCurrent(0)->getLoopCount(), 1);
}

TEST_F(SkeletonTest, BoneWorldPositionsFollowThePoseAndTheNode) {
    SkeletonAnimation* n = make();
    n->setPosition(100, 200);
    n->setAnimation(0, "turn", false);
    n->update(1.0f);
    // body sits at (0, 10) and is turned 90 degrees counter-clockwise; weapon_1 is 20 along it.
    Vec2 p = n->getBonePosition("weapon_1");
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    EXPECT_NEAR(p.y, 30.0f, 1e-3f);
    // getBonePosition answers in the node's own space and getBoneWorldPosition adds the node's
    // placement: (0, 30) on a node at (100, 200) gives (100, 230).
    Vec2 w = n->getBoneWorldPosition("weapon_1");
    EXPECT_NEAR(w.x, 100.0f, 1e-3f);
    EXPECT_NEAR(w.y, 230.0f, 1e-3f);
    // weapon_1 has no turn of its own here, so the whole -90 comes down from its parent chain.
    EXPECT_NEAR(n->findBone("weapon_1")->getWorldRotation(), -90.0f, 1e-3f);
    n->update(5.0f);
    EXPECT_NEAR(n->findBone("body")->getRotation(), -90.0f, 1e-3f) << "a finished animation holds its last pose";
    EXPECT_EQ(n->getBonePosition("no_such_bone"), Vec2());
}

TEST_F(SkeletonTest, QueuedAnimationStartsWhenTheFirstCompletes) {
    SkeletonAnimation* n = make();
    std::vector<std::string> started, completed, ended;
    n->setStartListener([&](SkeletonTrackEntry* e) { started.push_back(e->getAnimationName()); });
    n->setCompleteListener([&](SkeletonTrackEntry* e) { completed.push_back(e->getAnimationName()); });
    n->setEndListener([&](SkeletonTrackEntry* e) { ended.push_back(e->getAnimationName()); });
    n->setAnimation(0, "fire", false); // 0.5 s
    n->addAnimation(0, "turn", true);
    n->update(0.4f);
    EXPECT_EQ(n->getCurrent(0)->getAnimationName(), "fire");
    EXPECT_TRUE(completed.empty());
    // The total is now 0.6 s against a length of 0.5 s, so a single update both completes the
    // first entry and plays 0.1 s of the queued one.
    n->update(0.2f);
    ASSERT_EQ(n->getCurrent(0)->getAnimationName(), "turn");
    EXPECT_NEAR(n->getCurrent(0)->getTrackTime(), 0.1f, 1e-4f) << "the time past the end plays on the next entry";
    EXPECT_EQ(completed, std::vector<std::string>{"fire"});
    EXPECT_EQ(started, (std::vector<std::string>{"fire", "turn"}));
    EXPECT_EQ(ended, std::vector<std::string>{"fire"});
    // A turn of 90 degrees in 1 s makes 9 degrees in the 0.1 s carried over.
    EXPECT_NEAR(n->findBone("body")->getRotation(), -9.0f, 1e-3f);

    // A positive delay counts from the start of the entry before.
    n->setAnimation(1, "fire", false);
    // The delay cuts the 0.5 s entry short: at 0.05 s it is still current, and at 0.15 s the
    // queued one has taken over. Track 1 runs beside track 0, which keeps its own entry.
    n->addAnimation(1, "step", false, 0.1f);
    n->update(0.05f);
    EXPECT_EQ(n->getCurrent(1)->getAnimationName(), "fire");
    n->update(0.1f);
    EXPECT_EQ(n->getCurrent(1)->getAnimationName(), "step");
    // Unknown names give nothing and leave the track alone.
    EXPECT_EQ(n->setAnimation(1, "missing", true), nullptr);
    EXPECT_EQ(n->getCurrent(1)->getAnimationName(), "step");
}

TEST_F(SkeletonTest, EventFiresOncePerLoopPass) {
    SkeletonAnimation* n = make();
    int events = 0, entryEvents = 0, completes = 0;
    n->setEventListener([&](SkeletonTrackEntry*, const SkeletonEvent* e) {
        EXPECT_EQ(e->name, "hit");
        EXPECT_EQ(e->intValue, 3);
        EXPECT_EQ(e->stringValue, "boom");
        ++events;
    });
    n->setCompleteListener([&](SkeletonTrackEntry*) { ++completes; });
    SkeletonTrackEntry* e = n->setAnimation(0, "turn", true);
    // The entry's listener is added to the node's, not put in its place: both counters must rise
    // by the same events.
    SkeletonAnimation::setTrackEventListener(e, [&](SkeletonTrackEntry*, const SkeletonEvent*) { ++entryEvents; });
    for (int i = 0; i < 12; ++i) n->update(0.25f); // 3 s: keys at 0.5, 1.5, 2.5
    EXPECT_EQ(events, 3);
    EXPECT_EQ(entryEvents, 3);
    // A looping entry completes once per pass. The steps of 0.25 s are exact in binary, so the
    // twelfth lands on 3.0 precisely and the third pass counts as complete.
    EXPECT_EQ(completes, 3);
    n->update(2.0f); // one long frame still reports each pass: 3.5 and 4.5
    EXPECT_EQ(events, 5);
    EXPECT_EQ(completes, 5);
    // From 5 s to 15 s the keys at 5.5 to 14.5 add ten events to the five before. Rounding in the
    // sum of sixtieths matters only near 15.0, well away from a key, so the count is firm.
    for (int i = 0; i < 600; ++i) n->update(1.0f / 60.0f); // 10 s in frames
    EXPECT_EQ(events, 15);
}

TEST_F(SkeletonTest, SteppedCurveHoldsAndBezierEases) {
    SkeletonAnimation* n = make();
    SkeletonBone* body = n->findBone("body");
    n->setAnimation(0, "step", false);
    // A stepped key holds its value right up to the next key: at 0.99 s the bone has not moved at
    // all, and the last hundredth takes it the whole way.
    n->update(0.99f);
    EXPECT_FLOAT_EQ(body->getX(), 0.0f);
    EXPECT_FLOAT_EQ(body->getY(), 10.0f);
    n->update(0.01f);
    EXPECT_FLOAT_EQ(body->getX(), 10.0f);
    EXPECT_FLOAT_EQ(body->getY(), 14.0f);

    SkeletonCurve ease{SkeletonCurve::Bezier, 0.25f, 0, 0.75f, 1};
    // The expected angle comes from the engine's own curve, so the two bounds below check that
    // curve independently: linear motion would give 22.5 degrees at a quarter of the time, and the
    // eased value must lie between 1 and 17.5.
    float expected = ease.apply(0.25f) * 90.0f;
    EXPECT_GT(expected, 1.0f);
    EXPECT_LT(expected, 22.5f - 5.0f) << "an ease-in starts slower than linear";
    n->setAnimation(0, "ease", false);
    n->update(0.25f);
    EXPECT_NEAR(ccw(body->getRotation()), expected, 1e-2f);
    n->update(0.25f);
    // The two handles mirror each other about the middle of the curve, so half the time gives
    // exactly half the turn, whatever the easing.
    EXPECT_NEAR(ccw(body->getRotation()), 45.0f, 1e-2f);

    // Rotation keys 350 -> 10 turn the short way, through 0.
    n->setAnimation(0, "short", false);
    // The short way is 20 degrees in 1 s, so half a second adds 10 to 350 and reaches 0, and a
    // further quarter adds 5. Going the long way, the bone would stand at 180 here.
    n->update(0.5f);
    EXPECT_NEAR(ccw(body->getRotation()), 0.0f, 1e-3f);
    n->update(0.25f);
    EXPECT_NEAR(ccw(body->getRotation()), 5.0f, 1e-3f);

    // The version 4 file writes the same curve with handles in time/value units.
    SkeletonJson reader(atlas.get());
    // v4 is a local reference that goes at the end of the test, while m stays in the scene until
    // the fixture is torn down. The node keeps its own reference to the data, which makes that
    // order possible.
    RefPtr<SkeletonData> v4 = reader.readSkeletonDataFile(fx("skeleton/basic4.json"));
    ASSERT_TRUE(v4) << reader.getError();
    SkeletonAnimation* m = SkeletonAnimation::createWithData(v4.get());
    scene->addChild(m);
    m->setAnimation(0, "ease", false);
    m->update(0.25f);
    EXPECT_NEAR(ccw(m->findBone("body")->getRotation()), expected, 1e-2f);
    // The x timeline runs to 10 while the rotation runs to 90 on the same curve, so x is a ninth
    // of the angle at the same moment.
    EXPECT_NEAR(m->findBone("body")->getX(), expected / 9.0f, 1e-2f);
}

TEST_F(SkeletonTest, ScaleAttachmentColourAndDrawOrderTimelines) {
    SkeletonAnimation* n = make();
    n->setAnimation(0, "grow", false);
    n->update(0.5f);
    EXPECT_FLOAT_EQ(n->findBone("body")->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(n->findBone("body")->getScaleY(), 2.0f);

    n->setToSetupPose();
    EXPECT_FLOAT_EQ(n->findBone("body")->getScaleX(), 1.0f);
    EXPECT_EQ(quadCount(n), 2u); // body and gun; the banner's letter lives in skins only
    n->setAnimation(0, "hide", false);
    n->update(0.25f);
    // Each entry is a slot index and its place in the list is its turn to be drawn. Moving slot 0
    // two places later turns 0, 1, 2 into 1, 2, 0, and the other slots keep their order.
    std::vector<int> order = n->getSkeleton().getDrawOrder();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 0})) << "body moved two places later";
    EXPECT_EQ(quadCount(n), 2u);
    n->update(0.25f); // 0.5: the gun is hidden, the body half faded to red
    EXPECT_EQ(quadCount(n), 1u);
    std::vector<Quad> q;
    n->buildQuads(Affine(), q);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].bl.r, 255);
    // Green and alpha are halfway between 255 and 0, at 127.5, and the tolerance of 1 allows
    // rounding either way. Red stays at 255 beside the halved alpha, so these vertex colours are
    // not multiplied by alpha.
    EXPECT_NEAR(q[0].bl.g, 128, 1);
    EXPECT_NEAR(q[0].bl.a, 128, 1);
    n->setOpacity(0); // a node faded out draws nothing
    EXPECT_EQ(quadCount(n), 0u);
}

TEST_F(SkeletonTest, SkinsSlotAttachmentsAndQuadGeometry) {
    SkeletonAnimation* n = make();
    std::vector<Quad> q;
    n->buildQuads(Affine(), q);
    ASSERT_EQ(q.size(), 2u);
    // body: 32 x 16 centred on its bone at (0, 10).
    EXPECT_FLOAT_EQ(q[0].bl.x, -16.0f);
    EXPECT_FLOAT_EQ(q[0].bl.y, 2.0f);
    EXPECT_FLOAT_EQ(q[0].tr.x, 16.0f);
    EXPECT_FLOAT_EQ(q[0].tr.y, 18.0f);
    // gun: trimmed 8 of 10 wide (1 px off the left), turned -90 at x 12 on weapon_1 at (20, 10).
    EXPECT_NEAR(q[1].bl.x, 20.0f, 1e-4f);
    EXPECT_NEAR(q[1].bl.y, 14.0f, 1e-4f);
    const TextAtlasRegion* gun = atlas->findRegion("gun");
    EXPECT_FLOAT_EQ(q[1].bl.u, gun->uvBL[0]);
    EXPECT_FLOAT_EQ(q[1].tl.v, gun->uvTL[1]);

    EXPECT_TRUE(n->setSkin("s"));
    // buildQuads replaces what the vector holds: two quads were in it from the call above, and
    // three are expected now, not five.
    n->buildQuads(Affine(), q);
    ASSERT_EQ(q.size(), 3u);
    EXPECT_FLOAT_EQ(q[2].tl.u, 16 / 64.0f);
    EXPECT_TRUE(n->setSkin("a"));
    n->buildQuads(Affine(), q);
    // The same slot shows another picture: the skin changes which region the attachment resolves
    // to, from one starting 16 pixels across the 64 pixel page to one starting at 32.
    EXPECT_FLOAT_EQ(q[2].tl.u, 32 / 64.0f);
    EXPECT_FALSE(n->setSkin("zzz"));
    EXPECT_EQ(n->getSkeleton().getSkinName(), "a");

    EXPECT_TRUE(n->setAttachment("weapon_1", "1_wea_1_broken"));
    n->buildQuads(Affine(), q);
    // This attachment is not turned, so its bottom edge runs 8 units along x. The turned gun's
    // bottom edge ran along y, where the same difference is about zero.
    EXPECT_FLOAT_EQ(q[1].br.x - q[1].bl.x, 8.0f);
    EXPECT_FALSE(n->setAttachment("weapon_1", "no_such_attachment"));
    EXPECT_EQ(n->findSlot("weapon_1")->getAttachmentName(), "1_wea_1_broken") << "a failed change keeps the old one";
    EXPECT_FALSE(n->setAttachment("no_such_slot", "gun"));
    // A null name empties the slot and counts as success, unlike an unknown name. One of the three
    // quads goes, and the setup pose later brings the gun back.
    EXPECT_TRUE(n->setAttachment("weapon_1", nullptr));
    EXPECT_EQ(quadCount(n), 2u);
    n->setSlotsToSetupPose();
    EXPECT_EQ(n->findSlot("weapon_1")->getAttachmentName(), "gun");
}

TEST_F(SkeletonTest, GameTurnedBoneKeepsItsRotationUntilSetupPose) {
    SkeletonAnimation* n = make();
    n->setAnimation(0, "turn", true);
    SkeletonBone* gun = n->findBone("weapon_1");
    // An update writes only the bones its animation keys, so a rotation set by hand between frames
    // lasts as long as no playing timeline touches that bone.
    gun->setRotation(30); // 30 degrees clockwise, as a boss aims its weapon
    for (int i = 0; i < 5; ++i) n->update(0.1f);
    EXPECT_FLOAT_EQ(gun->getRotation(), 30.0f) << "no timeline of 'turn' keys weapon_1";
    EXPECT_FLOAT_EQ(gun->getRotationFromSetup(), 30.0f);
    // Its world direction: body turned 45 counter-clockwise, the gun 30 clockwise on it.
    EXPECT_NEAR(gun->getWorldRotation(), -15.0f, 1e-3f);
    n->clearTracks();
    EXPECT_EQ(n->getCurrent(0), nullptr);
    n->setToSetupPose();
    EXPECT_FLOAT_EQ(gun->getRotation(), 0.0f);
    EXPECT_FLOAT_EQ(n->findBone("body")->getRotation(), 0.0f);
    // No update runs after the pose is reset, so the position must be worked out from the restored
    // pose and not from the one last played.
    EXPECT_NEAR(n->getBonePosition(gun).x, 20.0f, 1e-4f);
}

TEST_F(SkeletonTest, TimeScaleAndListenersThatChangeTheNode) {
    SkeletonAnimation* n = make();
    n->setTimeScale(2.0f);
    n->setCompleteListener([n](SkeletonTrackEntry* e) {
        // The name check matters because the listener stays on the node: without it, the end of
        // each later loop of 'turn' would start that animation again.
        if (e->getAnimationName() == "fire") n->setAnimation(0, "turn", true);
    });
    n->setAnimation(0, "fire", false);
    n->update(0.3f); // 0.6 s of animation time
    ASSERT_NE(n->getCurrent(0), nullptr);
    EXPECT_EQ(n->getCurrent(0)->getAnimationName(), "turn");

    // A listener may remove (and so free) the node it belongs to.
    SkeletonAnimation* m = make();
    SkeletonTrackEntry* e = m->setAnimation(0, "fire", false);
    SkeletonAnimation::setTrackCompleteListener(e, [m](SkeletonTrackEntry*) { m->removeFromParent(); });
    size_t before = scene->getChildrenCount();
    // The listener drops the node while its own update is still running. Once this call returns, m
    // and e may point to freed memory, so the check asks only the scene.
    m->update(1.0f);
    EXPECT_EQ(scene->getChildrenCount(), before - 1);
}

TEST_F(SkeletonTest, DrawsThroughTheBatcher) {
    SkeletonAnimation* n = make();
    n->setPosition(360, 640);
    Renderer* r = Renderer::getInstance();
    // Throws away what was queued earlier, so the draw call count covers this visit alone.
    r->discard();
    scene->visit(Affine(), true);
    r->flush(&device);
    EXPECT_EQ(r->lastDrawCalls(), 1) << "two quads of one page and blend";
    n->setSkin("s"); // the banner slot blends additively: still one draw, of the mixed program
    scene->visit(Affine(), true);
    r->flush(&device);
    EXPECT_EQ(r->lastDrawCalls(), 1);
}

TEST_F(SkeletonTest, AdvancesWithTheDirectorAndItsTimeScale) {
    SkeletonAnimation* n = make();
    n->setAnimation(0, "turn", true);
    // No update by hand here: the node is in the running scene and the director advances it.
    // Thirty frames make 0.5 s, and thirty more at half speed add 0.25 s.
    director()->step(30);
    EXPECT_NEAR(n->getCurrent(0)->getTrackTime(), 0.5f, 1e-3f);
    director()->setTimeScale(0.5f);
    director()->step(30);
    EXPECT_NEAR(n->getCurrent(0)->getTrackTime(), 0.75f, 1e-3f);
    director()->setTimeScale(1.0f);
}

TEST_F(SkeletonTest, MissingDataGivesASafeEmptyNode) {
    SkeletonAnimation* n = SkeletonAnimation::createWithData(nullptr);
    ASSERT_NE(n, nullptr);
    scene->addChild(n);
    EXPECT_EQ(n->setAnimation(0, "animation", true), nullptr);
    EXPECT_EQ(n->addAnimation(0, "loop", true), nullptr);
    EXPECT_FALSE(n->setSkin("s"));
    EXPECT_FALSE(n->setAttachment("role", "miny"));
    EXPECT_EQ(n->findBone("anniu"), nullptr);
    n->update(0.1f);
    EXPECT_EQ(quadCount(n), 0u);
    // With no such bone the answer falls back to the node's own origin in world space, not to the
    // world's origin.
    EXPECT_EQ(n->getBoneWorldPosition("anniu"), n->convertToWorldSpace(Vec2()));
}

TEST(SkeletonJson, RejectsMalformedFilesWithOneLine) {
    const std::string good = FileUtils::getInstance()->getStringFromFile(fx("skeleton/basic.json"));
    ASSERT_FALSE(good.empty());
    // Each needle is a fragment of the expected message, so the wording around it can change
    // without breaking the case.
    struct Case { std::string text; const char* needle; } cases[] = {
        {"not json", "not valid JSON"},
        {good.substr(0, good.size() / 2), "not valid JSON"},
        {"[1, 2]", "top level"},
        {"{}", "no 'bones'"},
        {R"({"bones": []})", "empty"},
        {R"({"bones": [{"name": "a"}, {"name": "b", "parent": "c"}]})", "parent 'c' not found"},
        {R"({"bones": [{"name": "a"}, {"name": "a", "parent": "a"}]})", "twice"},
        {R"({"bones": [{"name": "a", "x": "left"}]})", "not a number"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "x"}]})", "bone 'x' not found"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "color": "zzzzzz"}]})", "hexadecimal"},
        {R"({"bones": [{"name": "a"}], "skins": {"default": {"nope": {}}}})", "slot 'nope' not found"},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": [{"time": 1}, {"time": 0.5}]}}}}})",
         "out of time order"},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": [{"time": 0, "curve": [0.1]}, {"time": 1}]}}}}})",
         "needs 4 numbers"},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"events": [{"time": 0, "name": "boom"}]}}})", "not defined"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
            "animations": {"x": {"drawOrder": [{"offsets": [{"slot": "s", "offset": 5}]}]}}})", "leaves the draw order"},
        {std::string(200, '['), "nested deeper"},
    };
    std::vector<std::string> lines;
    setLogSink([&](LogLevel, const std::string& l) { lines.push_back(l); });
    // One reader takes every case in turn, so getError has to describe the latest call and not an
    // earlier one.
    SkeletonJson reader(nullptr);
    reader.setBindTextures(false);
    for (const Case& c : cases) {
        lines.clear();
        EXPECT_EQ(reader.readSkeletonData(c.text, "bad.json"), nullptr) << c.text;
        EXPECT_NE(reader.getError().find(c.needle), std::string::npos) << c.needle << " <- " << reader.getError();
        // A rejected file must log exactly one line, however deep the fault lies. The check is
        // fatal because the next line reads lines[0].
        ASSERT_EQ(lines.size(), 1u) << c.needle;
        EXPECT_NE(lines[0].find("bad.json"), std::string::npos);
    }
    setLogSink(nullptr);
    AutoreleasePool::current().drain();
}
