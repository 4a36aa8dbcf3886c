// The GL device draws what the batcher hands it: read back from an offscreen context (skips
// without one).
#include "SdlPlatform.h"
#include "engine/RenderDevice.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Texture2D.h"
#include "engine/ui/LabelTTF.h"
#include "engine/ui/TextRasterizer.h"

#include <filesystem>

#include <gtest/gtest.h>

using namespace eng;

namespace {

class GLDeviceTest : public ::testing::Test {
protected:
    /// Whether the screen itself has a stencil (else frames that clip are drawn off screen).
    virtual bool screenStencil() const { return false; }
    void SetUp() override {
        PlatformConfig cfg;
        cfg.headless = true;
        cfg.screenStencil = screenStencil();
        platform.init(cfg, {});
        if (!platform.hasGL()) GTEST_SKIP() << "no offscreen GL context on this machine";
        dev = platform.device();
        dev->setViewport(720, 1280, Rect(0, 0, 720, 1280));
    }
    void TearDown() override { Renderer::getInstance()->discard(); }

    static Quad box(float x, float y, float size, Color4B c) {
        auto v = [&](float px, float py) { return Vertex{px, py, c.r, c.g, c.b, c.a, 0, 0}; };
        return {v(x, y), v(x + size, y), v(x, y + size), v(x + size, y + size)};
    }
    /// Pixel at design point (x, y), y up.
    const uint8_t* at(const Image& img, int x, int y) {
        return &img.rgba[(size_t(1279 - y) * 720 + size_t(x)) * 4];
    }

    void clipsCountFromZeroInEveryFrameAndNest();

    SdlPlatform platform;
    RenderDevice* dev = nullptr;
};

class GLDeviceStencilScreenTest : public GLDeviceTest {
protected:
    bool screenStencil() const override { return true; }
};

} // namespace

TEST_F(GLDeviceTest, TwentyThousandQuadsInOneRequestEachLandInTheirOwnCell) {
    // 4 x 4 cells, 180 to a row: quad i lights cell i. Wrapped indices would redraw early quads
    // in place of the last ones and leave their cells dark.
    const int n = 20000;
    std::vector<Quad> quads;
    for (int i = 0; i < n; ++i) quads.push_back(box(float(i % 180) * 4, float(i / 180) * 4, 4, {255, 255, 255, 255}));
    Renderer* r = Renderer::getInstance();
    r->addQuads(0, nullptr, BlendFunc::alpha(), ShaderKind::Normal, quads.data(), n);
    dev->beginFrame({0, 0, 0, 1}, r->clips());
    r->flush(dev);
    dev->endFrame();
    EXPECT_EQ(r->lastDrawCalls(), 2);
    Image img;
    ASSERT_TRUE(platform.readPixels(img));
    int dark = 0;
    for (int i = 0; i < 180 * 115; ++i) {
        bool lit = at(img, (i % 180) * 4 + 2, (i / 180) * 4 + 2)[0] > 128;
        if (lit != (i < n)) ++dark;
    }
    EXPECT_EQ(dark, 0) << "cells wrong out of " << 180 * 115;
}

TEST_F(GLDeviceTest, AReadBackFrameIsOpaqueUnderAHalfClearMask) {
    Renderer* r = Renderer::getInstance();
    Quad mask = box(0, 0, 720, {0, 0, 0, 128});
    r->addQuads(0, nullptr, BlendFunc::alpha(), ShaderKind::Normal, &mask, 1);
    dev->beginFrame({1, 1, 1, 1}, r->clips());
    r->flush(dev);
    dev->endFrame();
    Image img;
    ASSERT_TRUE(platform.readPixels(img));
    const uint8_t* p = at(img, 100, 100);
    EXPECT_EQ(p[3], 255);
    EXPECT_NEAR(p[0], 127, 2);  // the dimming itself stays in the colour
}

