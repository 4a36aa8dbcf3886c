/*
 * Drives the engine frame by frame and compares what nodes, caches and the device report with
 * numbers worked out by hand. A test builds nodes, hangs them on the fixture's scene and calls
 * director()->step(n), so time is counted in frames and not waited for; the expected values take
 * 60 frames to a second. Input tests skip the frames and call the event dispatcher directly. The
 * sprite frame cache, texture cache, search paths and log sink outlive a single call, so a test
 * that swaps the sink or the paths puts them back. The header builders near the end make picture
 * files without pixels for the tests after them.
 */
#include "EngineFixture.h"

#include "engine/Action.h"
#include "engine/ClippingNode.h"
#include "engine/DrawNode.h"
#include "engine/Event.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace eng;

// Frame counts stand for time: 30 frames are the 0.5 s interval, so ticks come at frames 30 and
// 60, and the 1 s one-shot falls on frame 60 too.
TEST_F(EngineTest, ScheduledStepsFollowTheTimeScale) {
    Node* n = Node::create();
    scene->addChild(n);
    int ticks = 0, once = 0, updates = 0;
    n->schedule([&](float) { ++ticks; }, 0.5f, "tick");
    n->scheduleOnce([&](float) { ++once; }, 1.0f, "once");
    // A local struct cannot use the test's local variables, so the counter reaches update()
    // through a pointer that has to be set before the first step.
    struct U : Node {
        int* count;
        void update(float) override { ++*count; }
    };
    auto* u = new U();
    u->count = &updates;
    // Made with new and not with create(), so the reference from new is handed to the autorelease
    // pool here; from addChild on, the scene keeps the node.
    u->autorelease();
    scene->addChild(u);
    u->scheduleUpdate();
    // The first of an interval's calls comes one interval after it starts.
    director()->step(29);
    EXPECT_EQ(ticks, 0);
    director()->step(1);
    EXPECT_EQ(ticks, 1);
    director()->step(30);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(once, 1);
    // A one-shot drops out of the schedule once it has fired, while the repeating entry stays
    // under its key.
    EXPECT_FALSE(n->isScheduled("once"));
    EXPECT_TRUE(n->isScheduled("tick"));
    EXPECT_EQ(updates, 60);
    // At a time scale of 0.01 a second of frames is a hundredth of a second of play.
    director()->setTimeScale(0.01f);
    // 60 frames at 1/60 s times 0.01 add only 0.01 s, far short of the next 0.5 s tick.
    director()->step(60);
    EXPECT_EQ(ticks, 2);
    director()->setTimeScale(1.0f);
    // The scale is back at 1 before this, otherwise the second that follows would be too short to
    // tick even with the entry still in place.
    n->unschedule("tick");
    director()->step(60);
    EXPECT_EQ(ticks, 2);
}

// One schedule is followed through pause, removal and return. It is set up once, so the ticks
// after the return show that it survived both.
TEST_F(EngineTest, PausedNodeAndNodeOffStageDoNotStep) {
    Node* n = Node::create();
    scene->addChild(n);
    int ticks = 0;
    // An interval of 0 means a call on each frame, so five steps give five ticks.
    n->schedule([&](float) { ++ticks; }, 0, "f");
    n->pause();
    director()->step(5);
    EXPECT_EQ(ticks, 0);
    n->resume();
    director()->step(5);
    EXPECT_EQ(ticks, 5);
    // Keeps the node alive while it has no parent; without this reference, leaving the scene could
    // destroy it and the later addChild would use a dead pointer.
    n->retain();
    n->removeFromParent(false); // kept for a pool: steps wait until it is back
    director()->step(5);
    EXPECT_EQ(ticks, 5);
    scene->addChild(n);
    // Let go only after the scene holds the node again; the other way round, nothing might hold it
    // in between.
    n->release();
    director()->step(5);
    EXPECT_EQ(ticks, 10);
}

