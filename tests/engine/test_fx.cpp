// Effects: the batch of short-lived pieces, how a node is presented without being moved, and
// the show generator that leaves the shared one alone.
#include "EngineFixture.h"
#include "engine/FxBatch.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"

#include <gtest/gtest.h>

#include <vector>

using namespace eng;

namespace {

/// Keeps the vertices of every frame drawn and counts draw calls by blend.
class CapturingDevice : public NullRenderDevice {
public:
    std::vector<Vertex> frame;
    std::vector<BlendFunc> calls;
    void setFrameVertices(const Vertex* v, int n) override { frame.assign(v, v + n); }
    void beginFrame(Color4F c, bool clips) override {
        NullRenderDevice::beginFrame(c, clips);
        calls.clear();
    }
    void drawQuads(int first, int quads, const DrawState& st) override {
        calls.push_back(st.blend);
        NullRenderDevice::drawQuads(first, quads, st);
    }
};

class FxTest : public EngineTest {
protected:
    void SetUp() override {
        eng::setCurrentDevice(&capture);
        eng::TextureCache::getInstance()->setThreaded(false);
        scene = eng::Scene::create();
        director()->runWithScene(scene);
        director()->step(1);
        // Two 20 x 10 frames of one sheet.
        Image img;
        img.width = 64;
        img.height = 16;
        img.rgba.assign(size_t(64) * 16 * 4, 255);
        Texture2D* sheet = Texture2D::createWithImage(img, "fx_sheet");
        for (int i = 0; i < 2; ++i)
            SpriteFrameCache::getInstance()->addSpriteFrame(
                SpriteFrame::create(sheet, Rect(float(i) * 32, 0, 20, 10), false, Vec2(), Size(20, 10)),
                "fx_" + std::to_string(i));
        batch = FxBatch::create(4);
        scene->addChild(batch);
        plain = batch->addLook("fx_0");
        glow = batch->addLook("fx_1", BlendFunc::additive());
        anim = batch->addLook("fx_%d", BlendFunc::alpha(), 2, 0.1f);
    }
    void TearDown() override {
        EngineTest::TearDown();
        eng::setCurrentDevice(nullptr);
    }
    /// Draws one frame and returns the quads' centres and alphas, in drawing order.
    struct Drawn {
        Vec2 centre;
        uint8_t alpha;
        float width;
    };
    std::vector<Drawn> drawFrame() {
        director()->drawScene();
        std::vector<Drawn> out;
        for (size_t i = 0; i + 3 < capture.frame.size(); i += 4) {
            const Vertex* q = &capture.frame[i];
            out.push_back({{(q[0].x + q[3].x) / 2, (q[0].y + q[3].y) / 2}, q[0].a, q[1].x - q[0].x});
        }
        return out;
    }
    FxBatch::Piece piece(int look, Vec2 at) {
        FxBatch::Piece p;
        p.look = look;
        p.pos = at;
        return p;
    }

    CapturingDevice capture;
    FxBatch* batch = nullptr;
    int plain = 0, glow = 0, anim = 0;
};

} // namespace

TEST_F(FxTest, PiecesMoveSlowGrowFadeAndEndWithTheirLife) {
    FxBatch::Piece p = piece(plain, Vec2(100, 100));
    p.vel = Vec2(100, 0);
    p.accel = Vec2(0, -200);
    p.life = 1.0f;
    p.alpha0 = 1;
    p.alpha1 = 0;
    p.scale0 = 1;
    p.scale1 = 3;
    batch->spawn(p);
    batch->step(0.5f, 0.5f);
    std::vector<Drawn> d = drawFrame();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_NEAR(d[0].centre.x, 150, 0.01f);
    EXPECT_NEAR(d[0].centre.y, 100 - 200 * 0.5f * 0.5f, 0.01f); // the speed gained, then moved
    EXPECT_NEAR(d[0].alpha, 128, 1);
    EXPECT_NEAR(d[0].width, 20 * (1 + 2 * 0.75f), 0.01f); // eased out: three quarters of the way
    batch->step(0.5f, 0.5f);
    EXPECT_EQ(batch->count(), 0);
    EXPECT_TRUE(drawFrame().empty());

    // Drag takes its share of the speed each second; the batch's time scale slows everything.
    FxBatch::Piece slow = piece(plain, Vec2());
    slow.vel = Vec2(100, 0);
    slow.drag = 0.5f;
    slow.life = 10;
    batch->spawn(slow);
    // A steady piece keeps the display's time: slow motion and the road's pause pass it by.
    FxBatch::Piece steady = piece(plain, Vec2(0, 300));
    steady.vel = Vec2(100, 0);
    steady.life = 10;
    steady.steady = true;
    batch->spawn(steady);
    batch->setTimeScale(0.5f);
    batch->step(1.0f, 0.25f);
    std::vector<Drawn> both = drawFrame();
    ASSERT_EQ(both.size(), 2u);
    EXPECT_NEAR(both[0].centre.x, 37.5f, 0.01f); // half a second at 75 points per second
    EXPECT_NEAR(both[1].centre.x, 25.f, 0.01f);  // a quarter of a second at 100
}