TEST_F(GLDeviceTest, DepthSortedAndMixedBatchesDrawInTheirOrder) {
    Renderer* r = Renderer::getInstance();
    // Red is queued first but lifted above green; blue triangles share the untextured batch.
    Quad red = box(100, 100, 100, {255, 0, 0, 255}), green = box(100, 100, 100, {0, 255, 0, 255});
    r->addQuads(1, nullptr, BlendFunc::alpha(), ShaderKind::Normal, &red, 1);
    r->addQuads(0, nullptr, BlendFunc::alpha(), ShaderKind::Normal, &green, 1);
    Quad blue = box(300, 100, 100, {0, 0, 255, 255});
    const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
    r->addTriangles(0, nullptr, BlendFunc::alpha(), ShaderKind::Normal, &blue.bl, 4, idx, 6);
    Quad white = box(500, 100, 100, {255, 255, 255, 255});
    r->addQuads(0, nullptr, BlendFunc::alpha(), ShaderKind::Normal, &white, 1);
    dev->beginFrame({0, 0, 0, 1}, r->clips());
    r->flush(dev);
    dev->endFrame();
    Image img;
    ASSERT_TRUE(platform.readPixels(img));
    const uint8_t* p = at(img, 150, 150);
    EXPECT_EQ(int(p[0]), 255);
    EXPECT_EQ(int(p[1]), 0);
    p = at(img, 350, 150);
    EXPECT_EQ(int(p[2]), 255);
    EXPECT_EQ(int(p[0]), 0);
    p = at(img, 550, 150);
    EXPECT_EQ(int(p[0]) + p[1] + p[2], 3 * 255);
    p = at(img, 450, 150);
    EXPECT_EQ(int(p[0]) + p[1] + p[2], 0);
}

// A frame clips to its own masks whatever the frame before left in the stencil; an inner mask
// clips within the outer one, an inverted one outside it; a frame that does not clip after one
// that did is on screen whole.
void GLDeviceTest::clipsCountFromZeroInEveryFrameAndNest() {
    Renderer* r = Renderer::getInstance();
    auto frame = [&](const std::vector<std::pair<Quad, int>>& masks, bool inverted) {
        int level = 0;
        for (const auto& [mask, depth] : masks) {
            level = depth;
            r->addStencil(0, StencilOp::BeginWrite, level, inverted && level > 1);
            r->addQuads(0, nullptr, BlendFunc::alpha(), ShaderKind::Normal, &mask, 1);
            r->addStencil(0, StencilOp::BeginTest, level, inverted && level > 1);
        }
        Quad all = box(0, 0, 1280, {255, 0, 0, 255});
        r->addQuads(0, nullptr, BlendFunc::alpha(), ShaderKind::Normal, &all, 1);
        for (; level > 0; --level) r->addStencil(0, StencilOp::End, level, inverted && level > 1);
        dev->beginFrame({0, 0, 0, 1}, r->clips());
        r->flush(dev);
        dev->endFrame();
        Image img;
        EXPECT_TRUE(platform.readPixels(img));
        return img;
    };
    auto red = [&](const Image& img, int x, int y) { return at(img, x, y)[0] > 128; };
    Image a = frame({{box(100, 100, 100, {255, 255, 255, 255}), 1}}, false);
    EXPECT_TRUE(red(a, 150, 150));
    EXPECT_FALSE(red(a, 350, 350));
    Image b = frame({{box(300, 300, 100, {255, 255, 255, 255}), 1}}, false);
    EXPECT_TRUE(red(b, 350, 350));
    EXPECT_FALSE(red(b, 150, 150)) << "the last frame's mask still clipped";
    Image c = frame({{box(100, 100, 300, {255, 255, 255, 255}), 1}, {box(150, 150, 50, {255, 255, 255, 255}), 2}}, false);
    EXPECT_TRUE(red(c, 175, 175));
    EXPECT_FALSE(red(c, 300, 300));
    Image d = frame({{box(100, 100, 300, {255, 255, 255, 255}), 1}, {box(150, 150, 50, {255, 255, 255, 255}), 2}}, true);
    EXPECT_FALSE(red(d, 175, 175));
    EXPECT_TRUE(red(d, 300, 300));
    EXPECT_FALSE(red(d, 500, 500));
    Image e = frame({}, false);
    EXPECT_TRUE(red(e, 500, 500));
    EXPECT_TRUE(red(e, 150, 150));
}

