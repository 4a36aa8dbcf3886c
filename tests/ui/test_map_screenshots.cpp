// Renders the level map, its menu frame and the difficulty picker offscreen with the real
// assets and checks what a player would see: every page on every difficulty draws a picture
// with no stand-in for a missing one, the level numbers and buttons stand out from what lies
// under them. The pictures are left in build/screenshots/map/ (SK_SHOT_DIR=folder puts them
// elsewhere) for a look.
#include "../app/RecordingAudio.h"

#include "app/ChooseLevelScene.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"
#include "gamedata/AchieveDataManager.h"
#include "gamedata/TecDataManager.h"
#include "gamedata/UserDataManager.h"
#include "player/GameSkeletonCache.h"
#include "ui/ChooseGameHard.h"
#include "ui/ChooseLevelLayer.h"
#include "ui/ChooseLevelMenuLayer.h"
#include "SdlPlatform.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>

using namespace eng;

namespace {

// Measures how much a region varies, so that text or a button drawn in the colour of its
// background scores low. The rectangle is in world units with y upwards, and one unit is taken as
// one pixel. Parts outside the picture are clipped off.
double contrast(const Image& img, const Rect& r) {
    // Mean absolute deviation from the region's mean colour: a flat region gives ~0.
    const int x0 = std::max(0, int(r.getMinX())), x1 = std::min(img.width, int(r.getMaxX()));
    // Picture rows run from the top down while the rectangle's y runs up, so the two edges swap.
    // In a picture 100 high, a rectangle from y 10 to 30 becomes rows 70 to 90.
    const int y0 = std::max(0, img.height - int(r.getMaxY())), y1 = std::min(img.height, img.height - int(r.getMinY()));
    auto px = [&](int x, int y) { return &img.rgba[(size_t(y) * img.width + x) * 4]; };
    double mean[3] = {};
    // Counts pixels, not channel samples: it goes up in the inner loop's header, once for each x.
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n)
            for (int c = 0; c < 3; ++c) mean[c] += px(x, y)[c];
    // A rectangle wholly outside the picture leaves no pixels. Returning 0 avoids a division by
    // zero and fails the callers' greater-than checks.
    if (n == 0) return 0;
    for (double& m : mean) m /= n;
    double dev = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            for (int c = 0; c < 3; ++c) dev += std::abs(px(x, y)[c] - mean[c]);
    // The three channels are added up but divided by the pixel count alone, so the scale runs past
    // 255. Half black and half white gives 3 * 127.5 = 382.5, and the limits of 6, 12 and 15 in
    // the tests are on this scale.
    return dev / n;
}

// Estimates how varied a picture is from every seventh pixel in both directions. A blank or nearly
// blank frame gives a handful of colours.
size_t colourCount(const Image& img) {
    std::set<int> colours;
    for (int y = 0; y < img.height; y += 7)
        for (int x = 0; x < img.width; x += 7) {
            const uint8_t* p = &img.rgba[(size_t(y) * img.width + x) * 4];
            // Keeps the top five bits of each channel, so values 0 to 7 count as one shade and
            // slight noise adds few colours. The three parts pack into 15 bits: (255, 0, 8)
            // becomes 31 * 1024 + 0 + 1 = 31745.
            colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
        }
    return colours.size();
}

