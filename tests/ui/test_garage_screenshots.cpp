// The garage and shop screens rendered offscreen over the real menu scene with the real
// assets, written as PNGs (build/screenshots/garage/) and checked for what a player would
// see: a real picture, no missing art, and buttons a thumb can hit on the screen.
#include "../app/RecordingAudio.h"

#include "app/ChooseLevelScene.h"
#include "app/GameReset.h"
#include "common/GameInfo.h"
#include "common/Notifications.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"
#include "gamedata/TecDataManager.h"
#include "gamedata/UserDataManager.h"
#include "player/GameSkeletonCache.h"
#include "SdlPlatform.h"
#include "ui/EquNode.h"
#include "ui/EqumentLayer.h"
#include "ui/MoneyShop.h"
#include "ui/PrepareLayer.h"
#include "ui/ShopLayer.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>

using namespace eng;

namespace {

class GarageShot : public ::testing::Test {
protected:
    void SetUp() override {
        saves = std::filesystem::temp_directory_path() / ("sk_garage_shot_" + std::to_string(::getpid()));
        std::filesystem::create_directories(saves);
        std::filesystem::create_directories(SKARNWELL_SHOT_DIR);
        FileUtils::getInstance()->setWritablePath(saves.string() + "/");
        FileUtils::getInstance()->setSearchPaths({SKARNWELL_ASSETS});
        AudioEngine::setInstance(&audio);
        resetLogOnce();
        setLogSink([this](LogLevel level, const std::string& line) {
            if (level >= LogLevel::Warn) problems.push_back(line);
        });
        PlatformConfig cfg;
        cfg.headless = true;
        platform.init(cfg, {});
        if (!platform.hasGL()) GTEST_SKIP() << "no offscreen GL context on this machine";
        resetAllSingletons();
        TextureCache::getInstance()->setImageDecoder(decodeImageSdl);
        TextureCache::getInstance()->setThreaded(false);
        user = UserDataManager::getInstance();
        // A player some way into the story: past the tutorial, a few cars for sale.
        user->setCompleteLevel(4);
        user->setGuideOver();
        user->addDiamond(200 - user->getDiamond());
        user->addMoney(2500 - user->getMoney());
        g_GameInfo.curLevel = 5;
    }
    void TearDown() override {
        releaseAllSingletons();
        setLogSink(nullptr);
        AudioEngine::setInstance(nullptr);
        std::filesystem::remove_all(saves);
    }

    /// The menu scene, loaded, with `layer` pushed on it.
    void show(Layer* layer) {
        ASSERT_NE(layer, nullptr);
        NotificationCenter::getInstance()->postNotification(note::popLayer, layer);
        Director::getInstance()->step(40);
    }
    void openMenu() {
        // The title scene builds the menu skeletons before the menu scene starts.
        GameSkeletonCache::getInstance()->initUISpine();
        Director* d = Director::getInstance();
        d->runWithScene(ChooseLevelScene::create());
        d->step(90); // past the loading cover
    }
    /// Writes the frame and checks it is a real, complete picture.
    void capture(const std::string& name) {
        Image img;
        ASSERT_TRUE(platform.readPixels(img));
        ASSERT_EQ(img.width, 720);
        writePng(img, std::string(SKARNWELL_SHOT_DIR) + "/" + name + ".png");
        std::set<int> colours;
        for (int y = 0; y < img.height; y += 5)
            for (int x = 0; x < img.width; x += 5) {
                const uint8_t* p = &img.rgba[(size_t(y) * img.width + x) * 4];
                colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
            }
        EXPECT_GT(colours.size(), 60u) << name;
        std::string report;
        for (const std::string& p : problems) report += p + "\n";
        EXPECT_EQ(report, "") << name;
    }
    /// A button fully on the screen and at least `minSide` points on its shorter side.
    static void expectThumbTarget(const Node* button, float minSide, const char* what) {
        ASSERT_NE(button, nullptr) << what;
        const Size s = button->getContentSize();
        const Vec2 a = button->convertToWorldSpace(Vec2(0, 0));
        const Vec2 b = button->convertToWorldSpace(Vec2(s.width, s.height));
        const float w = std::abs(b.x - a.x), h = std::abs(b.y - a.y);
        EXPECT_GE(std::min(w, h), minSide) << what << " is " << w << " x " << h;
        EXPECT_GE(std::min(a.x, b.x), 0) << what;
        EXPECT_LE(std::max(a.x, b.x), 720) << what;
        EXPECT_GE(std::min(a.y, b.y), 0) << what;
        EXPECT_LE(std::max(a.y, b.y), 1280) << what;
    }

