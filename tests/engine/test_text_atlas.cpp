/*
 * Feeds atlas text to parseTextAtlas and checks the pages, the regions and above all the texture
 * coordinates of turned pictures. Both layouts of the format are covered, first in small texts
 * whose numbers can be followed by hand, then in larger files from a test data directory, which
 * are skipped if absent. Corner names always mean the picture standing upright, however it is
 * stored, and v grows downwards from the top of the page. Malformed texts must return false with a
 * message that names the fault.
 */
#include "engine/FileUtils.h"
#include "engine/TextAtlas.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace eng;

namespace {

std::string readFixture(const std::string& rel) {
    return FileUtils::getInstance()->getStringFromFile(std::string(SKARNWELL_RUNTIME_FIXTURES) + "/" + rel);
}

// With the default index the first region of that name is returned, whatever its own index. The
// pointer leads into d.regions, so it lasts only while d lives unchanged, and it is null if
// nothing matches.
const TextAtlasRegion* region(const TextAtlasData& d, const std::string& name, int index = -1) {
    for (const TextAtlasRegion& r : d.regions)
        if (r.name == name && (index == -1 || r.index == index)) return &r;
    return nullptr;
}

} // namespace

TEST(TextAtlas, OldFormRegionsAndRotatedTextureCoordinates) {
    TextAtlasData d;
    std::string err;
    ASSERT_TRUE(parseTextAtlas(readFixture("skeleton/basic.atlas"), d, err)) << err;
    ASSERT_EQ(d.pages.size(), 1u);
    EXPECT_EQ(d.pages[0].name, "basic.png");
    EXPECT_EQ(d.pages[0].width, 64);
    EXPECT_TRUE(d.pages[0].linearFilter);
    ASSERT_EQ(d.regions.size(), 5u);

    const TextAtlasRegion* body = region(d, "body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->degrees, 0);
    EXPECT_FLOAT_EQ(body->uvTL[0], 0.0f);
    EXPECT_FLOAT_EQ(body->uvTL[1], 0.0f);
    // The picture is 32 x 16 on a page of 64 x 64: 32 / 64 and 16 / 64.
    EXPECT_FLOAT_EQ(body->uvBR[0], 0.5f);
    EXPECT_FLOAT_EQ(body->uvBR[1], 0.25f);

    // 8 x 24 upright, stored turned counter-clockwise as 24 x 8 at (32, 0): the picture's top
    // edge runs up the stored rectangle's left side.
    const TextAtlasRegion* gun = region(d, "gun");
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->degrees, 90);
    EXPECT_FLOAT_EQ(gun->originalWidth, 10.0f);
    // 8 of the original 10 pixels are kept and 1 was cut on the left, which leaves 1 cut on the
    // right.
    EXPECT_FLOAT_EQ(gun->offsetX, 1.0f);
    // The stored rectangle spans x 32 to 56 and y 0 to 8. Upright top-left is its bottom-left (32,
    // 8), top-right its top-left (32, 0), bottom-right its top-right (56, 0) and bottom-left its
    // bottom-right (56, 8).
    EXPECT_FLOAT_EQ(gun->uvTL[0], 32 / 64.0f);
    EXPECT_FLOAT_EQ(gun->uvTL[1], 8 / 64.0f);
    EXPECT_FLOAT_EQ(gun->uvTR[0], 32 / 64.0f);
    EXPECT_FLOAT_EQ(gun->uvTR[1], 0.0f);
    EXPECT_FLOAT_EQ(gun->uvBR[0], 56 / 64.0f);
    EXPECT_FLOAT_EQ(gun->uvBR[1], 0.0f);
    EXPECT_FLOAT_EQ(gun->uvBL[0], 56 / 64.0f);
    EXPECT_FLOAT_EQ(gun->uvBL[1], 8 / 64.0f);
}

