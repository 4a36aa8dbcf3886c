// Bitmap-font and vector-font labels: layout by kerning, spacing, lines and alignment; the
// fallback when a font is missing; rasterised text with wrapping and effects.
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/ui/BMFont.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/LabelTTF.h"
#include "engine/ui/TextRasterizer.h"

#include <gtest/gtest.h>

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
