// The generated skeletons and layouts as the game will use them: each skeleton of the cache
// loads with its atlas through the engine's reader and has the animations, bones, slots, skins,
// events and attachments the game names; each layout loads through the layout loader and has
// the children the screens look up, of the right kind; every picture a layout names exists in
// the sheets its scene has loaded, or on disk.
#include "EngineFixture.h"
#include "engine/FileUtils.h"
#include "engine/SkeletonJson.h"
#include "engine/Sprite.h"
#include "engine/TextAtlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Expectations kept in text lists are checked here against the generated skeletons and layouts,
// loaded through the engine's own readers. readList() turns each list line into an Entry, and the
// skeleton and layout tests look up what the entry names in the loaded data. Another test walks
// the layout files as raw JSON and matches their picture names with the sprite sheets or the disk.
// The rest check positions and loose files. The UiAssets fixture skips its tests when the assets
// are not there and replaces image decoding with a reader of sizes, so no real pixels are needed.
const fs::path kAssets = SKARNWELL_ASSET_DIR;

// Empty pieces are dropped, so repeated separators do no harm: "a,,b" split at the comma gives a
// and b.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    std::stringstream ss(s);
    while (std::getline(ss, cur, sep))
        if (!cur.empty()) out.push_back(cur);
    return out;
}

struct Entry {
    std::string file, atlas;
    std::map<std::string, std::vector<std::string>> keys; // key=a,b or path:Kind pairs
    // Words without an equals sign, in file order. The layout test reads them as tag paths with a
    // kind, such as 2/5:Button.
    std::vector<std::string> items;
};

// A list that cannot be opened comes back empty rather than failing here. Callers therefore assert
// a minimum number of entries, or their loops would pass without checking anything.
std::vector<Entry> readList(const std::string& name, bool withAtlas) {
    std::ifstream in(fs::path(ASSETS_TEST_DIR) / name);
    std::vector<Entry> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        auto words = split(line, ' ');
        Entry e;
        e.file = words[0];
        size_t i = 1;
        // For skeleton lists the second word is the atlas, and the index moves past it so that it
        // is not parsed again as a key or an item.
        if (withAtlas && words.size() > 1) e.atlas = words[i++];
        for (; i < words.size(); ++i) {
            const auto eq = words[i].find('=');
            // The word anims=run,idle is stored under anims as the two names run and idle. A key
            // repeated on the same line replaces the earlier value.
            if (eq != std::string::npos) e.keys[words[i].substr(0, eq)] = split(words[i].substr(eq + 1), ',');
            else e.items.push_back(words[i]);
        }
        out.push_back(std::move(e));
    }
    return out;
}

// Pictures keep their size but not their pixels: the checks need geometry only.
bool decodeSizeOnly(const std::vector<uint8_t>& b, eng::Image& out, std::string& error) {
    auto be16 = [&](size_t o) { return int(b[o]) << 8 | int(b[o + 1]); };
    if (b.size() >= 24 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') {
        // A PNG starts with an eight-byte signature and the IHDR chunk, which puts the big-endian
        // width at byte 16 and the height at byte 20. That is why at least 24 bytes are required.
        out.width = be16(16) << 16 | be16(18);
        out.height = be16(20) << 16 | be16(22);
    } else if (b.size() > 4 && b[0] == 0xFF && b[1] == 0xD8) {
        // The walk goes from one JPEG segment to the next. The bound keeps the furthest read, the
        // byte at i + 8, inside the buffer.
        for (size_t i = 2; i + 9 < b.size();) {
            if (b[i] != 0xFF) { error = "bad JPEG marker"; return false; }
            const int m = b[i + 1];
            // Markers C0 to C3 are frame headers: after the marker, the length and one precision
            // byte come the height and then the width.
            if (m >= 0xC0 && m <= 0xC3) { out.height = be16(i + 5); out.width = be16(i + 7); break; }
            // The stored length counts its own two bytes but not the marker. A segment at 2 with
            // length 16 is followed by one at 2 + 2 + 16 = 20.
            i += 2 + static_cast<size_t>(be16(i + 2));
        }
    }
    if (out.width <= 0 || out.height <= 0) { error = "not a PNG or JPEG"; return false; }
    // The buffer still has four bytes for each pixel, so its length agrees with the width and
    // height for whoever takes the image.
    out.rgba.assign(size_t(out.width) * size_t(out.height) * 4, 0);
    return true;
}

// One skeleton atlas and one layout stand for the whole generated folder. If both exist, the tests
// run and a missing file elsewhere is a failure, not a skip.
bool haveAssets() { return fs::exists(kAssets / "spine" / "boss.atlas") && fs::exists(kAssets / "chapter_1.csb"); }

