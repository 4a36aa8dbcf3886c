// Bitmap-font and vector-font labels: layout by kerning, spacing, lines and alignment; the
// fallback when a font is missing; rasterised text with wrapping and effects; where the text
// pictures go (text pages, the strip a picture page lends).
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/ui/BMFont.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/LabelTTF.h"
#include "engine/ui/TextRasterizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace eng;

namespace {

class LabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::getInstance()->setSearchPaths({SKARNWELL_UI_FIXTURES});
        resetLogOnce();
        setLogSink([this](LogLevel, const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        setLogSink(nullptr);
        BMFont::purgeCache();
    }
    int linesMentioning(const std::string& s) const {
        int n = 0;
        for (const auto& l : logLines) n += l.find(s) != std::string::npos;
        return n;
    }
    std::vector<std::string> logLines;
};

bool fallbackFaceAvailable() { return std::filesystem::exists(fallbackFontPath()); }

} // namespace

TEST_F(LabelTest, KerningPairMovesTheNextGlyph) {
    RefPtr<LabelBMFont> av(LabelBMFont::create("AV", "test.fnt"));
    RefPtr<LabelBMFont> ab(LabelBMFont::create("AB", "test.fnt"));
    ASSERT_TRUE(av->hasFont());
    const auto& g1 = av->getPlacedGlyphs();
    const auto& g2 = ab->getPlacedGlyphs();
    ASSERT_EQ(g1.size(), 2u);
    ASSERT_EQ(g2.size(), 2u);
    // A advances 22; the pair (A, V) takes 4 back; V's xoffset is 0, B's is 2.
    EXPECT_FLOAT_EQ(g1[1].rect.getMinX(), 22 - 4 + 0);
    EXPECT_FLOAT_EQ(g2[1].rect.getMinX(), 22 + 2);
    // Glyph quads hang from the line top by their yoffset: top of a 40-high line is y = 40.
    EXPECT_FLOAT_EQ(g1[0].rect.getMaxY(), 40 - 5);
    EXPECT_FLOAT_EQ(g1[0].rect.getMinY(), 40 - 5 - 30);
}

TEST_F(LabelTest, LetterSpacingWidensTheLine) {
    RefPtr<LabelBMFont> l(LabelBMFont::create("ABA", "test.fnt"));
    const float plain = l->getContentSize().width;
    const float secondX = l->getPlacedGlyphs()[1].rect.getMinX();
    l->setLetterSpacing(5);
    EXPECT_FLOAT_EQ(l->getPlacedGlyphs()[1].rect.getMinX(), secondX + 5);
    EXPECT_FLOAT_EQ(l->getContentSize().width, plain + 10); // two gaps, none after the last glyph
    l->setAdditionalKerning(-15);                           // the level map's tight numbers
    EXPECT_FLOAT_EQ(l->getPlacedGlyphs()[1].rect.getMinX(), secondX - 15);
}

TEST_F(LabelTest, LinesStackAndAlign) {
    RefPtr<LabelBMFont> l(LabelBMFont::create("AAA\nB", "test.fnt", TextHAlignment::Right));
    EXPECT_EQ(l->getLineCount(), 2);
    EXPECT_FLOAT_EQ(l->getContentSize().height, 80);
    const auto& g = l->getPlacedGlyphs();
    ASSERT_EQ(g.size(), 4u);
    EXPECT_EQ(g[3].line, 1);
    EXPECT_LT(g[3].rect.getMaxY(), g[0].rect.getMinY() + 1); // second line below the first
    // Right alignment: both lines end at the same x.
    const float w = l->getContentSize().width;
    EXPECT_FLOAT_EQ(g[3].rect.getMaxX(), w);
    l->setAlignment(TextHAlignment::Left);
    EXPECT_FLOAT_EQ(l->getPlacedGlyphs()[3].rect.getMinX(), 2);
}