// Looks only at the scene's direct children and returns the first match, or null if there is none.
// A layer nested deeper is not found.
template <class T> T* findLayer(Node* scene) {
    for (Node* c : scene->getChildren())
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

// Shares one platform between the tests but gives each a fresh temporary folder, log list and
// recording audio. The tests collect warnings in problems while they run and expect the list to be
// empty at the end.
class MapScreenshots : public ::testing::Test {
protected:
    // One GL context for the whole run: the engine's font cache keeps its pages for the
    // process, so a second context would find them gone.
    static void SetUpTestSuite() {
        platform = new SdlPlatform();
        PlatformConfig cfg;
        cfg.headless = true;
        platform->init(cfg, {});
    }
    static void TearDownTestSuite() {
        delete platform;
        platform = nullptr;
    }
    void SetUp() override {
        // The skip leaves SetUp at once, but TearDown still runs, so it must cope with an empty
        // dir and with nothing installed.
        if (!platform->hasGL()) GTEST_SKIP() << "no offscreen GL context on this machine";
        // The process id keeps test programs running side by side out of each other's folder.
        // Tests within one process reuse the name, so TearDown has to remove it.
        dir = std::filesystem::temp_directory_path() / ("sk_map_shots_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        const char* keep = std::getenv("SK_SHOT_DIR");
        out = keep ? keep : SKARNWELL_SHOT_DIR;
        std::filesystem::create_directories(out);
        // Must come before the managers reload below, so that anything they read or write through
        // the writable path stays in the temporary folder.
        FileUtils::getInstance()->setWritablePath(dir.string() + "/");
        FileUtils::getInstance()->setSearchPaths({SKARNWELL_ASSETS});
        AudioEngine::setInstance(&audio);
        resetLogOnce();
        // The sink captures this fixture, so TearDown has to detach it before the fixture is
        // destroyed.
        setLogSink([this](LogLevel level, const std::string& line) {
            if (level >= LogLevel::Warn) problems.push_back(line);
        });
        TextureCache::getInstance()->setImageDecoder(decodeImageSdl);
        TextureCache::getInstance()->setThreaded(false);
        // TearDown does not destroy these three managers, so without a reload the values set by
        // one test would still be in memory for the next.
        UserDataManager::getInstance()->reload();
        TecDataManager::getInstance()->reload();
        AchieveDataManager::getInstance()->reload();
        // TearDown destroys the skeleton cache, so it is filled again for each test, before a menu
        // is opened.
        GameSkeletonCache::getInstance()->initUISpine();
        GameSkeletonCache::getInstance()->initGuideSkeletonData();
    }
    void TearDown() override {
        Director::destroyInstance();
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
        NotificationCenter::destroyInstance();
        GameSkeletonCache::destoryGameSkeletonCache();
        // The log sink and the audio instance both point into this fixture and are cleared before
        // its members go.
        setLogSink(nullptr);
        AudioEngine::setInstance(nullptr);
        // With an error code, a failed removal does not throw out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    /// Opens a menu scene and steps until its map is up.
    ChooseLevelScene* openMenu() {
        auto* menu = ChooseLevelScene::create();
        Director* d = Director::getInstance();
        // The first menu of a test starts the director; later ones replace the scene that is
        // already running.
        if (d->getRunningScene()) d->replaceScene(menu);
        else d->runWithScene(menu);
        // Stops after 300 frames even if the map never appears, so callers check the layer they
        // look up for null.
        for (int i = 0; i < 300 && !findLayer<ChooseLevelLayer>(menu); ++i) d->step(1);
        return menu;
    }
    // Steps one frame before reading the pixels, so changes made just before the call are in the
    // picture. Each shot therefore also moves animations on by a frame.
    Image shoot(const std::string& name) {
        Director::getInstance()->step(1);
        Image img;
        EXPECT_TRUE(platform->readPixels(img));
        writePng(img, (out / (name + ".png")).string());
        return img;
    }
    std::string report() const {
        std::string s;
        for (const auto& p : problems) s += p + "\n";
        return s;
    }

    static inline SdlPlatform* platform = nullptr;
    RecordingAudio audio;
    std::filesystem::path dir, out;
    std::vector<std::string> problems;
};

} // namespace

TEST_F(MapScreenshots, EveryPageOnEveryDifficultyShowsItsLevels) {
    UserDataManager* user = UserDataManager::getInstance();
    user->setGameOpenHard(3);
    // A different stage of progress on each difficulty, with every rating kind.
    const int passed[4] = {0, 13, 7, 24};
    user->setGuideOver();
    for (int d = 1; d <= 3; ++d) {
        // The difficulty is chosen first because the progress and rating setters below take none
        // and apply to the current one.
        user->setGameCurHard(d);
        user->setCompleteLevel(passed[d]);
        // The ratings cycle through 2, 3, 1 as the level rises, so three passed levels are enough
        // to show each kind.
        for (int l = 1; l <= passed[d]; ++l) user->setLevelRating(l, 1 + l % 3);
    }
    user->saveUserData();
    for (int d = 1; d <= 3; ++d) {
        user->setGameCurHard(d);
        ChooseLevelScene* menu = openMenu();
        ChooseLevelLayer* map = findLayer<ChooseLevelLayer>(menu);
        ASSERT_NE(map, nullptr);
        for (int page = 0; page < 5; ++page) {
            map->getPageView()->setCurrentPageIndex(page);
            Director::getInstance()->step(30);
            // Pages are stored in reverse: index 0 is chapter 5 and index 4 is chapter 1. Page 1
            // is thus chapter 4, with levels 16 to 20.
            const int chapter = 5 - page;
            Image img = shoot("map_d" + std::to_string(d) + "_chapter" + std::to_string(chapter));
            ASSERT_EQ(img.width, 720);
            EXPECT_GT(colourCount(img), 40u) << "chapter " << chapter;
            for (int i = 1; i <= 5; ++i) {
                const int level = 5 * (chapter - 1) + i;
                Node* node = map->getLevelNode(level);
                ASSERT_NE(node, nullptr);
                const Vec2 c = node->getParent()->convertToWorldSpace(node->getPosition());
                // The box reaches 40 to each side of the node, 20 below it and 40 above.
                EXPECT_GT(contrast(img, Rect(c.x - 40, c.y - 20, 80, 60)), 12.0) << "level " << level << " hard " << d;
            }
        }
    }
    // Halfway through a page turn both pages show, the incoming one from its first frame.
    ChooseLevelLayer* map = findLayer<ChooseLevelLayer>(Director::getInstance()->getRunningScene());
    // The map belongs to the last menu opened, on difficulty 3. Going from page 4 to page 3 turns
    // from chapter 1 to chapter 2.
    map->getPageView()->setCurrentPageIndex(4);
    map->getPageView()->scrollToPage(3);
    Image turning = shoot("map_turning_first_frame");
    Director::getInstance()->step(6);
    turning = shoot("map_turning");
    // The bottom edge of the incoming page, which lies above the leaving one during the turn.
    const float seam = map->getPageView()->getPage(3)->convertToWorldSpace(Vec2()).y;
    // These bounds leave room in the picture for both strips, which reach 80 above and 80 below
    // the seam.
    ASSERT_GT(seam, 100);
    ASSERT_LT(seam, 1100);
    EXPECT_GT(contrast(turning, Rect(0, seam + 20, 720, 60)), 6.0) << "the incoming page above the seam";
    EXPECT_GT(contrast(turning, Rect(0, seam - 80, 720, 60)), 6.0) << "the leaving page below it";
    EXPECT_TRUE(problems.empty()) << report();
}

TEST_F(MapScreenshots, MenuFrameAndPickerOnEachDifficulty) {
    UserDataManager* user = UserDataManager::getInstance();
    // A player past the opening tutorial, which would cover the frame.
    user->setCompleteLevel(1);
    user->setGuideOver();
    for (int open = 1; open <= 3; ++open) {
        user->setGameOpenHard(open);
        user->setGameCurHard(open);
        // Only the second round asks for the hard tip, so the frame is drawn both with and without
        // it.
        user->setNeedShowHardTip(open == 2);
        ChooseLevelScene* menu = openMenu();
        ChooseLevelMenuLayer* frame = findLayer<ChooseLevelMenuLayer>(menu);
        ASSERT_NE(frame, nullptr);
        Image img = shoot("menu_open" + std::to_string(open));
        for (int tag : {ChooseLevelMenuLayer::kChallengeBtn, ChooseLevelMenuLayer::kHardBtn}) {
            ui::Button* b = frame->getButton(tag);
            ASSERT_NE(b, nullptr);
            EXPECT_GT(contrast(img, b->getBoundingBox()), 15.0) << tag;
        }
        // Despite its name, this notification opens the layer passed with it.
        NotificationCenter::getInstance()->postNotification("popLayer", ChooseGameHard::create());
        Director::getInstance()->step(20);
        shoot("picker_open" + std::to_string(open) + "_cur" + std::to_string(open));
        NotificationCenter::getInstance()->postNotification("clickBackBtn");
    }
    // The new player's challenge notice.
    user->setGameOpenHard(1);
    user->setGameCurHard(1);
    user->setCompleteLevel(0);
    ChooseLevelScene* menu = openMenu();
    ChooseLevelMenuLayer* frame = findLayer<ChooseLevelMenuLayer>(menu);
    ASSERT_NE(frame, nullptr);
    // Calls the button's handler directly with the end of a touch, so no touch position is
    // involved.
    frame->clickChallengeBtn(frame->getButton(ChooseLevelMenuLayer::kChallengeBtn), ui::TouchEventType::Ended);
    Director::getInstance()->step(30);
    Image img = shoot("challenge_notice");
    EXPECT_GT(contrast(img, Rect(160, 620, 400, 40)), 15.0) << "the notice's text";
    EXPECT_TRUE(problems.empty()) << report();
}