TEST_F(FxTest, DelayedPiecesWaitUnseenAndScrollingOnesRideTheGround) {
    FxBatch::Piece late = piece(plain, Vec2(0, 500));
    late.delay = 0.2f;
    late.life = 1;
    late.scrolls = true;
    FxBatch::Piece still = piece(plain, Vec2(300, 500));
    still.life = 1;
    batch->spawn(late);
    batch->spawn(still);
    batch->setScroll(Vec2(0, -100));
    batch->step(0.1f, 0.1f);
    std::vector<Drawn> d = drawFrame();
    ASSERT_EQ(d.size(), 1u) << "the delayed piece does not show yet";
    EXPECT_EQ(d[0].centre, Vec2(300, 500));
    batch->step(0.2f, 0.2f);
    d = drawFrame();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_NEAR(d[0].centre.y, 470, 0.01f) << "the ground moved it while it waited, and since";
    EXPECT_EQ(d[1].centre, Vec2(300, 500));
}

TEST_F(FxTest, AFullBatchReplacesItsOldestAndGroupsEndTogether) {
    for (int i = 0; i < 4; ++i) {
        FxBatch::Piece p = piece(plain, Vec2(float(i), 0));
        p.life = 5;
        p.group = i < 2 ? 7 : 0;
        batch->spawn(p);
    }
    FxBatch::Piece newest = piece(plain, Vec2(9, 0));
    newest.life = 5;
    batch->spawn(newest);
    EXPECT_EQ(batch->count(), 4);
    std::vector<Drawn> d = drawFrame();
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0].centre.x, 9) << "the first spawned made room";
    EXPECT_EQ(batch->countGroup(7), 1);
    batch->clearGroup(7);
    EXPECT_EQ(batch->count(), 3);
    // A look that is unknown, or a piece without a life, is not spawned.
    batch->clear();
    batch->spawn(piece(42, Vec2()));
    FxBatch::Piece none = piece(plain, Vec2());
    none.life = 0;
    batch->spawn(none);
    EXPECT_EQ(batch->count(), 0);
}

TEST_F(FxTest, PiecesOfOneSheetAndBlendShareADrawCallAndAnimationsStep) {
    for (int look : {plain, glow, glow, plain}) {
        FxBatch::Piece p = piece(look, Vec2(50, 50));
        p.life = 1;
        batch->spawn(p);
    }
    drawFrame();
    // Alpha, additive, alpha of one sheet: one draw of the mixed program, each vertex carrying its
    // look, in spawn order.
    ASSERT_EQ(capture.calls.size(), 1u);
    EXPECT_EQ(capture.calls[0], BlendFunc::premultiplied());
    ASSERT_EQ(capture.frame.size(), 16u);
    for (size_t q = 0; q < 4; ++q) EXPECT_EQ(capture.frame[q * 4].additive, q == 1 || q == 2 ? 255 : 0) << q;

    batch->clear();
    FxBatch::Piece p = piece(anim, Vec2(50, 50));
    p.life = 1;
    batch->spawn(p);
    drawFrame();
    const float u0 = capture.frame[0].u;
    batch->step(0.15f, 0.15f);
    drawFrame();
    EXPECT_GT(capture.frame[0].u, u0) << "the second frame of the animation shows";
}

TEST_F(FxTest, BatchesAreCosmeticAndAMissingFrameDrawsNothing) {
    EXPECT_TRUE(batch->isCosmetic());
    const int missing = batch->addLook("no_such_frame.png");
    batch->spawn(piece(missing, Vec2()));
    EXPECT_EQ(batch->count(), 0);
}

TEST_F(FxTest, DrawOffsetAndScaleMoveThePictureButNotTheNode) {
    Sprite* s = Sprite::createWithSpriteFrameName("fx_0");
    Sprite* child = Sprite::createWithSpriteFrameName("fx_0");
    child->setPosition(10, 5); // the parent's centre
    s->addChild(child);
    s->setPosition(200, 300);
    scene->addChild(s);
    const Vec2 world = child->convertToWorldSpace(Vec2());
    const Rect box = s->getBoundingBox();
    s->setDrawOffset(Vec2(7, -3));
    s->setDrawScale(2);
    EXPECT_EQ(child->convertToWorldSpace(Vec2()), world);
    EXPECT_EQ(s->getBoundingBox(), box);
    std::vector<Drawn> d = drawFrame();
    ASSERT_EQ(d.size(), 2u);
    // The parent's centre stays on its position (plus the offset); the picture is twice as wide.
    EXPECT_NEAR(d[0].centre.x, 207, 0.01f);
    EXPECT_NEAR(d[0].centre.y, 297, 0.01f);
    EXPECT_NEAR(d[0].width, 40, 0.01f);
    EXPECT_NEAR(d[1].centre.x, 207, 0.01f) << "children are shown with their parent";
    s->setDrawOffset(Vec2());
    s->setDrawScale(1);
    EXPECT_NEAR(drawFrame()[0].centre.x, 200, 0.01f);
}

TEST(RandomShow, TheShowGeneratorNeverMovesTheSharedOneAndReplaysFromTheSeed) {
    Random::seed(11);
    std::vector<int> shared;
    for (int i = 0; i < 5; ++i) shared.push_back(Random::randomInt(0, 1000));
    Random::seed(11);
    std::vector<float> show;
    for (int i = 0; i < 5; ++i) {
        show.push_back(Random::cosmeticFloat(-1, 1));
        EXPECT_EQ(Random::randomInt(0, 1000), shared[size_t(i)]);
        const int k = Random::cosmeticInt(3, 5);
        EXPECT_TRUE(k >= 3 && k <= 5) << k;
    }
    Random::seed(11);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Random::cosmeticFloat(-1, 1), show[size_t(i)]);
        Random::cosmeticInt(3, 5);
    }
    for (float v : show) EXPECT_TRUE(v >= -1 && v < 1) << v;
}