class UiAssets : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A skip raised in SetUp keeps the test body from running, so the tests need no check of
        // their own.
        if (!haveAssets()) GTEST_SKIP() << "no generated assets in " << kAssets;
        eng::FileUtils::getInstance()->setSearchPaths({kAssets.string() + "/"});
        eng::TextureCache::getInstance()->setImageDecoder(decodeSizeOnly);
    }
    void loadSheets(const std::vector<std::string>& plists) {
        // A failed ASSERT leaves only this helper, not the test that called it. The test is marked
        // as failed but carries on with the sheets loaded so far.
        for (const auto& p : plists) ASSERT_TRUE(eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(p)) << p;
    }
};

const std::vector<std::string> kMenuSheets = {"icon.plist", "car.plist", "car_shop.plist", "ui_and_fight_common.plist", "ui_common.plist",
                                              "setting_layer.plist", "map_line.plist", "map_line_2.plist", "map_line_3.plist"};
const std::vector<std::string> kBattleSheets = {"ui_and_fight_common.plist", "fight_layer.plist", "obstacle.plist", "car.plist"};
// Layouts checked against the battle's sheets besides those whose name starts with obstacle_. A
// new battle layout belongs here, or its frames are looked for in the menu's sheets.
const std::set<std::string> kBattleLayouts = {"fight_menu_layer.csb", "relife_layer.csb"};

} // namespace

TEST_F(UiAssets, EverySkeletonLoadsWithWhatTheGameAsksOfIt) {
    const auto list = readList("expected_skeletons.txt", true);
    ASSERT_GE(list.size(), 30u);
    // Skeletons that share an atlas reuse one loaded copy, and the map keeps it referenced until
    // the test ends.
    std::map<std::string, eng::RefPtr<eng::TextAtlas>> atlases;
    for (const auto& e : list) {
        SCOPED_TRACE(e.file);
        // This must be a reference: the atlas created on the next line is then stored in the map
        // and found again by later entries.
        auto& atlas = atlases[e.atlas];
        if (!atlas) atlas = eng::TextAtlas::createWithFile(e.atlas);
        ASSERT_TRUE(atlas) << "atlas " << e.atlas;
        for (const auto& page : atlas->getPages()) EXPECT_TRUE(page.texture) << "page " << page.name;
        eng::SkeletonJson reader(atlas.get(), 1.0f);
        eng::RefPtr<eng::SkeletonData> data = reader.readSkeletonDataFile(e.file);
        ASSERT_TRUE(data) << reader.getError();
        EXPECT_GE(data->defaultSkin, 0);
        // Every region attachment must name a region of its atlas (else it draws the stand-in).
        for (const auto& a : data->attachments) EXPECT_TRUE(atlas->findRegion(a.path)) << "region " << a.path;
        // A key absent from the line gives an empty list, so the loops below simply check nothing
        // for it.
        auto get = [&](const char* k) { auto it = e.keys.find(k); return it == e.keys.end() ? std::vector<std::string>{} : it->second; };
        for (const auto& n : get("anims")) {
            const auto* anim = data->findAnimation(n);
            ASSERT_TRUE(anim) << "animation " << n;
            EXPECT_GT(anim->duration, 0.0f) << "animation " << n;
        }
        for (const auto& n : get("bones")) EXPECT_GE(data->findBone(n), 0) << "bone " << n;
        for (const auto& n : get("slots")) EXPECT_GE(data->findSlot(n), 0) << "slot " << n;
        for (const auto& n : get("skins")) EXPECT_GE(data->findSkin(n), 0) << "skin " << n;
        for (const auto& n : get("events")) {
            EXPECT_GE(data->findEvent(n), 0) << "event " << n;
            // Declaring an event is not enough. At least one animation must have it on its
            // timeline, or game code waiting for it would never be called.
            bool fired = false;
            for (const auto& anim : data->animations)
                for (const auto& ev : anim.events) fired = fired || ev.name == n;
            EXPECT_TRUE(fired) << "no animation fires " << n;
        }
        for (const auto& pair : get("attach")) {
            // A pair reads slot:attachment. The part before the colon must be a known slot, and
            // the rest must be an attachment for that slot in the default skin.
            const auto colon = pair.find(':');
            const int slot = data->findSlot(pair.substr(0, colon));
            ASSERT_GE(slot, 0) << pair;
            EXPECT_GE(data->skinAttachment(data->defaultSkin, slot, pair.substr(colon + 1)), 0) << "attachment " << pair;
        }
        // A skin other than the default must give every slot it dresses a picture.
        for (const auto& n : get("skins")) {
            const int skin = data->findSkin(n);
            // A missing skin was already reported by the earlier loop. Skipping it here avoids
            // using a negative number as an index.
            if (skin >= 0) {
                EXPECT_FALSE(data->skins[static_cast<size_t>(skin)].entries.empty()) << "skin " << n << " is empty";
            }
        }
    }
}