    SdlPlatform platform;
    RecordingAudio audio;
    std::filesystem::path saves;
    std::vector<std::string> problems;
    UserDataManager* user = nullptr;
};

// Smallest side, in design points, of a control that is pressed on purpose.
constexpr float kThumb = 60;

} // namespace

TEST_F(GarageShot, PrepareScreenOnAnOwnedCar) {
    TecDataManager::getInstance()->unlockTec(2012);
    openMenu();
    PrepareLayer* p = PrepareLayer::create();
    show(p);
    capture("prepare_owned");
    expectThumbTarget(p->getPlayButton(), kThumb, "play");
    expectThumbTarget(p->getRightButton(), kThumb, "right arrow");
    expectThumbTarget(p->getCloseButton(), kThumb, "close");
    for (EquNode* t : p->getEquNodes()) expectThumbTarget(t->getUpgradeButton(), kThumb, "upgrade");
}

TEST_F(GarageShot, PrepareScreenOnACarForSale) {
    openMenu();
    PrepareLayer* p = PrepareLayer::create();
    show(p);
    p->getPageView()->setCurrentPageIndex(2); // 1003, opened by level 4
    p->pageViewEvent();
    Director::getInstance()->step(5);
    capture("prepare_for_sale");
    expectThumbTarget(p->getPlayButton(), kThumb, "buy");
}

TEST_F(GarageShot, PrepareScreenOnALockedCarInAChallenge) {
    g_GameInfo.gameMode = 2;
    openMenu();
    PrepareLayer* p = PrepareLayer::create();
    show(p);
    p->getPageView()->setCurrentPageIndex(6);
    p->pageViewEvent();
    Director::getInstance()->step(5);
    capture("prepare_locked_challenge");
}

TEST_F(GarageShot, EquipmentScreen) {
    TecDataManager* tec = TecDataManager::getInstance();
    tec->checkUnlockTec(1);
    tec->checkUnlockTec(2);
    tec->unlockTec(2009);
    for (int i = 0; i < 10; ++i) tec->upTecLv(2009);
    for (int i = 0; i < 4; ++i) tec->upTecLv(2008);
    openMenu();
    EqumentLayer* e = EqumentLayer::create();
    show(e);
    capture("equipment");
    expectThumbTarget(e->getShopButton(), kThumb, "shop");
    for (EquNode* t : e->getEquNodes())
        if (t->getUpgradeButton()) expectThumbTarget(t->getUpgradeButton(), kThumb, "upgrade");
}

TEST_F(GarageShot, CarShop) {
    user->unlockCar(1002);
    user->setFightCarId(1002);
    openMenu();
    ShopLayer* s = ShopLayer::create();
    show(s);
    capture("car_shop");
    expectThumbTarget(s->getArrow(), kThumb, "arrow");
    for (int i = 0; i < 6; ++i) expectThumbTarget(s->getBuyButton(i), kThumb, "buy");
    s->getPageView()->scrollToPage(1);
    Director::getInstance()->step(40);
    capture("car_shop_page_2");
}

TEST_F(GarageShot, MoneyShop) {
    openMenu();
    MoneyShop* m = MoneyShop::create();
    show(m);
    capture("money_shop");
    for (MoneyNode* o : m->getOffers()) expectThumbTarget(o->getBuyButton(), kThumb, "buy");
}