TEST_F(LabelTest, UnknownGlyphsShowTheQuestionMarkAndBrokenUtf8IsSkipped) {
    RefPtr<LabelBMFont> l(LabelBMFont::create("A\xC3", "test.fnt")); // cut inside a character
    ASSERT_EQ(l->getPlacedGlyphs().size(), 1u);
    l->setString("A\xC3\xA9"); // é is not in the font
    ASSERT_EQ(l->getPlacedGlyphs().size(), 2u);
    EXPECT_EQ(l->getPlacedGlyphs()[1].code, uint32_t('?'));
    EXPECT_EQ(decodeUtf8("a\xE2\x82"), std::vector<uint32_t>{'a'});
    EXPECT_EQ(decodeUtf8("\xE2\x82\xAC!"), (std::vector<uint32_t>{0x20AC, '!'}));
    EXPECT_EQ(decodeUtf8("\xC0\x80x"), std::vector<uint32_t>{'x'}); // overlong form refused
}

TEST_F(LabelTest, MissingFontIsLoggedOnceAndTheTextStillShows) {
    if (!fallbackFaceAvailable()) GTEST_SKIP() << "no fallback face on this machine";
    RefPtr<LabelBMFont> a(LabelBMFont::create("123", "font/nope.fnt"));
    RefPtr<LabelBMFont> b(LabelBMFont::create("45", "font/nope.fnt"));
    EXPECT_FALSE(a->hasFont());
    EXPECT_GT(a->getContentSize().width, 0);
    EXPECT_GT(a->getContentSize().height, 0);
    EXPECT_EQ(linesMentioning("font/nope.fnt"), 1);
}

TEST_F(LabelTest, VectorTextWrapsInsideItsBox) {
    if (!fallbackFaceAvailable()) GTEST_SKIP() << "no fallback face on this machine";
    const std::string face = fallbackFontPath();
    RefPtr<LabelTTF> one(LabelTTF::create("ATT : 120", face, 28));
    EXPECT_EQ(one->getLineCount(), 1);
    ASSERT_NE(one->getTexture(), nullptr);
    EXPECT_GT(one->getContentSize().width, 60);
    RefPtr<LabelTTF> wrapped(LabelTTF::create("one two three four five six", face, 28, Size(120, 0)));
    EXPECT_GE(wrapped->getLineCount(), 3);
    EXPECT_FLOAT_EQ(wrapped->getContentSize().width, 120);
    EXPECT_GT(wrapped->getContentSize().height, one->getContentSize().height * 2);
    // A word longer than the box is cut inside.
    RefPtr<LabelTTF> word(LabelTTF::create("abcdefghijklmnopqrstuvwxyz", face, 28, Size(100, 0)));
    EXPECT_GE(word->getLineCount(), 3);
}

TEST_F(LabelTest, OutlineAndShadowPaintAroundTheGlyphs) {
    if (!fallbackFaceAvailable()) GTEST_SKIP() << "no fallback face on this machine";
    TextStyle s;
    s.fontFile = fallbackFontPath();
    s.fontSize = 30;
    s.color = {255, 255, 255};
    TextRasterResult plain = rasterizeText("I", s);
    s.outlineWidth = 3;
    s.outlineColor = {255, 0, 0};
    TextRasterResult outlined = rasterizeText("I", s);
    ASSERT_TRUE(plain.image.valid());
    ASSERT_TRUE(outlined.image.valid());
    EXPECT_EQ(outlined.image.width, plain.image.width + 6);
    auto count = [](const Image& img, auto pred) {
        int n = 0;
        for (size_t i = 0; i < img.rgba.size(); i += 4) n += pred(&img.rgba[i]);
        return n;
    };
    EXPECT_GT(count(outlined.image, [](const uint8_t* p) { return p[3] > 200 && p[0] > 200 && p[1] < 60; }), 20);
    EXPECT_EQ(count(plain.image, [](const uint8_t* p) { return p[3] > 200 && p[0] > 200 && p[1] < 60; }), 0);
    s.outlineWidth = 0;
    s.shadow = true;
    s.shadowOffset = {4, -4};
    TextRasterResult shadowed = rasterizeText("I", s);
    EXPECT_EQ(shadowed.image.width, plain.image.width + 4);
    EXPECT_EQ(shadowed.image.height, plain.image.height + 4);
}