// Timing is checked on both sides of the exact frame, so an action that ends one frame early or
// late fails.
TEST_F(EngineTest, ActionsTimeWithSequenceDelayAndScale) {
    Node* n = Node::create();
    scene->addChild(n);
    bool called = false;
    // 0.8 s wait then a 0.5 s fade: done at 1.3 s = frame 78.
    n->runAction(Sequence::create({DelayTime::create(0.8f), FadeOut::create(0.5f), CallFunc::create([&] { called = true; })}));
    // 77 frames are about 1.283 s, so the fade is some 0.483 s into its 0.5 s and a little opacity
    // is left. The next frame reaches 1.3 s, and the callback, which takes no time, runs in that
    // same frame.
    director()->step(77);
    EXPECT_FALSE(called);
    EXPECT_GT(n->getOpacity(), 0);
    director()->step(1);
    EXPECT_TRUE(called);
    EXPECT_EQ(n->getOpacity(), 0);

    Node* m = Node::create();
    scene->addChild(m);
    m->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    // Half speed turns 60 frames into 0.5 s of a 1 s move, hence 50 of 100 units. The 30 frames at
    // full speed below supply the other 0.5 s, after which the finished action leaves the node's
    // list.
    director()->setTimeScale(0.5f);
    director()->step(60);
    EXPECT_NEAR(m->getPositionX(), 50.0f, 0.01f);
    director()->setTimeScale(1.0f);
    director()->step(30);
    EXPECT_NEAR(m->getPositionX(), 100.0f, 0.01f);
    EXPECT_EQ(m->getNumberOfRunningActions(), 0u);
}

TEST_F(EngineTest, ActionTagsRepeatAndRemoveSelf) {
    Node* n = Node::create();
    scene->addChild(n);
    auto* spin = RepeatForever::create(RotateBy::create(1.0f, 360));
    spin->setTag(7);
    n->runAction(spin);
    int calls = 0;
    // Each round lasts 0.1 s, or 6 frames, so three rounds end near frame 18. Stepping 30 leaves
    // time for a fourth, which must not come.
    n->runAction(Repeat::create(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })}), 3));
    director()->step(30);
    EXPECT_EQ(calls, 3);
    // 30 frames are half a second of a 360 degree per second turn; the tolerance takes up the
    // rounding of summed frame times.
    EXPECT_NEAR(n->getRotation(), 180.0f, 0.5f);
    // Found before the stop, so that the null after it can only come from stopActionByTag.
    ASSERT_NE(n->getActionByTag(7), nullptr);
    n->stopActionByTag(7);
    director()->step(1);
    EXPECT_EQ(n->getActionByTag(7), nullptr);
    // The node takes itself off the scene from inside its own action. It was the only child, so
    // the scene's count drops to 0.
    n->runAction(Sequence::create({DelayTime::create(0.1f), RemoveSelf::create()}));
    director()->step(6);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// World y grows upwards. The parent is 200 x 100 with its anchor in the middle, so each expected
// point is the offset from local (100, 50), scaled or turned, then added to (360, 640).
TEST_F(EngineTest, CoordinateConversionWithAnchorRotationAndScale) {
    Node* parent = Node::create();
    parent->setContentSize(Size(200, 100));
    parent->setAnchorPoint(Vec2(0.5f, 0.5f));
    parent->setPosition(360, 640);
    scene->addChild(parent);
    // Anchor in the middle: local (100, 50) is the position.
    EXPECT_NEAR(parent->convertToWorldSpace(Vec2(100, 50)).x, 360, 1e-3);
    EXPECT_NEAR(parent->convertToWorldSpace(Vec2(100, 50)).y, 640, 1e-3);
    parent->setRotation(90); // clockwise: local +x points down the screen
    // This point lies 10 to the right of the anchor; the clockwise quarter turn sends that offset
    // to (0, -10), which gives (360, 630).
    Vec2 w = parent->convertToWorldSpace(Vec2(110, 50));
    EXPECT_NEAR(w.x, 360, 1e-3);
    EXPECT_NEAR(w.y, 630, 1e-3);
    parent->setRotation(0);
    parent->setScale(2.0f, 0.5f);
    // The corner is (-100, -50) from the anchor, scaled to (-200, -25), so it lands on (160, 615).
    // Converting that back must give the corner again.
    w = parent->convertToWorldSpace(Vec2(0, 0));
    EXPECT_NEAR(w.x, 160, 1e-3);
    EXPECT_NEAR(w.y, 615, 1e-3);
    Vec2 back = parent->convertToNodeSpace(w);
    EXPECT_NEAR(back.x, 0, 1e-3);
    EXPECT_NEAR(back.y, 0, 1e-3);
    // The AR form measures from the anchor and not from the corner, so the node's own position
    // maps to 0.
    EXPECT_NEAR(parent->convertToNodeSpaceAR(Vec2(360, 640)).x, 0, 1e-3);
}

