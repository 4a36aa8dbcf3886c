// Checks of the generated art in the build's asset folder: every atlas is a well-formed sprite
// sheet whose page exists with the size it claims, the road tiles wrap seamlessly, every frame
// the game asks for exists in the sheets the game loads, and the generator is deterministic.
#include "engine/Plist.h"
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <unistd.h>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kAssets = SKARNWELL_ASSET_DIR;

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// "{a,b}" or "{{a,b},{c,d}}" into numbers, in order.
std::vector<double> nums(const std::string& s) {
    std::vector<double> out;
    std::string cur;
    for (char c : s) {
        if ((c >= '0' && c <= '9') || c == '-' || c == '.') cur += c;
        else if (!cur.empty()) { out.push_back(std::stod(cur)); cur.clear(); }
    }
    if (!cur.empty()) out.push_back(std::stod(cur));
    return out;
}

bool pngSize(const fs::path& p, int& w, int& h) {
    const std::string b = readFile(p);
    if (b.size() < 24 || b.compare(1, 3, "PNG") != 0) return false;
    auto be = [&](size_t o) { return (uint32_t(uint8_t(b[o])) << 24) | (uint32_t(uint8_t(b[o + 1])) << 16) | (uint32_t(uint8_t(b[o + 2])) << 8) | uint8_t(b[o + 3]); };
    w = static_cast<int>(be(16));
    h = static_cast<int>(be(20));
    return true;
}

struct Sheet {
    std::string name; // "car" for car.plist
    eng::ValueMap frames;
    eng::ValueMap meta;
};

// Every sprite sheet in the asset folder (plists with a "frames" dictionary).
std::map<std::string, Sheet> loadSheets() {
    std::map<std::string, Sheet> out;
    if (!fs::exists(kAssets)) return out;
    for (const auto& e : fs::recursive_directory_iterator(kAssets)) {
        if (e.path().extension() != ".plist") continue;
        const auto r = eng::parsePlist(readFile(e.path()), e.path().string());
        if (!r.ok || r.root.getType() != eng::Value::Type::Map) continue;
        const auto& root = r.root.asValueMap();
        if (!root.count("frames")) continue;
        Sheet s;
        s.name = fs::relative(e.path(), kAssets).replace_extension("").string();
        s.frames = root.at("frames").asValueMap();
        if (root.count("metadata")) s.meta = root.at("metadata").asValueMap();
        out[s.name] = std::move(s);
    }
    return out;
}

const std::map<std::string, Sheet>& sheets() {
    static const auto s = loadSheets();
    return s;
}

const std::vector<std::string> kBattleSheets = {
    "ui_and_fight_common", "bullet_hit_effect", "bullet_hit_effect_2", "car", "obstacle", "decorate", "fight_layer", "effect",
    "effect_2", "effect_3", "effect_4", "effect_5", "effect_6", "laser_effect_1", "laser_effect_2"};
const std::vector<std::string> kMenuSheets = {"icon", "car", "car_shop", "ui_and_fight_common", "ui_common",
                                              "setting_layer", "map_line", "map_line_2", "map_line_3"};

struct Gray { int w = 0, h = 0; std::vector<uint8_t> rgb; };

bool decodeJpeg(const fs::path& p, Gray& out) {
    const std::string b = readFile(p);
    if (b.size() < 4 || uint8_t(b[0]) != 0xFF || uint8_t(b[1]) != 0xD8) return false;
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(b.data()), static_cast<unsigned long>(b.size()));
    jpeg_read_header(&d, TRUE);
    d.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d);
    out.w = static_cast<int>(d.output_width);
    out.h = static_cast<int>(d.output_height);
    out.rgb.resize(static_cast<size_t>(out.w) * out.h * 3);
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = out.rgb.data() + static_cast<size_t>(d.output_scanline) * out.w * 3;
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return true;
}

// Mean absolute difference of two rows, over all channels.
double rowDiff(const Gray& g, int a, int b) {
    double sum = 0;
    for (int x = 0; x < g.w * 3; ++x) sum += std::abs(int(g.rgb[size_t(a) * g.w * 3 + x]) - int(g.rgb[size_t(b) * g.w * 3 + x]));
    return sum / (g.w * 3);
}

} // namespace