TEST_F(LabelTest, MissingVectorFontFallsBackAndLogsOnce) {
    if (!fallbackFaceAvailable()) GTEST_SKIP() << "no fallback face on this machine";
    RefPtr<LabelTTF> a(LabelTTF::create("Gratuit", "font/missing.ttf", 30));
    RefPtr<LabelTTF> b(LabelTTF::create("Gratuit", "font/missing.ttf", 30));
    EXPECT_TRUE(a->usesFallbackFont());
    EXPECT_NE(a->getTexture(), nullptr);
    EXPECT_EQ(linesMentioning("font/missing.ttf"), 1);
}

namespace {
/// Of the pixels with any ink, the share only partly covered: the soft edge of the glyphs.
float softEdgeShare(const Image& img) {
    int inked = 0, partial = 0;
    for (size_t i = 3; i < img.rgba.size(); i += 4) {
        if (img.rgba[i] == 0) continue;
        ++inked;
        partial += img.rgba[i] < 240;
    }
    return inked ? float(partial) / float(inked) : 1.0f;
}
} // namespace

TEST_F(LabelTest, VectorTextAtAScaleKeepsItsLayoutAndGainsPixels) {
    if (!fallbackFaceAvailable()) GTEST_SKIP() << "no fallback face on this machine";
    TextStyle s;
    s.fontFile = fallbackFontPath();
    s.fontSize = 26;
    s.dimensions = Size(180, 0);
    s.outlineWidth = 2;
    const std::string text = "Sharp text at any window size, wrapped";
    const TextRasterResult one = rasterizeText(text, s, 1.0f);
    ASSERT_TRUE(one.image.valid());
    for (float scale : {0.5f, 1.5f, 2.0f, 3.0f}) {
        SCOPED_TRACE(scale);
        const TextRasterResult r = rasterizeText(text, s, scale);
        // The same lines and the same size in points: nothing that lays out around the label moves.
        EXPECT_EQ(r.lines, one.lines);
        EXPECT_EQ(r.size.width, one.size.width);
        EXPECT_EQ(r.size.height, one.size.height);
        EXPECT_EQ(r.lineStarts, one.lineStarts);
        EXPECT_FLOAT_EQ(r.scale, scale);
        EXPECT_EQ(r.image.width, int(std::ceil(one.size.width * scale - 0.01f)));
        EXPECT_EQ(r.image.height, int(std::ceil(one.size.height * scale - 0.01f)));
    }
    // Rendered at the larger size rather than enlarged: the soft edge is a thinner share of the ink.
    s.outlineWidth = 0;
    const float soft1 = softEdgeShare(rasterizeText("Sharp", s, 1.0f).image);
    const float soft2 = softEdgeShare(rasterizeText("Sharp", s, 2.0f).image);
    EXPECT_LT(soft2, soft1 * 0.75f) << soft1 << " " << soft2;
    // A picture past the texture limit is made at the scale that fits.
    s.dimensions = Size(3000, 0);
    const TextRasterResult big = rasterizeText("wide", s, 4.0f);
    EXPECT_LE(big.image.width, 4096);
    EXPECT_LT(big.scale, 4.0f);
    EXPECT_EQ(big.size.width, 3000);
}

TEST_F(LabelTest, VectorLabelIsRasterisedAtTheScaleItIsShown) {
    if (!fallbackFaceAvailable()) GTEST_SKIP() << "no fallback face on this machine";
    struct Case {
        int frameW, frameH;
        float parentScale;
        float raster;
    } cases[] = {
        {720, 1280, 1.0f, 1.0f},   // headless and the design-size window: as before
        {1440, 2560, 1.0f, 2.0f},  // a window twice the design size
        {1920, 1080, 1.0f, 0.875f}, // landscape: the height decides (0.84), rounded up
        {360, 640, 1.0f, 0.5f},    // a small window: hinted at the size it shows
        {720, 1280, 1.5f, 1.5f},   // enlarged by its parent
        {1440, 2560, 0.9f, 2.0f},  // a press animation keeps the picture
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frameW) + "x" + std::to_string(c.frameH) + " scale " + std::to_string(c.parentScale));
        Director* d = Director::getInstance();
        d->setDesignResolution(720, 1280);
        d->setFrameSize(c.frameW, c.frameH);
        Scene* scene = Scene::create();
        Node* parent = Node::create();
        parent->setScale(c.parentScale);
        LabelTTF* label = LabelTTF::create("Play", fallbackFontPath(), 30);
        const Size atDesign = label->getContentSize();
        parent->addChild(label);
        scene->addChild(parent);
        d->runWithScene(scene);
        d->drawScene();
        EXPECT_FLOAT_EQ(label->getRasterScale(), c.raster);
        ASSERT_NE(label->getTexture(), nullptr);
        EXPECT_EQ(label->getPicturePixelsWide(), int(std::ceil(atDesign.width * c.raster - 0.01f)));
        EXPECT_EQ(label->getContentSize().width, atDesign.width);
        // A new text keeps the scale it is shown at: rasterised once, not twice.
        label->setString("Play again");
        EXPECT_FLOAT_EQ(label->getRasterScale(), c.raster);
        Director::destroyInstance();
    }
}