// Nodes join in the order bottom, top, middle, so the expected order can come only from their z
// values and not from the order of adding.
TEST_F(EngineTest, TouchesGoTopFirstAndSwallowingStopsThem) {
    std::vector<std::string> got;
    auto listen = [&](Node* n, const std::string& name, bool claim, bool swallow) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // The name and the claim flag are copied because the callbacks run after the helper has
        // returned; the log is captured by reference and outlives the dispatches.
        l->onTouchBegan = [&got, name, claim](Touch*) { got.push_back(name + ":began"); return claim; };
        l->onTouchEnded = [&got, name](Touch*) { got.push_back(name + ":ended"); };
        n->addEventListener(l);
    };
    Node* bottom = Node::create();
    Node* middle = Node::create();
    Node* top = Node::create();
    scene->addChild(bottom, 1);
    scene->addChild(top, 3);
    scene->addChild(middle, 2);
    listen(bottom, "bottom", true, false);
    listen(middle, "middle", true, true);
    listen(top, "top", false, true); // declines: the touch goes on
    auto* d = director()->getEventDispatcher();
    d->dispatchTouchBegan(0, Vec2(10, 10));
    d->dispatchTouchEnded(0, Vec2(10, 10));
    // The top listener refuses the touch, so its swallow flag has no effect and it hears no end.
    // The middle one claims and swallows it, so the bottom one hears nothing.
    EXPECT_EQ(got, (std::vector<std::string>{"top:began", "middle:began", "middle:ended"}));

    // A global depth lifts a node above everything.
    got.clear();
    bottom->setGlobalZOrder(10);
    d->dispatchTouchBegan(1, Vec2(10, 10));
    // Only the first entry is compared, because the bottom listener does not swallow and the touch
    // may go on to others.
    EXPECT_EQ(got.front(), "bottom:began");
    d->dispatchTouchEnded(1, Vec2(10, 10));

    // Invisible or removed nodes hear nothing.
    got.clear();
    bottom->setVisible(false);
    middle->removeFromParent();
    d->dispatchTouchBegan(2, Vec2(10, 10));
    // Only the declining listener is left, so this touch has no claimant and needs no matching
    // end.
    EXPECT_EQ(got, (std::vector<std::string>{"top:began"}));
}

TEST_F(EngineTest, KeyListenersCountOnlyWhileTheirNodeShows) {
    // The browser's back gesture stays in the game only while something would hear the key.
    EventDispatcher* ev = Director::getInstance()->getEventDispatcher();
    // The test relies on starting with no key listener at all, or the checks further down would
    // say nothing about this menu.
    EXPECT_FALSE(ev->hasKeyListeners());
    Node* menu = Node::create();
    scene->addChild(menu);
    std::vector<KeyCode> released;
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [&](KeyCode k) { released.push_back(k); };
    menu->addEventListener(keys);
    EXPECT_TRUE(ev->hasKeyListeners());
    ev->dispatchKey(KeyCode::Back, true);
    ev->dispatchKey(KeyCode::Back, false);
    EXPECT_EQ(released, std::vector<KeyCode>{KeyCode::Back});
    menu->setVisible(false);
    EXPECT_FALSE(ev->hasKeyListeners());
    // Shown again first, so that the last check fails only on the removal and is not satisfied by
    // the node being hidden.
    menu->setVisible(true);
    menu->removeFromParent();
    EXPECT_FALSE(ev->hasKeyListeners());
}

// The switch is put off to the next frame, so code that runs after replaceScene in the same frame
// still sees the old scene as the running one.
TEST_F(EngineTest, SceneReplacementHappensAtTheNextFrame) {
    Scene* next = Scene::create();
    director()->replaceScene(next);
    EXPECT_EQ(director()->getRunningScene(), scene);
    director()->step(1);
    EXPECT_EQ(director()->getRunningScene(), next);
    EXPECT_TRUE(next->isRunning());
}

TEST_F(EngineTest, OpacityCascadesOnlyWhereAsked) {
    Node* parent = Node::create();
    Sprite* child = Sprite::create("nowhere.png");
    parent->addChild(child);
    scene->addChild(parent);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    parent->setCascadeOpacityEnabled(true);
    // Displayed opacity is the product of the two over 255: 255 * 128 / 255 is 128, and once the
    // child is at 128 itself, 128 * 128 / 255 is about 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    child->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
}