TEST(ArtAtlases, EverySheetIsWellFormedAndItsPageMatches) {
    if (sheets().empty()) GTEST_SKIP() << "no generated assets in " << kAssets;
    for (const auto& [name, s] : sheets()) {
        SCOPED_TRACE(name);
        ASSERT_EQ(s.meta.count("format"), 1u);
        EXPECT_EQ(s.meta.at("format").asInt(), 2);
        const auto size = nums(s.meta.at("size").asString());
        ASSERT_EQ(size.size(), 2u);
        // A sheet's own page is 2048 at most; the battle's shared pages are 4096 wide.
        EXPECT_LE(size[0], 4096);
        EXPECT_LE(size[1], 2048);
        EXPECT_LE(size[0] * size[1], 4096 * 2048);
        const fs::path page = (kAssets / name).parent_path() / s.meta.at("textureFileName").asString();
        int pw = 0, ph = 0;
        ASSERT_TRUE(pngSize(page, pw, ph)) << page;
        EXPECT_EQ(pw, size[0]);
        EXPECT_EQ(ph, size[1]);
        EXPECT_FALSE(s.frames.empty());
        for (const auto& [fname, fv] : s.frames) {
            SCOPED_TRACE(fname);
            const auto& f = fv.asValueMap();
            const auto fr = nums(f.at("frame").asString());
            const auto src = nums(f.at("sourceColorRect").asString());
            const auto ss = nums(f.at("sourceSize").asString());
            const auto off = nums(f.at("offset").asString());
            ASSERT_EQ(fr.size(), 4u);
            ASSERT_EQ(src.size(), 4u);
            ASSERT_EQ(ss.size(), 2u);
            ASSERT_EQ(off.size(), 2u);
            EXPECT_FALSE(f.at("rotated").asBool());
            // On the page, and the trimmed rectangle inside the original.
            EXPECT_GE(fr[0], 0);
            EXPECT_GE(fr[1], 0);
            EXPECT_LE(fr[0] + fr[2], pw);
            EXPECT_LE(fr[1] + fr[3], ph);
            EXPECT_EQ(fr[2], src[2]);
            EXPECT_EQ(fr[3], src[3]);
            EXPECT_GE(src[0], 0);
            EXPECT_GE(src[1], 0);
            EXPECT_LE(src[0] + src[2], ss[0]);
            EXPECT_LE(src[1] + src[3], ss[1]);
            // Offset: trimmed centre minus original centre, y up.
            EXPECT_DOUBLE_EQ(off[0], src[0] + src[2] / 2 - ss[0] / 2);
            EXPECT_DOUBLE_EQ(off[1], ss[1] / 2 - (src[1] + src[3] / 2));
        }
    }
}

TEST(ArtAtlases, FramesDoNotOverlapOnTheirPage) {
    if (sheets().empty()) GTEST_SKIP() << "no generated assets";
    for (const auto& [name, s] : sheets()) {
        std::vector<std::array<double, 4>> rects;
        for (const auto& [fname, fv] : s.frames) {
            const auto r = nums(fv.asValueMap().at("frame").asString());
            for (const auto& o : rects)
                EXPECT_FALSE(r[0] < o[0] + o[2] && o[0] < r[0] + r[2] && r[1] < o[1] + o[3] && o[1] < r[1] + r[3]) << name << ": " << fname;
            rects.push_back({r[0], r[1], r[2], r[3]});
        }
    }
}

TEST(ArtAtlases, NoFrameNameIsInTwoSheetsTheGameLoadsTogether) {
    if (sheets().empty()) GTEST_SKIP() << "no generated assets";
    // One sprite-frame cache holds every loaded sheet: a name in two of them would shadow one.
    for (const auto* group : {&kBattleSheets, &kMenuSheets}) {
        std::map<std::string, std::string> owner;
        for (const auto& sheet : *group) {
            auto it = sheets().find(sheet);
            if (it == sheets().end()) continue;
            for (const auto& [fname, fv] : it->second.frames) {
                auto [pos, fresh] = owner.emplace(fname, sheet);
                EXPECT_TRUE(fresh) << fname << " in " << pos->second << " and " << sheet;
            }
        }
    }
}