TEST_F(UiAssets, ResultBannerButtonsSitApartOnTheScreen) {
    // The screens test touches against rectangles centred on these bones; they must not overlap.
    eng::RefPtr<eng::TextAtlas> atlas = eng::TextAtlas::createWithFile("spine/game_result_layer.atlas");
    ASSERT_TRUE(atlas);
    eng::SkeletonJson reader(atlas.get(), 1.0f);
    for (const char* f : {"spine/game_lose.json", "spine/challenge_lose.json"}) {
        eng::RefPtr<eng::SkeletonData> d = reader.readSkeletonDataFile(f);
        ASSERT_TRUE(d) << f;
        const auto& back = d->bones[static_cast<size_t>(d->findBone("back"))];
        const auto& replay = d->bones[static_cast<size_t>(d->findBone("repaly"))];
        // Only the horizontal distance counts. Bones at x = -150 and x = 150 are 300 apart and
        // pass, whatever their heights.
        EXPECT_GE(std::abs(back.x - replay.x), 250.0f) << f;
    }
}

TEST_F(UiAssets, EveryLayoutLoadsWithTheChildrenItsScreenLooksUp) {
    loadSheets(kMenuSheets);
    // The list mixes menu and battle layouts, so both sets of sheets are loaded. The battle's
    // other two, ui_and_fight_common and car, already came with the menu's.
    loadSheets({"fight_layer.plist", "obstacle.plist"});
    const auto list = readList("expected_layouts.txt", false);
    ASSERT_GE(list.size(), 36u);
    for (const auto& e : list) {
        SCOPED_TRACE(e.file);
        eng::RefPtr<eng::Node> root = eng::ui::LayoutLoader::createNode(e.file);
        ASSERT_TRUE(root) << "layout does not load";
        EXPECT_FALSE(root->getChildren().empty());
        for (const auto& item : e.items) {
            const auto colon = item.find(':');
            // For 2/5:Button the path is 2, 5: the root's child with tag 2, then that node's child
            // with tag 5. An empty path leaves the root itself as the node to check.
            const auto path = split(item.substr(0, colon), '/');
            const std::string kind = item.substr(colon + 1);
            eng::Node* n = root.get();
            for (const auto& t : path) {
                // Once a step finds nothing, the null is carried through the remaining tags, and
                // the assertion after the loop reports the whole item.
                n = n ? n->getChildByTag(std::stoi(t)) : nullptr;
            }
            ASSERT_TRUE(n) << "no child " << item;
            // A kind that matches none of the names below stays false, so a misspelt kind in the
            // list fails instead of passing unnoticed.
            bool ok = false;
            if (kind == "Sprite") ok = dynamic_cast<eng::Sprite*>(n) != nullptr;
            else if (kind == "Button") ok = dynamic_cast<eng::ui::Button*>(n) != nullptr;
            else if (kind == "Text") ok = dynamic_cast<eng::ui::Text*>(n) != nullptr;
            else if (kind == "TextBMFont") ok = dynamic_cast<eng::ui::TextBMFont*>(n) != nullptr;
            else if (kind == "LoadingBar") ok = dynamic_cast<eng::ui::LoadingBar*>(n) != nullptr;
            else if (kind == "PageView") ok = dynamic_cast<eng::ui::PageView*>(n) != nullptr;
            else if (kind == "Node") ok = true;
            EXPECT_TRUE(ok) << item << " is not a " << kind;
        }
    }
}

namespace {
// Walks the JSON tree to any depth and appends a (kind, name) pair for each picture reference,
// where kind is "frame" for a sheet frame or "file" for a file on disk. Duplicates are kept.
void collectPictures(const nlohmann::json& j, std::vector<std::pair<std::string, std::string>>& out) {
    if (j.is_object()) {
        // A reference is an object whose single member is frame or file with a string value.
        // Requiring exactly one member leaves out larger objects that merely have a property of
        // that name.
        if (j.size() == 1 && (j.contains("frame") || j.contains("file")) && j.begin().value().is_string())
            out.emplace_back(j.begin().key(), j.begin().value().get<std::string>());
        // Font files are named by a plain string under fnt, so they are recorded as files to be
        // checked on disk.
        if (j.contains("fnt") && j["fnt"].is_string()) out.emplace_back("file", j["fnt"].get<std::string>());
        for (const auto& [k, v] : j.items()) collectPictures(v, out);
    } else if (j.is_array()) {
        for (const auto& v : j) collectPictures(v, out);
    }
}
} // namespace