// Covers the arithmetic from the sheet's entries to corners and texture coordinates. The picture's
// colours do not matter; its 256 x 128 size does, since u and v are fractions of it.
TEST_F(EngineTest, AtlasFramesMapTrimmedAndRotatedPictures) {
    Image img;
    img.width = 256;
    img.height = 128;
    img.rgba.assign(size_t(256) * 128 * 4, 255);
    Texture2D* tex = Texture2D::createWithImage(img, "sheet.png");
    // In a turned entry the frame size is the upright one: 50 x 20 takes up 20 across and 50 down
    // on the sheet. The entry named outside would end at x 300 on a page 256 wide.
    const char* plist = R"(<plist version="1.0"><dict>
      <key>frames</key><dict>
        <key>trimmed.png</key><dict>
          <key>frame</key><string>{{10,20},{30,40}}</string>
          <key>offset</key><string>{5,-3}</string>
          <key>rotated</key><false/>
          <key>sourceColorRect</key><string>{{20,23},{30,40}}</string>
          <key>sourceSize</key><string>{60,80}</string>
        </dict>
        <key>turned.png</key><dict>
          <key>frame</key><string>{{100,0},{50,20}}</string>
          <key>offset</key><string>{0,0}</string>
          <key>rotated</key><true/>
          <key>sourceSize</key><string>{50,20}</string>
        </dict>
        <key>outside.png</key><dict>
          <key>frame</key><string>{{250,0},{50,20}}</string>
          <key>sourceSize</key><string>{50,20}</string>
        </dict>
      </dict>
      <key>metadata</key><dict><key>format</key><integer>2</integer><key>size</key><string>{256,128}</string></dict>
    </dict></plist>)";
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithText(plist, tex, "sheet.plist"));
    // A frame that leaves the page is dropped alone; the sheet still loads and its other frames
    // stay usable.
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("outside.png"), nullptr);

    Sprite* s = Sprite::createWithSpriteFrameName("trimmed.png");
    EXPECT_EQ(s->getContentSize(), Size(60, 80));
    // The default transform changes nothing, so the corners come out in the sprite's own
    // coordinates. The 30 x 40 box centred in 60 x 80 starts at (15, 20), and the offset moves it
    // to (20, 17).
    Quad q = s->buildQuad(Affine{});
    // Trimmed box: centred plus the offset (y up).
    EXPECT_FLOAT_EQ(q.bl.x, 15 + 5);
    EXPECT_FLOAT_EQ(q.bl.y, 20 - 3);
    EXPECT_FLOAT_EQ(q.tr.x, 45 + 5);
    EXPECT_FLOAT_EQ(q.tl.u, 10.0f / 256);
    EXPECT_FLOAT_EQ(q.tl.v, 20.0f / 128);
    EXPECT_FLOAT_EQ(q.br.u, 40.0f / 256);
    EXPECT_FLOAT_EQ(q.br.v, 60.0f / 128);

    Sprite* r = Sprite::createWithSpriteFrameName("turned.png");
    Quad rq = r->buildQuad(Affine{});
    // Stored 90 degrees clockwise: the upright top-left is at the sheet's (x+h, y).
    EXPECT_FLOAT_EQ(rq.tl.u, 120.0f / 256);
    EXPECT_FLOAT_EQ(rq.tl.v, 0.0f);
    EXPECT_FLOAT_EQ(rq.bl.u, 100.0f / 256);
    EXPECT_FLOAT_EQ(rq.bl.v, 0.0f);
    EXPECT_FLOAT_EQ(rq.tr.v, 50.0f / 128);
}