TEST(TextAtlas, NewFormBoundsOffsetsAndDegrees) {
    const std::string text =
        "page.png\nsize: 100, 50\nfilter: Nearest, Nearest\npma: true\n"
        "a\n  bounds: 10, 5, 20, 30\n  offsets: 2, 3, 24, 36\n  rotate: 90\n  index: 4\n"
        "b\n  bounds: 0, 0, 10, 10\n  rotate: 270\n  split: 1, 2, 3, 4\n  unknownfield: x\n"
        "\nsecond.png\nsize: 16, 16\nc\n  bounds: 0, 0, 16, 16\n";
    TextAtlasData d;
    std::string err;
    // The split line and the unknown field do not fail the parse, so files with additional fields
    // still load.
    ASSERT_TRUE(parseTextAtlas(text, d, err)) << err;
    ASSERT_EQ(d.pages.size(), 2u);
    EXPECT_FALSE(d.pages[0].linearFilter);
    EXPECT_TRUE(d.pages[0].premultipliedAlpha);
    const TextAtlasRegion* a = region(d, "a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->index, 4);
    EXPECT_EQ(a->degrees, 90);
    EXPECT_FLOAT_EQ(a->offsetY, 3.0f);
    // The four offsets are left, bottom, original width and original height, so 3 and 36 are the
    // second and the last.
    EXPECT_FLOAT_EQ(a->originalHeight, 36.0f);
    // Upright top-left at (x, y + w) on the page.
    EXPECT_FLOAT_EQ(a->uvTL[0], 10 / 100.0f);
    // The bounds give the upright size even for a turned region. Here w is 20, so 5 + 20 = 25 of
    // the page's 50 rows.
    EXPECT_FLOAT_EQ(a->uvTL[1], 25 / 50.0f);
    const TextAtlasRegion* b = region(d, "b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->degrees, 270);
    // A clockwise turn puts the upright top-left at (x + h, y).
    EXPECT_FLOAT_EQ(b->uvTL[0], 10 / 100.0f);
    EXPECT_FLOAT_EQ(b->uvTL[1], 0.0f);
    const TextAtlasRegion* c = region(d, "c");
    ASSERT_NE(c, nullptr);
    // The blank line closes the first page, so c belongs to the second. It fills that page's 16
    // pixels and u reaches 1; measured against the first page's width of 100 it would be 0.16.
    EXPECT_EQ(c->page, 1);
    EXPECT_FLOAT_EQ(c->uvBR[0], 1.0f);
}

TEST(TextAtlas, RejectsMalformedTextWithTheLine) {
    // Some cases sit on a limit. A region at x 10 and 8 wide ends at 18 on a page of 16, a page
    // width of 0 is refused like a negative one, and 99999999999 does not fit a 32-bit integer.
    struct Case { const char* text; const char* needle; } cases[] = {
        {"", "no page"},
        {"\n\n", "no page"},
        {"size: 4, 4\n", "outside any page"},
        {"p.png\nsize: 4, x\n", "bad number"},
        {"p.png\nsize: 0, 4\n", "positive"},
        {"p.png\nsize: 16, 16\nr\n  xy: 0, 0\n", "no size"},
        {"p.png\nsize: 16, 16\nr\n  xy: 10, 0\n  size: 8, 8\n", "outside its page"},
        {"p.png\nsize: 16, 16\nr\n  rotate: 45\n  size: 8, 8\n", "quarter turn"},
        {"p.png\nsize: 16, 16\nr\n  bounds: 1, 2, 3\n", "needs 4 numbers"},
        {"p.png\nsize: 99999999999, 4\n", "bad number"},
        {"p.png\nsize: 16, 16\nr\n  size: -2, 8\n", "negative"},
    };
    for (const Case& c : cases) {
        TextAtlasData d;
        std::string err;
        EXPECT_FALSE(parseTextAtlas(c.text, d, err)) << c.text;
        EXPECT_NE(err.find(c.needle), std::string::npos) << c.text << " -> " << err;
    }
    // Binary junk: a NUL byte anywhere.
    std::string withNul = "p.png\nsize: 4,4\n";
    // Added with push_back because a string built from a plain literal would end at the NUL and
    // lose it.
    withNul.push_back('\0');
    TextAtlasData d;
    std::string err;
    EXPECT_FALSE(parseTextAtlas(withNul, d, err));
    EXPECT_NE(err.find("NUL"), std::string::npos) << err;
}

TEST(TextAtlas, RealFilesFromOtherTools) {
    std::string dir = std::string(SKARNWELL_TESTDATA) + "/atlas/";
    if (!std::filesystem::exists(dir + "phone-old-format.atlas")) GTEST_SKIP() << "no testdata";
    FileUtils* fu = FileUtils::getInstance();

    TextAtlasData old;
    std::string err;
    ASSERT_TRUE(parseTextAtlas(fu->getStringFromFile(dir + "phone-old-format.atlas"), old, err)) << err;
    ASSERT_EQ(old.pages.size(), 1u);
    EXPECT_EQ(old.pages[0].name, "phone.png");
    ASSERT_EQ(old.regions.size(), 3u);
    // Names are kept byte for byte, with slashes and UTF-8 intact. The escapes spell a curly
    // apostrophe, and the last one ends where it does because 's' is not a hexadecimal digit.
    EXPECT_EQ(old.regions[2].name, "images/phone_0001_So-it\xE2\x80\x99s-not-him.-Good");
    const TextAtlasRegion& rect = old.regions[0];
    EXPECT_EQ(rect.degrees, 90);
    EXPECT_EQ(rect.width, 412);
    EXPECT_EQ(rect.height, 793);
    // Stored 793 wide and 412 tall at (2, 78): upright bottom-right at the stored top-right.
    EXPECT_FLOAT_EQ(rect.uvBR[0], (2 + 793) / 2048.0f);
    EXPECT_FLOAT_EQ(rect.uvBR[1], 78 / 512.0f);

    TextAtlasData neu;
    ASSERT_TRUE(parseTextAtlas(fu->getStringFromFile(dir + "spritesheet.atlas"), neu, err)) << err;
    ASSERT_EQ(neu.pages.size(), 1u);
    EXPECT_EQ(neu.pages[0].width, 1002);
    EXPECT_FALSE(neu.pages[0].premultipliedAlpha);
    // Frames of one animation share a name here, so the index is needed to pick one.
    const TextAtlasRegion* third = region(neu, "capguy", 3);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->degrees, 90);
    EXPECT_EQ(third->x, 694);
    EXPECT_FLOAT_EQ(third->offsetX, 26.0f);
    EXPECT_FLOAT_EQ(third->originalWidth, 187.0f);
    EXPECT_FLOAT_EQ(third->originalHeight, 324.0f);
    for (const TextAtlasRegion& r : neu.regions)
        for (float v : {r.uvTL[0], r.uvTL[1], r.uvBR[0], r.uvBR[1]}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LE(v, 1.0f);
        }
}
