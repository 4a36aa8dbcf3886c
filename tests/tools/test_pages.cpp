// Shared texture pages: members of a group packed by assetgen onto one page keep their names and
// pixels, their files point at the page, and their old pictures are found through the lookup.
#include "ToolsTestUtil.h"

#include "engine/Plist.h"
#include "engine/TextAtlas.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// A loaded picture. The shared pointer carries cairo's destroy function, so copies share one
// surface and the last one frees it.
struct Png {
    std::shared_ptr<cairo_surface_t> s;
    int w = 0, h = 0;
    explicit Png(const std::string& path) {
        s.reset(cairo_image_surface_create_from_png(path.c_str()), cairo_surface_destroy);
        // A file that cannot be read leaves w and h at 0. Callers notice this through the size,
        // since s still holds cairo's error surface.
        if (cairo_surface_status(s.get()) == CAIRO_STATUS_SUCCESS) {
            w = cairo_image_surface_get_width(s.get());
            h = cairo_image_surface_get_height(s.get());
        }
    }
    // The row is found through the stride, as rows may be padded beyond w * 4 bytes. A pixel comes
    // back as one 32-bit word with alpha in the top byte, so opaque white is 0xFFFFFFFF. The
    // caller must keep x and y inside the picture.
    uint32_t at(int x, int y) const {
        const auto* row = cairo_image_surface_get_data(s.get()) + size_t(y) * size_t(cairo_image_surface_get_stride(s.get()));
        return reinterpret_cast<const uint32_t*>(row)[x];
    }
};

/// Whether the w x h pictures at (ax, ay) of a and (bx, by) of b are the same pixels.
bool samePixels(const Png& a, int ax, int ay, const Png& b, int bx, int by, int w, int h) {
    // A rectangle that reaches past either picture counts as different, which also keeps at()
    // within its rows. A picture that failed to load has size 0, so any real rectangle fails here.
    if (ax + w > a.w || ay + h > a.h || bx + w > b.w || by + h > b.h) return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (a.at(ax + x, ay + y) != b.at(bx + x, by + y)) return false;
    return true;
}

// The place on the page is parsed into numbers because it is used to find pixels. The trim values
// stay as text, because they must come through packing exactly as written.
struct Frame {
    int x, y, w, h;
    std::string offset, sourceSize;
};

// Reads a sheet's frames by name and, if asked, the picture it points at. Faults in reading use
// EXPECT because gtest's ASSERT macros need a function that returns void. An unparsable plist
// gives an empty map and leaves texture alone.
std::map<std::string, Frame> framesOf(const std::string& plistPath, std::string* texture = nullptr) {
    std::string text;
    EXPECT_TRUE(tt::readFile(plistPath, text)) << plistPath;
    eng::PlistResult r = eng::parsePlist(text, plistPath);
    std::map<std::string, Frame> out;
    if (!r.ok) return out;
    const eng::ValueMap& root = r.root.asValueMap();
    if (texture) *texture = root.at("metadata").asValueMap().at("textureFileName").asString();
    for (const auto& [name, v] : root.at("frames").asValueMap()) {
        const eng::ValueMap& f = v.asValueMap();
        // The frame is zeroed first, so text that does not match the pattern leaves zeros, not
        // random numbers.
        Frame fr{};
        // The text "{{10,20},{30,40}}" gives x 10, y 20, w 30 and h 40.
        std::sscanf(f.at("frame").asString().c_str(), "{{%d,%d},{%d,%d}}", &fr.x, &fr.y, &fr.w, &fr.h);
        fr.offset = f.at("offset").asString();
        fr.sourceSize = f.at("sourceSize").asString();
        out[name] = fr;
    }
    return out;
}

// Like framesOf(), this marks the test as failed and still returns, so the caller's own checks of
// pages and regions have to stop it when the atlas is empty.
eng::TextAtlasData atlasOf(const std::string& path) {
    std::string text, err;
    EXPECT_TRUE(tt::readFile(path, text)) << path;
    eng::TextAtlasData d;
    EXPECT_TRUE(eng::parseTextAtlas(text, d, err)) << err;
    return d;
}

/// char id -> x, y, width, height; and the page file.
std::map<int, std::array<int, 4>> glyphsOf(const std::string& path, std::string& page) {
    std::string text;
    EXPECT_TRUE(tt::readFile(path, text)) << path;
    std::map<int, std::array<int, 4>> out;
    std::istringstream in(text);
    std::smatch m;
    for (std::string line; std::getline(in, line);) {
        // The file name is copied out of the match at once, because m refers to text in line,
        // which the next getline overwrites.
        if (std::regex_search(line, m, std::regex("^page id=0 file=\"([^\"]+)\""))) page = m[1];
        int id, x, y, w, h;
        // All five numbers must match, in this order, which leaves other tags out. A blank in the
        // format accepts any run of blanks. "char id=48 x=2 y=3 width=14 height=20" is stored as
        // 48 -> {2, 3, 14, 20}.
        if (std::sscanf(line.c_str(), "char id=%d x=%d y=%d width=%d height=%d", &id, &x, &y, &w, &h) == 5)
            out[id] = {x, y, w, h};
    }
    return out;
}

} // namespace