// A bad or absent block does not make the load fail; it only leaves the texture without a white
// texel. The refused blocks run past the right edge, start left of it, are too small or cannot be
// read as a rectangle.
TEST_F(EngineTest, AnAtlasGivesItsPageAWhiteTexelOnlyWhereItsWhiteBlockLiesOnThePicture) {
    struct Case {
        const char* block; // the metadata's whiteBlock, or none
        bool kept;
    } cases[] = {
        {"{{200,100},{4,4}}", true},
        {nullptr, false},
        {"{{254,100},{4,4}}", false},
        {"{{-2,0},{4,4}}", false},
        {"{{10,10},{1,1}}", false}, // no centre away from its edge
        {"white", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block ? c.block : "none");
        Image img;
        img.width = 256;
        img.height = 128;
        img.rgba.assign(size_t(256) * 128 * 4, 255);
        // Holds the texture for the whole round, since it is still questioned after its sheet has
        // been removed.
        RefPtr<Texture2D> tex(Texture2D::createWithImage(img, "white_block.png"));
        std::string plist = "<plist version=\"1.0\"><dict><key>frames</key><dict></dict><key>metadata</key><dict>"
                            "<key>format</key><integer>2</integer>";
        if (c.block) plist += std::string("<key>whiteBlock</key><string>") + c.block + "</string>";
        plist += "</dict></dict></plist>";
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithText(plist, tex.get(), "white_block.plist"));
        // Each round loads under the same sheet name, so the last one is cleared away first. The
        // white texel is kept on the texture and survives this.
        SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("white_block.plist");
        EXPECT_EQ(tex->hasWhiteTexel(), c.kept);
        if (c.kept) {
            // The middle of the 4 x 4 block at (200, 100) is (202, 102), divided by the page's
            // width and height.
            EXPECT_FLOAT_EQ(tex->whiteU(), 202.0f / 256);
            EXPECT_FLOAT_EQ(tex->whiteV(), 102.0f / 128);
        }
    }
}

// Dropping even one frame must clear the sheet's loaded mark. If the mark stayed, a later request
// could be taken as already met and the dropped frame would stay missing.
TEST_F(EngineTest, AnAtlasThatLostUnusedFramesLoadsWholeAgain) {
    Image img;
    img.width = img.height = 64;
    img.rgba.assign(size_t(64) * 64 * 4, 255);
    Texture2D* tex = Texture2D::createWithImage(img, "kept.png");
    const char* plist = R"(<plist version="1.0"><dict>
      <key>frames</key><dict>
        <key>used.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string><key>sourceSize</key><string>{8,8}</string></dict>
        <key>idle.png</key><dict><key>frame</key><string>{{8,0},{8,8}}</string><key>sourceSize</key><string>{8,8}</string></dict>
      </dict>
      <key>metadata</key><dict><key>format</key><integer>2</integer><key>size</key><string>{64,64}</string></dict>
    </dict></plist>)";
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithText(plist, tex, "kept.plist"));
    // The sprite on the scene is what keeps this frame in use; nothing shows the idle one.
    scene->addChild(Sprite::createWithSpriteFrameName("used.png"));
    director()->step(1);
    // A scene leaving keeps the atlas for the next one but drops what nothing shows.
    cache->removeUnusedSpriteFrames();
    EXPECT_EQ(cache->getSpriteFrameByName("idle.png"), nullptr);
    EXPECT_NE(cache->getSpriteFrameByName("used.png"), nullptr) << "still shown";
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded("kept.plist")) << "so that asking for it reads it again";
    ASSERT_TRUE(cache->addSpriteFramesWithText(plist, tex, "kept.plist"));
    EXPECT_NE(cache->getSpriteFrameByName("idle.png"), nullptr);
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded("kept.plist"));
}

// Sprites that follow each other with the same texture share one draw call. The count covers the
// last frame alone: the second frame gives 3, not 3 on top of the first.
TEST_F(EngineTest, OneAtlasOfManySpritesIsOneDrawCall) {
    Image img;
    img.width = img.height = 64;
    img.rgba.assign(size_t(64) * 64 * 4, 255);
    Texture2D* tex = Texture2D::createWithImage(img, "one.png");
    for (int i = 0; i < 500; ++i) {
        Sprite* s = Sprite::createWithTexture(tex);
        s->setPosition(float(i % 700), float(i));
        scene->addChild(s);
    }
    director()->step(1);
    EXPECT_EQ(device.stats().drawCalls, 1);
    // A colour layer between them breaks the batch in two.
    scene->addChild(LayerColor::create(Color4B{0, 0, 0, 100}), 0);
    // The layer joined at z 0 behind the 500 sprites and this one sits at z 1, so the order is
    // batch, layer, sprite: three calls, though the first and last share a texture.
    Sprite* later = Sprite::createWithTexture(tex);
    scene->addChild(later, 1);
    director()->step(1);
    EXPECT_EQ(device.stats().drawCalls, 3);
}