TEST_F(GLDeviceTest, ClipsCountFromZeroInEveryFrameAndNest) { clipsCountFromZeroInEveryFrameAndNest(); }

TEST_F(GLDeviceStencilScreenTest, ClipsCountFromZeroInEveryFrameAndNest) { clipsCountFromZeroInEveryFrameAndNest(); }

TEST_F(GLDeviceTest, FlashLiftsThePictureTowardsWhiteByTheVertexColour) {
    // A red picture drawn three times: colour black shows it as it is, white as a white
    // silhouette, grey half way; alpha stays the picture's.
    Image img;
    img.width = img.height = 4;
    img.rgba.clear();
    for (int i = 0; i < 16; ++i) img.rgba.insert(img.rgba.end(), {200, 0, 0, 255});
    Texture2D* red = Texture2D::createWithImage(img, "flash_red");
    Renderer* r = Renderer::getInstance();
    auto quad = [&](float x, uint8_t lift) {
        auto v = [&](float px, float py, float u, float vv) { return Vertex{px, py, lift, lift, lift, 255, u, vv}; };
        Quad q{v(x, 100, 0, 1), v(x + 100, 100, 1, 1), v(x, 200, 0, 0), v(x + 100, 200, 1, 0)};
        r->addQuads(0, red, BlendFunc::alpha(), ShaderKind::Flash, &q, 1);
    };
    quad(100, 0);
    quad(300, 255);
    quad(500, 128);
    dev->beginFrame({0, 0, 0, 1}, r->clips());
    r->flush(dev);
    dev->endFrame();
    Image out;
    ASSERT_TRUE(platform.readPixels(out));
    const uint8_t* asIs = at(out, 150, 150);
    EXPECT_NEAR(asIs[0], 200, 2);
    EXPECT_NEAR(asIs[1], 0, 2);
    const uint8_t* white = at(out, 350, 150);
    EXPECT_GE(int(white[0]) + white[1] + white[2], 3 * 253);
    const uint8_t* half = at(out, 550, 150);
    EXPECT_NEAR(half[1], 128, 3);
    EXPECT_NEAR(half[0], 228, 3);
    // Gone while the context still is.
    AutoreleasePool::current().drain();
}

