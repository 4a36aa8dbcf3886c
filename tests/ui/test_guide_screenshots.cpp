// The tutorial's steps and the reveal of a new level drawn offscreen with the real assets, left
// in build/screenshots/guide/ to be looked at, and checked for what a player would see: the
// screen dimmed around the speaker, spotlight holes that show what lies beneath brightly, the
// reveal's path half drawn with its arrow on top. Skips cleanly where no GL context can be made.
#include "../app/RecordingAudio.h"

#include "app/ChooseLevelScene.h"
#include "app/FightScene.h"
#include "app/GameReset.h"
#include "app/HomeScene.h"
#include "battle/FightLayer.h"
#include "common/GameInfo.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "gamedata/UserDataManager.h"
#include "SdlPlatform.h"
#include "ui/ChooseLevelLayer.h"
#include "ui/GuideLayer.h"
#include "ui/OpenNewLevel.h"
#include "ui/PrepareLayer.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace eng;

namespace {

template <class T> T* findChild(Node* parent) {
    if (!parent) return nullptr;
    for (Node* c : parent->getChildren())
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

class GuideShot : public ::testing::Test {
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
        saves = std::filesystem::temp_directory_path() / ("sk_guide_shot_" + std::to_string(::getpid()));
        std::filesystem::create_directories(saves);
        std::filesystem::create_directories(SKARNWELL_SHOT_DIR);
        FileUtils::getInstance()->setWritablePath(saves.string() + "/");
        FileUtils::getInstance()->setSearchPaths({SKARNWELL_ASSETS});
        AudioEngine::setInstance(&audio);
        resetLogOnce();
        setLogSink([this](LogLevel level, const std::string& line) {
            if (level >= LogLevel::Warn) problems.push_back(line);
        });
        if (!platform->hasGL()) GTEST_SKIP() << "no offscreen GL context on this machine";
        resetAllSingletons();
        TextureCache::getInstance()->setImageDecoder(decodeImageSdl);
        TextureCache::getInstance()->setThreaded(false);
        user = UserDataManager::getInstance();
        HomeScene::preloadShared();
    }
    void TearDown() override {
        releaseAllSingletons();
        setLogSink(nullptr);
        AudioEngine::setInstance(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(saves, ec);
    }
    Director* director() { return Director::getInstance(); }
    ChooseLevelScene* openMenu() {
        auto* menu = ChooseLevelScene::create();
        if (director()->getRunningScene()) director()->replaceScene(menu);
        else director()->runWithScene(menu);
        for (int i = 0; i < 300 && !findChild<ChooseLevelLayer>(menu); ++i) director()->step(1);
        return menu;
    }
    void tap(Vec2 p) {
        director()->getEventDispatcher()->dispatchTouchBegan(1, p);
        director()->step(1);
        director()->getEventDispatcher()->dispatchTouchEnded(1, p);
        director()->step(1);
    }
    bool waitReady(GuideLayer* g) {
        for (int i = 0; i < 600 && !g->isReady(); ++i) director()->step(1);
        return g->isReady();
    }
    /// Draws a frame, writes it and checks it holds a real picture with nothing missing.
    Image capture(const std::string& name) {
        director()->step(1);
        Image img;
        EXPECT_TRUE(platform->readPixels(img));
        EXPECT_EQ(img.width, 720);
        writePng(img, std::string(SKARNWELL_SHOT_DIR) + "/" + name + ".png");
        std::string report;
        for (const std::string& p : problems) report += p + "\n";
        EXPECT_EQ(report, "") << name;
        return img;
    }
    /// Mean brightness (0-255) of the design-space square of side 2 r around `c`.
    static double brightness(const Image& img, Vec2 c, int r) {
        double sum = 0;
        int n = 0;
        for (int y = int(c.y) - r; y <= int(c.y) + r; ++y)
            for (int x = int(c.x) - r; x <= int(c.x) + r; ++x) {
                if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
                const uint8_t* p = &img.rgba[(size_t(img.height - 1 - y) * img.width + x) * 4];
                sum += (p[0] + p[1] + p[2]) / 3.0;
                ++n;
            }
        return n ? sum / n : 0;
    }
    static const uint8_t* pixel(const Image& img, Vec2 at) {
        return &img.rgba[(size_t(img.height - 1 - int(at.y)) * img.width + int(at.x)) * 4];
    }

    static inline SdlPlatform* platform = nullptr;
    RecordingAudio audio;
    std::filesystem::path saves;
    std::vector<std::string> problems;
    UserDataManager* user = nullptr;
};

} // namespace

TEST_F(GuideShot, EachTutorialStepWithItsSpotlight) {
    // The opening tutorial over a new player's map: the screen dimmed, the speech box bright.
    ChooseLevelScene* menu = openMenu();
    GuideLayer* g = findChild<GuideLayer>(menu);
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(waitReady(g));
    Image open = capture("open_guide_line1");
    const double dim = brightness(open, Vec2(600, 250), 30);
    EXPECT_LT(dim, 80) << "the map beneath is dimmed";
    EXPECT_GT(brightness(open, Vec2(430, 760), 20), 150) << "the speech box stands out";

    // The map tutorial after the first win: its line, then the spotlight on level 2.
    user->setCompleteLevel(1);
    user->setLevelRating(1, 3);
    user->saveUserData();
    menu = openMenu();
    g = findChild<GuideLayer>(menu);
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(waitReady(g));
    capture("map_guide_line9");
    tap(Vec2(600, 1000));
    director()->step(40);
    Image hole = capture("map_guide_spotlight");
    EXPECT_GT(brightness(hole, Vec2(360, 367), 25), 2.0 * brightness(hole, Vec2(200, 367), 25))
        << "level 2 shows through the hole, the rest stays dim";

    // The upgrade tutorial on the prepare screen of level 2.
    tap(Vec2(360, 367));
    director()->step(30);
    auto* stack = dynamic_cast<LayerStackScene*>(director()->getRunningScene());
    ASSERT_NE(stack, nullptr);
    ASSERT_FALSE(stack->getLayerStack().empty());
    auto* prepare = dynamic_cast<PrepareLayer*>(stack->getLayerStack().back());
    ASSERT_NE(prepare, nullptr);
    g = findChild<GuideLayer>(prepare);
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(waitReady(g));
    capture("up_guide_line10");
    tap(Vec2(600, 1000));
    ASSERT_TRUE(waitReady(g));
    capture("up_guide_line11");
    tap(Vec2(600, 1000));
    director()->step(40);
    Image tile = capture("up_guide_spotlight_tile");
    EXPECT_GT(brightness(tile, Vec2(168, 500), 30), 1.5 * brightness(tile, Vec2(361, 500), 30))
        << "the armour tile is lit, its neighbour is not";
    tap(Vec2(168, 380));
    director()->step(40);
    Image play = capture("up_guide_spotlight_play");
    EXPECT_GT(brightness(play, Vec2(360, 284), 30), 1.5 * brightness(play, Vec2(168, 500), 30))
        << "the play button is lit, the tile is dim again";

    // The boss tutorial over a battle.
    tap(Vec2(360, 284));
    FightScene* fight = nullptr;
    for (int i = 0; i < 600; ++i) {
        fight = dynamic_cast<FightScene*>(director()->getRunningScene());
        if (fight && fight->isBattleBuilt()) break;
        director()->step(1);
    }
    ASSERT_TRUE(fight && fight->isBattleBuilt());
    director()->step(30);
    FightLayer::getInstance()->showBossGuide();
    g = findChild<GuideLayer>(fight);
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(waitReady(g));
    Image boss = capture("boss_guide_line4");
    EXPECT_GT(brightness(boss, Vec2(430, 760), 20), 150) << "the speech box over the battle";
}

TEST_F(GuideShot, TheRevealHalfWayWithItsArrowOnTop) {
    user->setCompleteLevel(1);
    user->setLevelRating(1, 3);
    user->setOpenNewLevel(true);
    user->setGuideOver();
    user->saveUserData();
    g_GameInfo.isNewComplete = true;
    ChooseLevelScene* menu = openMenu();
    ChooseLevelLayer* map = findChild<ChooseLevelLayer>(menu);
    ASSERT_NE(map, nullptr);
    Node* path = map->getChapterNode(0)->getChildByTag(11);
    ASSERT_NE(path, nullptr);
    auto* reveal = dynamic_cast<OpenNewLevel*>(path->getChildByTag(ChooseLevelLayer::kRevealTag));
    ASSERT_NE(reveal, nullptr);
    while (reveal->getFrames() < 110) director()->step(1);
    Image half = capture("reveal_half_way");
    // Drawn: the upward stretch; not yet: the end of the rightward one (what shows there is the
    // unlit path, paler).
    auto onScreen = [&](Vec2 local) { return reveal->convertToWorldSpace(local); };
    const uint8_t* drawn = pixel(half, onScreen(Vec2(-88, 0)));
    EXPECT_GT(drawn[0], 180);
    EXPECT_GT(drawn[1], 150);
    EXPECT_LT(drawn[2], 120) << "the lit path is yellow";
    const uint8_t* ahead = pixel(half, onScreen(Vec2(80, 72)));
    EXPECT_FALSE(ahead[0] > 180 && ahead[1] > 150 && ahead[2] < 120) << "the path ahead is not lit yet";
    // The arrow's middle shows the arrow's own warm colour: nothing is drawn over it.
    ASSERT_NE(reveal->getArrow(), nullptr);
    const Vec2 tip = reveal->getArrow()->convertToWorldSpace(Vec2(40, 22));
    const uint8_t* arrow = pixel(half, tip);
    EXPECT_GT(arrow[0], 170) << "the arrow at " << tip.x << "," << tip.y;
    EXPECT_GT(arrow[1], 120);

    while (!reveal->isOver()) director()->step(1);
    Image done = capture("reveal_done");
    const uint8_t* end = pixel(done, onScreen(Vec2(80, 72)));
    EXPECT_TRUE(end[0] > 180 && end[1] > 150 && end[2] < 120) << "the whole path is lit at the end";
}