TEST_F(EngineTest, MissingPicturesGiveAStandInAndOneLogLine) {
    int lines = 0;
    setLogSink([&](LogLevel, const std::string& t) {
        if (t.find("ghost.png") != std::string::npos) ++lines;
    });
    // Clears the memory of what was already logged once, so that an earlier report of the same
    // name cannot hide a line counted here.
    resetLogOnce();
    Sprite* a = Sprite::create("ghost.png");
    Sprite* b = Sprite::createWithSpriteFrameName("ghost.png");
    Sprite* c = Sprite::create("ghost.png");
    // The sink writes to a local counter, so it is taken out before the ASSERT below, which may
    // leave the test early.
    setLogSink(nullptr);
    ASSERT_TRUE(a && b && c);
    EXPECT_TRUE(a->getTexture()->isPlaceholder());
    EXPECT_GT(a->getContentSize().width, 0);
    // The first and third sprites ask in the same way, so the third adds no line.
    EXPECT_EQ(lines, 2); // once as an image, once as a frame name
}

TEST_F(EngineTest, ClippingAndDrawNodesQueueStencilSteps) {
    DrawNode* stencil = DrawNode::create();
    stencil->drawSolidRect(Vec2(0, 0), Vec2(100, 100), Color4F{1, 1, 1, 1});
    EXPECT_TRUE(stencil->containsPoint(Vec2(50, 50)));
    EXPECT_FALSE(stencil->containsPoint(Vec2(150, 50)));
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->addChild(Sprite::create("x.png"));
    scene->addChild(clip);
    director()->step(1);
    EXPECT_EQ(device.stats().drawCalls, 2); // the stencil shape and the clipped sprite
}

namespace {
// Builds a PNG's signature and header chunk, 33 bytes in all, with no pixel data after them. Width
// and height go in as four bytes each, highest first: 1280 becomes 0, 0, 5, 0.
std::vector<uint8_t> pngHeader(uint32_t w, uint32_t h) {
    std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t v : {w, h})
        for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
    b.insert(b.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
    return b;
}
// The reader has to step over each segment by its length to reach the frame. In the frame, height
// comes before width, so mixing them up shows with unequal sizes. The caller picks the frame
// marker, which lets one builder make baseline and progressive headers.
std::vector<uint8_t> jpegHeader(uint16_t w, uint16_t h, uint8_t sof) {
    // SOI, a fill byte, an APP0 segment, a DHT-like table segment, then the frame.
    std::vector<uint8_t> b = {0xFF, 0xD8, 0xFF, 0xFF, 0xE0, 0, 4, 'J', 'F', 0xFF, 0xC4, 0, 3, 0};
    b.insert(b.end(), {0xFF, sof, 0, 11, 8, uint8_t(h >> 8), uint8_t(h), uint8_t(w >> 8), uint8_t(w), 1, 1, 0x11, 0});
    return b;
}
// Works on its own copy and keeps the first n bytes. n has to be below the size, as a larger one
// would pad with zeros instead of cutting.
std::vector<uint8_t> cut(std::vector<uint8_t> v, size_t n) {
    v.resize(n);
    return v;
}
} // namespace

TEST(ImageSize, ReadFromPngAndJpegHeadersAndRefusedWhenDamaged) {
    int w = 0, h = 0;
    EXPECT_TRUE(readImageSize(pngHeader(720, 1280), w, h));
    EXPECT_EQ(w, 720);
    EXPECT_EQ(h, 1280);
    EXPECT_TRUE(readImageSize(jpegHeader(820, 1280, 0xC0), w, h));
    EXPECT_EQ(w, 820);
    EXPECT_EQ(h, 1280);
    EXPECT_TRUE(readImageSize(jpegHeader(64, 32, 0xC2), w, h)) << "progressive";
    EXPECT_EQ(w, 64);
    // Cuts are chosen by position: 20 bytes of PNG hold the whole width but no height, 12 of JPEG
    // end inside the table segment's length, and 20 end after the first byte of the height.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } bad[] = {
        {"empty", {}},
        {"png cut in its header", cut(pngHeader(4, 4), 20)},
        {"png of zero width", pngHeader(0, 4)},
        {"png wider than any device", pngHeader(1u << 20, 4)},
        {"jpeg cut in a segment", cut(jpegHeader(4, 4, 0xC0), 12)},
        {"jpeg cut in its frame", cut(jpegHeader(4, 4, 0xC0), 20)},
        {"jpeg whose segment runs past the end", {0xFF, 0xD8, 0xFF, 0xE0, 0xFF, 0xF0, 1, 2}},
        {"jpeg scan before any frame", {0xFF, 0xD8, 0xFF, 0xDA, 0, 2, 0, 0}},
        {"not a picture", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}},
    };
    for (const Case& c : bad) {
        // Set to a value no picture has, to show that a refused header leaves the caller's width
        // as it was.
        w = h = -1;
        EXPECT_FALSE(readImageSize(c.bytes, w, h)) << c.what;
        EXPECT_EQ(w, -1) << c.what;
    }
}