TEST_F(GLDeviceTest, MixedLooksInOneDrawBlendAsTheyWouldApart) {
    // A picture of white and mid grey texels. On mid grey: half-transparent red covers,
    // half-transparent green adds, the grey picture lifted half-way to white by a flash, and
    // red drawn grey.
    Image img;
    img.width = 2, img.height = 1;
    img.rgba = {255, 255, 255, 255, 128, 128, 128, 255};
    Texture2D* tex = Texture2D::createWithImage(img, "two.png");
    tex->setAntiAlias(false);
    auto textured = [](Quad q, float u) {
        for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) v->u = u, v->v = 0.5f;
        return q;
    };
    Renderer* r = Renderer::getInstance();
    Quad bg = textured(box(0, 0, 720, {128, 128, 128, 255}), 0.25f);
    Quad red = textured(box(100, 100, 50, {255, 0, 0, 128}), 0.25f), green = textured(box(200, 100, 50, {0, 255, 0, 128}), 0.25f);
    Quad lifted = textured(box(300, 100, 50, {128, 128, 128, 255}), 0.75f);
    Quad greyed = textured(box(400, 100, 50, {255, 0, 0, 255}), 0.25f);
    r->addQuads(0, tex, BlendFunc::alpha(), ShaderKind::Normal, &bg, 1);
    r->addQuads(0, tex, BlendFunc::alpha(), ShaderKind::Normal, &red, 1);
    r->addQuads(0, tex, BlendFunc::additive(), ShaderKind::Normal, &green, 1);
    r->addQuads(0, tex, BlendFunc::alpha(), ShaderKind::Flash, &lifted, 1);
    r->addQuads(0, tex, BlendFunc::alpha(), ShaderKind::Grey, &greyed, 1);
    dev->beginFrame({0, 0, 0, 1}, r->clips());
    r->flush(dev);
    dev->endFrame();
    EXPECT_EQ(r->lastDrawCalls(), 1);
    ASSERT_TRUE(platform.readPixels(img));
    auto near = [](const uint8_t* p, int r, int g, int b) {
        return std::abs(p[0] - r) <= 2 && std::abs(p[1] - g) <= 2 && std::abs(p[2] - b) <= 2;
    };
    const uint8_t* p = at(img, 125, 125);
    EXPECT_TRUE(near(p, 192, 64, 64)) << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
    p = at(img, 225, 125);
    EXPECT_TRUE(near(p, 128, 255, 128)) << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
    // The flash: 128 lifted by 128/255 towards white: 128 * (1 - 0.502) + 255 * 0.502 = 192.
    p = at(img, 325, 125);
    EXPECT_TRUE(near(p, 192, 192, 192)) << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
    // Grey: red's luminance, 0.299 * 255 = 76, as the grey program gives.
    p = at(img, 425, 125);
    EXPECT_TRUE(near(p, 76, 76, 76)) << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
    EXPECT_EQ(int(at(img, 500, 500)[3]), 255) << "covering and adding keep the frame opaque";
}

TEST_F(GLDeviceTest, ALabelOnATextPageDrawsThePixelsOfItsOwnPicture) {
    if (!std::filesystem::exists(fallbackFontPath())) GTEST_SKIP() << "no fallback face on this machine";
    // A first label takes the page's corner, so the second lies between neighbours.
    RefPtr<LabelTTF> first(LabelTTF::create("Coins: 120", fallbackFontPath(), 26));
    RefPtr<LabelTTF> label(LabelTTF::create("Buy 9,999", fallbackFontPath(), 30));
    label->enableOutline({20, 20, 20}, 2);
    ASSERT_NE(label->getTexture(), nullptr);
    ASSERT_EQ(label->getTexture(), first->getTexture()) << "one shared page";
    // The same picture in a texture of its own, drawn whole above it.
    const TextRasterResult alone = rasterizeText("Buy 9,999", label->getStyle());
    ASSERT_EQ(alone.image.width, label->getPicturePixelsWide());
    RefPtr<Texture2D> own(Texture2D::createWithImage(alone.image));
    Affine low, high;
    low.tx = high.tx = 100;
    low.ty = 300;
    high.ty = 700;
    Quad onPage = label->buildQuad(low), whole = label->buildQuad(high);
    whole.bl.u = whole.tl.u = 0, whole.br.u = whole.tr.u = 1;
    whole.tl.v = whole.tr.v = 0, whole.bl.v = whole.br.v = 1;
    Renderer* r = Renderer::getInstance();
    r->addQuads(0, label->getTexture(), BlendFunc::alpha(), ShaderKind::Normal, &onPage, 1);
    r->addQuads(0, own.get(), BlendFunc::alpha(), ShaderKind::Normal, &whole, 1);
    dev->beginFrame({0.3f, 0.5f, 0.7f, 1}, r->clips());
    r->flush(dev);
    dev->endFrame();
    Image img;
    ASSERT_TRUE(platform.readPixels(img));
    const Size s = label->getContentSize();
    int differ = 0, inked = 0;
    for (int y = 0; y < int(s.height); ++y)
        for (int x = 0; x < int(s.width); ++x) {
            const uint8_t *a = at(img, 100 + x, 300 + y), *b = at(img, 100 + x, 700 + y);
            differ += a[0] != b[0] || a[1] != b[1] || a[2] != b[2];
            inked += b[0] < 60;
        }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(inked, 50) << "the outline drew";
}