TEST_F(LabelTest, VectorLabelsShareATextPageAndGiveTheirPlaceBack) {
    if (!fallbackFaceAvailable()) GTEST_SKIP() << "no fallback face on this machine";
    const std::string face = fallbackFontPath();
    auto uvs = [](const LabelTTF* l) {
        const Quad q = l->buildQuad(Affine());
        return Rect(q.bl.u, q.tl.v, q.br.u - q.bl.u, q.bl.v - q.tl.v);
    };
    RefPtr<LabelTTF> a(LabelTTF::create("Garage", face, 28));
    RefPtr<LabelTTF> b(LabelTTF::create("Lucky spin", face, 28));
    ASSERT_NE(a->getTexture(), nullptr);
    EXPECT_EQ(a->getTexture(), b->getTexture());
    const Rect ra = uvs(a.get()), rb = uvs(b.get());
    EXPECT_FALSE(ra.intersectsRect(rb)) << "two pictures in one place";
    // Each part is exactly its picture's pixels.
    const float pageW = float(a->getTexture()->getPixelsWide());
    EXPECT_NEAR(ra.size.width * pageW, float(a->getPicturePixelsWide()), 1e-3);
    EXPECT_NEAR(rb.size.width * pageW, float(b->getPicturePixelsWide()), 1e-3);
    // A new text gives the old place back: the next label may take it.
    const Rect first = ra;
    a->setString("Garage 2");
    RefPtr<LabelTTF> c(LabelTTF::create("Gar", face, 28));
    EXPECT_FLOAT_EQ(uvs(c.get()).origin.x, first.origin.x);
    EXPECT_FLOAT_EQ(uvs(c.get()).origin.y, first.origin.y);
    // Too large for a page: a texture of its own, drawn whole.
    RefPtr<LabelTTF> wide(LabelTTF::create("abcdefghijklmnopqrstuvwxyz abcdefghijklmnopqrstuvwxyz", face, 60));
    ASSERT_NE(wide->getTexture(), nullptr);
    EXPECT_NE(wide->getTexture(), a->getTexture());
    EXPECT_EQ(wide->getTexture()->getPixelsWide(), wide->getPicturePixelsWide());
    EXPECT_EQ(uvs(wide.get()), Rect(0, 0, 1, 1));
}