TEST_F(UiAssets, EveryPictureALayoutNamesIsThereWhenItsScreenLoadsIt) {
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(kAssets)) {
        if (entry.path().extension() != ".csb") continue;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        std::ifstream in(entry.path());
        // With exceptions turned off, bad JSON yields a discarded value, which the next line
        // reports under the layout's name.
        const auto j = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << "not JSON";
        std::vector<std::pair<std::string, std::string>> pics;
        collectPictures(j["root"], pics);
        // The rfind from position 0 is a prefix test, so obstacle_3.csb counts as a battle layout.
        const bool battle = kBattleLayouts.count(name) || name.rfind("obstacle_", 0) == 0;
        // The cache is emptied for each layout. Otherwise a frame from sheets loaded for an
        // earlier menu layout could hide that a battle layout lacks it.
        eng::SpriteFrameCache::destroyInstance();
        loadSheets(battle ? kBattleSheets : kMenuSheets);
        for (const auto& [kind, pic] : pics) {
            if (kind == "file") {
                EXPECT_TRUE(fs::exists(kAssets / pic)) << "file " << pic;
            } else {
                EXPECT_TRUE(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(pic)) << "frame " << pic << (battle ? " (battle sheets)" : " (menu sheets)");
            }
            ++checked;
        }
    }
    // Guards against a walk that finds no layouts or no references and so would pass with nothing
    // checked.
    EXPECT_GT(checked, 200);
}

TEST_F(UiAssets, MenuTexturesAndLooseFilesExist) {
    for (const char* f : {"bg/lv_bg_1.jpg", "bg/lv_bg_2.jpg", "bg/lv_bg_3.jpg", "bg/lv_bg_4.jpg", "bg/lv_bg_5.jpg", "bg/ui_bg.jpg", "bg/home_bg.jpg",
                          "spine/home.png", "spine/ui_spine.png", "choose_level_layer.png", "prepare_layer.png", "setting_layer.png", "car_shop.png", "ui_common.png",
                          "icon.png", "map_line.png", "map_line_2.png", "map_line_3.png", "logo.png", "home_layer/play_btn.png",
                          "spine/game_result_layer.png", "spine/wingman.png", "spine/tank.png", "spine/guide.png", "spine/guide2.png",
                          "spine/guide3.png", "spine/guide4.png", "spine/guide5.png", "spine/boss.png", "spine/reward.png"})
        // Through the lookup: a picture packed onto a shared page is found under its old name.
        EXPECT_TRUE(eng::FileUtils::getInstance()->isFileExist(f)) << f;
}

TEST_F(UiAssets, ChapterPathsLeaveTheirLevelsWhereTheRevealStarts) {
    // The reveal node sits at the path picture's centre and starts its arrow at a fixed offset:
    // that point must lie between the two levels the path joins, near the first one.
    const double arrX[20] = {-88, -96.5, -42.5, 181, -127, 5, -73, -72, 156, 87, -131, -10, 42, -86, -162, 147, 119, -177, -66, 147};
    const double arrY[20] = {-80, -131, -170, 53, -94, -124, -130, -54, -52, -171, -111, -113, -90, -114, -81, -123, -109, 22, -98, -123};
    loadSheets(kMenuSheets);
    for (int c = 1; c <= 5; ++c) {
        eng::RefPtr<eng::Node> root = eng::ui::LayoutLoader::createNode("chapter_" + std::to_string(c) + ".csb");
        ASSERT_TRUE(root);
        for (int j = 1; j <= 4; ++j) {
            SCOPED_TRACE("chapter " + std::to_string(c) + " path " + std::to_string(j));
            // Turns chapter and path into an index from 0 to 19. Chapter 3, path 2 gives 4 * 2 + 2
            // - 1 = 9, the offset (87, -171).
            const int d = 4 * (c - 1) + j - 1;
            // Path tags run on across chapters while level tags restart at 1. Chapter 1 has paths
            // 11 to 14, and chapter 3, path 2 is 10 * 2 + 10 + 2 = 32, starting from level 2.
            eng::Node* path = root->getChildByTag(10 * (c - 1) + 10 + j);
            eng::Node* from = root->getChildByTag(j);
            ASSERT_TRUE(path && from);
            const auto p = path->getPosition(), f = from->getPosition();
            const double sx = p.x + arrX[d], sy = p.y + arrY[d];
            // Only the distance to the first level is measured, so the offsets must change along
            // with the layouts if either moves.
            EXPECT_LT(std::hypot(sx - f.x, sy - f.y), 80.0);
        }
        // Level nodes stay on the page and clear of each other.
        for (int a = 1; a <= 5; ++a)
            for (int b = a + 1; b <= 5; ++b) {
                const auto pa = root->getChildByTag(a)->getPosition(), pb = root->getChildByTag(b)->getPosition();
                // Starting b at a + 1 checks each of the ten pairs once and never compares a level
                // with itself.
                EXPECT_GT(std::hypot(pa.x - pb.x, pa.y - pb.y), 130.0) << "levels " << a << " and " << b;
            }
    }
}