TEST_F(EngineTest, TheNullDeviceGetsPictureSizesWithoutADecoder) {
    // No decoder is installed here: a device that draws nothing is given sizes from the headers.
    auto dir = std::filesystem::temp_directory_path() / ("sk_imgsize_" + std::to_string(::getpid()));
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    std::filesystem::create_directories(dir);
    std::vector<uint8_t> png = pngHeader(48, 20);
    FILE* f = std::fopen((dir / "p.png").c_str(), "wb");
    std::fwrite(png.data(), 1, png.size(), f);
    // Closing writes out the buffered bytes; the cache must not open the file before that.
    std::fclose(f);
    Texture2D* t = TextureCache::getInstance()->addImage((dir / "p.png").string());
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->isPlaceholder());
    EXPECT_EQ(t->getPixelsWide(), 48);
    EXPECT_EQ(t->getPixelsHigh(), 20);
    std::filesystem::remove_all(dir);
}

// One page is reached by an old name, by its own path and by a path with a step back in it. All
// must give the same pointer, or the page would be held more than once.
TEST_F(EngineTest, PicturesOnASharedPageAreOneTextureWhateverTheNameTheyAreAskedBy) {
    // An asset folder whose lookup sends an old picture name to a shared page.
    auto dir = std::filesystem::temp_directory_path() / ("sk_lookup_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "pages");
    std::filesystem::create_directories(dir / "spine");
    std::vector<uint8_t> png = pngHeader(256, 128);
    FILE* f = std::fopen((dir / "pages/p_0.png").c_str(), "wb");
    std::fwrite(png.data(), 1, png.size(), f);
    std::fclose(f);
    // The stream is a temporary that closes at the end of the statement, so the lookup is on disk
    // before the search path is set.
    std::ofstream(dir / "filename_lookup.plist")
        << "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<dict>\n<key>car.png</key>\n<string>pages/p_0.png</string>\n"
           "</dict>\n</plist>\n";
    FileUtils* fu = FileUtils::getInstance();
    // The search paths belong to a shared object, so they are saved here and put back at the end
    // for later tests.
    const std::vector<std::string> saved = fu->getSearchPaths();
    fu->setSearchPaths({dir.string()});
    EXPECT_TRUE(fu->isFileExist("car.png"));
    // The step back is folded away before the name is used; a name with neither a step back nor a
    // lookup entry comes out unchanged.
    EXPECT_EQ(fu->resolveFilename("spine/../pages/p_0.png"), "pages/p_0.png");
    EXPECT_EQ(fu->resolveFilename("spine/x.png"), "spine/x.png");
    TextureCache* tc = TextureCache::getInstance();
    Texture2D* a = tc->addImage("car.png");
    Texture2D* b = tc->addImage("pages/p_0.png");
    Texture2D* c = tc->addImage("spine/../pages/p_0.png");
    EXPECT_FALSE(a->isPlaceholder());
    EXPECT_EQ(a, b);
    EXPECT_EQ(b, c);
    EXPECT_EQ(tc->getTextureForKey("car.png"), a);
    int loaded = 0;
    // Adds 1 only if the callback gets the texture already cached, so a total of 1 means that it
    // ran exactly once with it. It writes to locals and so has to run within the two frames
    // stepped here.
    tc->addImageAsync("car.png", [&](Texture2D* t) { loaded += t == a; });
    director()->step(2);
    EXPECT_EQ(loaded, 1);
    fu->setSearchPaths(saved);
    EXPECT_FALSE(fu->isFileExist("car.png")) << "the lookup belongs to the folder";
    std::filesystem::remove_all(dir);
}