TEST_F(LabelTest, VectorLabelsTakeTheStripAPicturePageLendsWhileASheetOfItIsLoaded) {
    if (!fallbackFaceAvailable()) GTEST_SKIP() << "no fallback face on this machine";
    const std::string face = fallbackFontPath();
    SpriteFrameCache* sheets = SpriteFrameCache::getInstance();
    Image img;
    img.width = img.height = 512;
    img.rgba.assign(size_t(512) * 512 * 4, 0);
    RefPtr<Texture2D> page(Texture2D::createWithImage(img, "lender.png"));
    auto sheet = [](const char* region) {
        return std::string("<plist version=\"1.0\"><dict><key>frames</key><dict></dict><key>metadata</key><dict>"
                           "<key>format</key><integer>2</integer><key>textRegion</key><string>") +
               region + "</string></dict></dict></plist>";
    };
    // Where the strip lies: the label's picture (its border round it) inside, from the top-left.
    auto inStrip = [&](const LabelTTF* l) {
        const Quad q = l->buildQuad(Affine());
        return l->getTexture() == page.get() && q.tl.v * 512 >= 300 && q.bl.v * 512 <= 512 && q.bl.u >= 0 && q.br.u <= 1;
    };
    // A strip off the page lends nothing.
    ASSERT_TRUE(sheets->addSpriteFramesWithText(sheet("{{0,300},{512,300}}"), page.get(), "off.plist"));
    RefPtr<LabelTTF> none(LabelTTF::create("Garage", face, 28));
    EXPECT_NE(none->getTexture(), page.get());
    sheets->removeSpriteFramesFromFile("off.plist");

    // Two sheets of the page lend its strip; the labels go there, apart.
    ASSERT_TRUE(sheets->addSpriteFramesWithText(sheet("{{0,300},{512,212}}"), page.get(), "one.plist"));
    ASSERT_TRUE(sheets->addSpriteFramesWithText(sheet("{{0,300},{512,212}}"), page.get(), "two.plist"));
    RefPtr<LabelTTF> a(LabelTTF::create("Garage", face, 28));
    RefPtr<LabelTTF> b(LabelTTF::create("Lucky spin", face, 28));
    EXPECT_TRUE(inStrip(a.get()));
    EXPECT_TRUE(inStrip(b.get()));
    const Quad qa = a->buildQuad(Affine()), qb = b->buildQuad(Affine());
    EXPECT_FALSE(Rect(qa.bl.u, qa.tl.v, qa.br.u - qa.bl.u, qa.bl.v - qa.tl.v)
                     .intersectsRect(Rect(qb.bl.u, qb.tl.v, qb.br.u - qb.bl.u, qb.bl.v - qb.tl.v)));
    // One sheet gone, the other still lends it.
    sheets->removeSpriteFramesFromFile("one.plist");
    RefPtr<LabelTTF> c(LabelTTF::create("Tasks", face, 28));
    EXPECT_TRUE(inStrip(c.get()));
    // Both gone: new labels go elsewhere, those on the strip keep their place and the page.
    sheets->removeSpriteFramesFromFile("two.plist");
    RefPtr<LabelTTF> d(LabelTTF::create("Cars", face, 28));
    EXPECT_NE(d->getTexture(), page.get());
    EXPECT_TRUE(inStrip(a.get()));
    // Lent again while labels are on it: a new label does not take a place still in use.
    ASSERT_TRUE(sheets->addSpriteFramesWithText(sheet("{{0,300},{512,212}}"), page.get(), "one.plist"));
    RefPtr<LabelTTF> e(LabelTTF::create("Garage", face, 28));
    EXPECT_TRUE(inStrip(e.get()));
    EXPECT_NE(e->buildQuad(Affine()).bl.u, qa.bl.u);
    sheets->removeSpriteFramesFromFile("one.plist");
}

TEST_F(LabelTest, APictureTooTallForATextPageGoesOnATallLentStrip) {
    if (!fallbackFaceAvailable()) GTEST_SKIP() << "no fallback face on this machine";
    const std::string face = fallbackFontPath();
    // Two lines at 60 points: taller than a quarter of a text page.
    RefPtr<LabelTTF> alone(LabelTTF::create("Tall\nspeech", face, 60));
    ASSERT_GT(alone->getPicturePixelsHigh(), 130);
    EXPECT_EQ(alone->getTexture()->getPixelsHigh(), alone->getPicturePixelsHigh()) << "a texture of its own";
    Image img;
    img.width = 1024;
    img.height = 1024;
    img.rgba.assign(size_t(1024) * 1024 * 4, 0);
    RefPtr<Texture2D> page(Texture2D::createWithImage(img, "tall_lender.png"));
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithText(
        "<plist version=\"1.0\"><dict><key>frames</key><dict></dict><key>metadata</key><dict><key>format</key><integer>2"
        "</integer><key>textRegion</key><string>{{0,400},{1024,624}}</string></dict></dict></plist>",
        page.get(), "tall_lender.plist"));
    RefPtr<LabelTTF> tall(LabelTTF::create("Tall\nspeech", face, 60));
    EXPECT_EQ(tall->getTexture(), page.get());
    EXPECT_GE(tall->buildQuad(Affine()).tl.v * 1024, 400.f);
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("tall_lender.plist");
}