// Builds the same art twice, once plainly and once through a shared page, and uses the plain build
// as the reference for names, trims and pixels. The steps depend on their order: the staged
// sheets, the staged font and the joined picture must all exist before the page step runs.
TEST(SharedPages, MembersShareAPageWithTheirNamesPixelsAndOldPictureNames) {
    const std::string plain = tt::makeTempDir("pages_plain"), out = tt::makeTempDir("pages_out"),
                      staging = tt::makeTempDir("pages_staging");
    ASSERT_FALSE(plain.empty() || out.empty() || staging.empty());
    // The group g has a page size of 1024 and four members. The form picture>effect_3 joins a
    // loose picture to the sheet effect_3, where it is looked for as an extra frame further down.
    const std::string pages = staging + "/pages.txt";
    std::ofstream(pages) << "# a test group\n"
                            "g 1024 effect_3 particles/particle_glow.png>effect_3 spine/wingman font/fight_score\n";
    const std::string recipes = " --recipe effects --recipe spine_wingman";
    // Without page options the recipes write finished sheets with their own pictures: this is the
    // "before" side of every comparison.
    ASSERT_TRUE(tt::run(std::string(ASSETGEN_EXE) + " --out " + plain + recipes));
    ASSERT_TRUE(tt::run(std::string(ASSETGEN_EXE) + " --out " + out + recipes + " --pages " + pages + " --staging " + staging));
    const std::string font = " " + tt::sourcePath("fonts/fight_score.font") + " " + SKARNWELL_DEJAVU_DIR + " ";
    fs::create_directories(plain + "/font");
    fs::create_directories(staging + "/font");
    ASSERT_TRUE(tt::run(std::string(FONTGEN_EXE) + font + plain + "/font"));
    ASSERT_TRUE(tt::run(std::string(FONTGEN_EXE) + font + staging + "/font"));
    // The joined picture is a finished file, not the product of a recipe here, so it is copied to
    // its place in the output folder before the page step needs it.
    fs::create_directories(out + "/particles");
    fs::copy_file(tt::assetPath("particles/particle_glow.png"), out + "/particles/particle_glow.png");
    // Staged, not shipped, until the page step.
    EXPECT_FALSE(fs::exists(out + "/effect_3.plist"));
    EXPECT_TRUE(fs::exists(staging + "/effect_3.plist"));
    EXPECT_TRUE(fs::exists(out + "/spine/wingman_1.json")) << "a skeleton's animations ship as they are";
    // This second run takes the staged members and writes the page together with the files that
    // point at it.
    ASSERT_TRUE(tt::run(std::string(ASSETGEN_EXE) + " --write-pages " + pages + " --staging " + staging + " --out " + out));

    const Png page(out + "/pages/g_0.png");
    // A width of 1024 also proves that the page was loaded, since a failed load leaves 0. The
    // absence of g_1.png then shows that all members fitted on one page.
    ASSERT_EQ(page.w, 1024);
    EXPECT_FALSE(fs::exists(out + "/pages/g_1.png"));
    EXPECT_FALSE(fs::exists(out + "/effect_3.png"));

    // The sheet: every frame with its size and trim, its pixels now on the page.
    std::string texture;
    auto before = framesOf(plain + "/effect_3.plist"), after = framesOf(out + "/effect_3.plist", &texture);
    EXPECT_EQ(texture, "pages/g_0.png");
    const Png sheet(plain + "/effect_3.png");
    // The loop runs over the plain sheet's frames, so a frame lost in packing is noticed. The
    // position is expected to change, so only size, trim and pixels are compared.
    for (const auto& [name, f] : before) {
        ASSERT_TRUE(after.count(name)) << name;
        const Frame& g = after[name];
        EXPECT_EQ(g.w, f.w) << name;
        EXPECT_EQ(g.offset, f.offset) << name;
        EXPECT_EQ(g.sourceSize, f.sourceSize) << name;
        EXPECT_TRUE(samePixels(sheet, f.x, f.y, page, g.x, g.y, f.w, f.h)) << name;
    }
    // The page's white block: opaque white, clear of every frame (plain colour samples it).
    std::string plistText;
    ASSERT_TRUE(tt::readFile(out + "/effect_3.plist", plistText));
    eng::PlistResult pr = eng::parsePlist(plistText, "effect_3");
    ASSERT_TRUE(pr.ok);
    // These starting values cannot pass the checks below, so a whiteBlock text that does not match
    // the pattern fails instead of testing a block at a random place.
    int wx = -1, wy = -1, ww = 0, wh = 0;
    std::sscanf(pr.root.asValueMap().at("metadata").asValueMap().at("whiteBlock").asString().c_str(), "{{%d,%d},{%d,%d}}",
                &wx, &wy, &ww, &wh);
    ASSERT_GE(ww, 2);
    ASSERT_GE(wh, 2);
    ASSERT_TRUE(wx >= 0 && wy >= 0 && wx + ww <= page.w && wy + wh <= page.h) << wx << "," << wy;
    for (int y = wy; y < wy + wh; ++y)
        for (int x = wx; x < wx + ww; ++x) EXPECT_EQ(page.at(x, y), 0xFFFFFFFFu) << x << "," << y;
    // Two rectangles overlap when each starts before the other ends, on both axes. Touching is
    // allowed: a block at x 0 with width 4 and a frame at x 4 give 4 < 4, which is false.
    for (const auto& [name, g] : after)
        EXPECT_FALSE(wx < g.x + g.w && g.x < wx + ww && wy < g.y + g.h && g.y < wy + wh) << name << " under the white block";

    // The joined picture, whole, as a frame named after its file.
    ASSERT_TRUE(after.count("particles/particle_glow.png"));
    const Png glow(out + "/particles/particle_glow.png");
    const Frame& gf = after["particles/particle_glow.png"];
    EXPECT_TRUE(samePixels(glow, 0, 0, page, gf.x, gf.y, glow.w, glow.h));
    // Every old name was found above, so one frame more means that the joined picture is the sole
    // addition.
    EXPECT_EQ(after.size(), before.size() + 1);

    // The skeleton atlas: its page named relative to its folder, regions moved, pixels kept.
    eng::TextAtlasData a0 = atlasOf(plain + "/spine/wingman.atlas"), a1 = atlasOf(out + "/spine/wingman.atlas");
    ASSERT_EQ(a1.pages.size(), 1u);
    // The atlas lies in spine/, so its page name first goes up one folder. The sheet lies at the
    // top of the output folder and names the same page without "../".
    EXPECT_EQ(a1.pages[0].name, "../pages/g_0.png");
    const Png wingman(plain + "/spine/wingman.png");
    ASSERT_EQ(a0.regions.size(), a1.regions.size());
    // Regions are compared by index, so packing has to keep their order as well as their names.
    for (size_t i = 0; i < a0.regions.size(); ++i) {
        const auto &r0 = a0.regions[i], &r1 = a1.regions[i];
        EXPECT_EQ(r0.name, r1.name);
        EXPECT_EQ(r0.offsetX, r1.offsetX);
        EXPECT_TRUE(samePixels(wingman, r0.x, r0.y, page, r1.x, r1.y, r0.width, r0.height)) << r0.name;
    }

    // The font: every glyph moved with its pixels.
    std::string p0, p1;
    auto g0 = glyphsOf(plain + "/font/fight_score.fnt", p0), g1 = glyphsOf(out + "/font/fight_score.fnt", p1);
    EXPECT_EQ(p1, "../pages/g_0.png");
    const Png glyphs(plain + "/font/" + p0);
    ASSERT_EQ(g0.size(), g1.size());
    for (const auto& [id, r] : g0) {
        // A glyph without width, such as a space, has no pixels to follow to the page.
        if (r[2] == 0) continue;
        EXPECT_TRUE(samePixels(glyphs, r[0], r[1], page, g1[id][0], g1[id][1], r[2], r[3])) << "glyph " << id;
    }

    // Old picture names lead to the page; what is no member is untouched.
    std::string lookup;
    ASSERT_TRUE(tt::readFile(out + "/filename_lookup.plist", lookup));
    eng::PlistResult lr = eng::parsePlist(lookup, "lookup");
    ASSERT_TRUE(lr.ok);
    // Both sides of the lookup are written relative to the asset root, so the value has no "../"
    // even for pictures that lay in a subfolder.
    for (const char* old : {"effect_3.png", "spine/wingman.png", "font/fight_score.png"})
        EXPECT_EQ(lr.root.asValueMap().at(old).asString(), "pages/g_0.png") << old;
    std::string x, y;
    // The sheet effect comes from the same recipes but is not listed in the group, so both builds
    // must give it byte for byte.
    ASSERT_TRUE(tt::readFile(plain + "/effect.png", x));
    ASSERT_TRUE(tt::readFile(out + "/effect.png", y));
    EXPECT_TRUE(x == y);
    EXPECT_TRUE(fs::exists(out + "/spine/tank.png"));

    // A member too large for one page fails the step loudly.
    std::ofstream(pages) << "g 64 effect_3\n";
    // The page list was just overwritten with a page size of 64, while the staged effect_3 is
    // still the one from above, so the size is the one thing that changed for it.
    EXPECT_FALSE(tt::run(std::string(ASSETGEN_EXE) + " --write-pages " + pages + " --staging " + staging + " --out " + out +
                         " 2>/dev/null"));
    for (const auto& d : {plain, out, staging}) fs::remove_all(d);
}