TEST(ArtCompleteness, EveryExpectedFrameIsInTheSheetsTheGameLoads) {
    if (sheets().empty()) GTEST_SKIP() << "no generated assets";
    std::ifstream list(fs::path(ASSETS_TEST_DIR) / "expected_frames.txt");
    ASSERT_TRUE(list) << "expected_frames.txt missing";
    const std::vector<std::string>* scope = nullptr; // null: any sheet
    std::string line;
    int checked = 0;
    std::vector<std::string> missing;
    while (std::getline(list, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line == "@battle") { scope = &kBattleSheets; continue; }
        if (line == "@menu") { scope = &kMenuSheets; continue; }
        if (line == "@any") { scope = nullptr; continue; }
        bool found = false;
        for (const auto& [name, s] : sheets()) {
            const bool inScope = !scope || std::find(scope->begin(), scope->end(), name) != scope->end();
            if (inScope && s.frames.count(line)) found = true;
        }
        if (!found) missing.push_back(line);
        ++checked;
    }
    EXPECT_GT(checked, 300);
    for (const auto& m : missing) ADD_FAILURE() << "missing frame: " << m;
}

TEST(ArtCompleteness, EveryBattleSheetAndPictureExists) {
    if (!fs::exists(kAssets / "bg")) GTEST_SKIP() << "no generated assets";
    for (const auto& s : kBattleSheets) {
        EXPECT_TRUE(fs::exists(kAssets / (s + ".plist"))) << s;
        auto it = sheets().find(s);
        ASSERT_NE(it, sheets().end()) << s;
        // The page the sheet names: its own picture, or a shared page of the battle.
        const std::string page = it->second.meta.count("textureFileName") ? it->second.meta.at("textureFileName").asString() : "";
        EXPECT_TRUE(fs::exists((kAssets / s).parent_path() / page)) << s << ": " << page;
        EXPECT_EQ(page.rfind("pages/battle_", 0), 0u) << s << " is drawn with the battle: on its shared pages";
    }
}

TEST(ArtRoads, TilesAreRealJpegsThatWrapSeamlessly) {
    if (!fs::exists(kAssets / "bg")) GTEST_SKIP() << "no generated assets";
    for (int i = 1; i <= 5; ++i) {
        const fs::path p = kAssets / "bg" / ("bg_" + std::to_string(i) + ".jpg");
        SCOPED_TRACE(p.string());
        Gray g;
        ASSERT_TRUE(decodeJpeg(p, g));
        EXPECT_EQ(g.h, 1280);
        // Wider than the design width by the world's pan of 50 points each way.
        EXPECT_GE(g.w, 820);
        // The seam (last row against the first) differs no more than neighbouring rows do; the
        // neighbours are taken across JPEG block edges too, as the seam is one.
        double typical = 0;
        for (int y = 96; y < 1200; y += 96) typical += rowDiff(g, y - 1, y);
        typical /= 12;
        EXPECT_LT(rowDiff(g, g.h - 1, 0), typical * 2.0 + 3.0);
        // And the tile is not flat: a real picture, with a road and verges.
        EXPECT_GT(rowDiff(g, 0, 0) + typical, 0.5);
    }
}

TEST(ArtGenerator, SameSourcesGiveTheSameBytes) {
    // Per-process folders: two test runs on one machine must not write into each other's.
    const std::string tag = std::to_string(::getpid());
    const fs::path a = fs::temp_directory_path() / ("assetgen_det_a_" + tag), b = fs::temp_directory_path() / ("assetgen_det_b_" + tag);
    fs::remove_all(a);
    fs::remove_all(b);
    for (const auto& dir : {a, b}) {
        const std::string cmd = std::string("\"") + ASSETGEN_BIN + "\" --out \"" + dir.string() + "\" --group car --group effect_3";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(a)) {
        if (!e.is_regular_file()) continue;
        const fs::path other = b / fs::relative(e.path(), a);
        ASSERT_TRUE(fs::exists(other)) << other;
        EXPECT_EQ(readFile(e.path()), readFile(other)) << e.path();
        ++files;
    }
    EXPECT_EQ(files, 4); // car.png/.plist, effect_3.png/.plist
    fs::remove_all(a);
    fs::remove_all(b);
}

TEST(ArtGenerator, UnknownGroupFailsLoudly) {
    const std::string cmd = std::string("\"") + ASSETGEN_BIN + "\" --out \"" + (fs::temp_directory_path() / "assetgen_none").string() + "\" --group no_such_group 2>/dev/null";
    EXPECT_NE(std::system(cmd.c_str()), 0);
}
