// Renders the header, the tips, the unlock dialog and the settings offscreen and checks what a
// player would see: every picture found, and text and buttons standing out from the panel.
// SK_SHOT_DIR keeps the pictures for a look; otherwise they go to a temporary folder.
#include "../app/RecordingAudio.h"

#include "app/ChooseLevelScene.h"
#include "app/LayerStackScene.h"
#include "common/Notifications.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "gamedata/UserDataManager.h"
#include "SdlPlatform.h"
#include "ui/CommonLayer.h"
#include "ui/SettingLayer.h"
#include "ui/TipLayer.h"
#include "ui/UnlockTipLayer.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

using namespace eng;

namespace {

// A bare layer stack for the dialogs to open on, without the map or its loading.
class ShotScene : public LayerStackScene {
public:
    static ShotScene* create() { return createWithInit<ShotScene>(); }
    bool init() override {
        if (!LayerStackScene::init()) return false;
        // Layers arrive through note::popLayer, so the scene must be listening before a test shows
        // one.
        registerNotification();
        // Something busy under the dialogs, as the level map would be.
        for (int i = 0; i < 8; ++i) {
            // Eight bands of 160 cover 720x1280. Red runs from 40 to 180 and green from 90 to 160,
            // so the background differs from band to band.
            auto* band = LayerColor::create(Color4B{uint8_t(40 + 20 * i), uint8_t(90 + 10 * i), 60, 255}, 720, 160);
            band->setPosition(Vec2(0, 160.0f * i));
            addChild(band);
        }
        return true;
    }
    void loadingOver(Ref*) override {}
};

// Mean distance of the pixels from the region's average colour, summed over red, green and blue. A
// flat region gives 0, and the limit of 12 used by the tests is an average of 4 levels per
// channel.
double contrast(const Image& img, const Node* n) {
    const Rect b = n->getBoundingBox();
    // The bounding box is in the parent's space, so the parent converts it.
    const Vec2 lo = n->getParent()->convertToWorldSpace(Vec2(b.getMinX(), b.getMinY()));
    const Vec2 hi = n->getParent()->convertToWorldSpace(Vec2(b.getMaxX(), b.getMaxY()));
    const int x0 = std::max(0, int(lo.x)), x1 = std::min(img.width, int(hi.x));
    // World y points up while image rows run down: in a picture 1280 high, a node from y 100 to
    // 200 covers rows 1080 to 1180. Nothing is scaled, so one world unit must be one pixel.
    const int y0 = std::max(0, img.height - int(hi.y)), y1 = std::min(img.height, img.height - int(lo.y));
    // A node off the screen or without size scores 0 and fails the limit; this also keeps the
    // division by `count` from seeing zero.
    if (x1 <= x0 || y1 <= y0) return 0;
    double mean[3] = {0, 0, 0};
    int count = 0;
    auto px = [&](int x, int y) { return &img.rgba[(size_t(y) * img.width + x) * 4]; };
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++count)
            for (int c = 0; c < 3; ++c) mean[c] += px(x, y)[c];
    // The averages must be complete before the second pass measures against them.
    for (double& m : mean) m /= count;
    double dev = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            for (int c = 0; c < 3; ++c) dev += std::abs(px(x, y)[c] - mean[c]);
    return dev / count;
}

class UiShot : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's saves.
        saves = std::filesystem::temp_directory_path() / ("sk_uishot_" + std::to_string(::getpid()));
        std::filesystem::create_directories(saves);
        const char* keep = std::getenv("SK_SHOT_DIR");
        out = keep ? std::filesystem::path(keep) : saves;
        std::filesystem::create_directories(out);
        FileUtils::getInstance()->setWritablePath(saves.string() + "/");
        FileUtils::getInstance()->setSearchPaths({SKARNWELL_ASSETS});
        AudioEngine::setInstance(&audio);
        // Keeps every log line, so shoot() can look for reports of missing pictures.
        setLogSink([this](LogLevel, const std::string& l) { log.push_back(l); });
        PlatformConfig cfg;
        cfg.headless = true;
        platform.init(cfg, {});
        // GoogleTest still runs TearDown() after a skip here, so the teardown has to cope with a
        // setup that stopped at this point.
        if (!platform.hasGL()) GTEST_SKIP() << "no offscreen GL context on this machine";
        TextureCache::getInstance()->setImageDecoder(decodeImageSdl);
        // Textures load on the calling thread, so a picture cannot be taken while one is still on
        // its way.
        TextureCache::getInstance()->setThreaded(false);
        // Must follow setWritablePath(), so that the user data comes from this test's own folder.
        UserDataManager::getInstance()->reload();
        ChooseLevelScene::addRes();
        Director::getInstance()->runWithScene(ShotScene::create());
        Director::getInstance()->step(1);
    }
    void TearDown() override {
        // The director goes first, while the caches its scene draws from still exist. The log sink
        // and audio engine are then unhooked because both point into this fixture.
        Director::destroyInstance();
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
        NotificationCenter::destroyInstance();
        setLogSink(nullptr);
        AudioEngine::setInstance(nullptr);
        // Without SK_SHOT_DIR the pictures are in this folder too and go with it.
        std::filesystem::remove_all(saves);
    }
    // Saves the picture before checking the log, so a failing run still leaves it in SK_SHOT_DIR.
    // The whole log is searched, which includes lines from SetUp().
    Image shoot(const std::string& name) {
        Director::getInstance()->step(2);
        Image img;
        EXPECT_TRUE(platform.readPixels(img));
        writePng(img, (out / (name + ".png")).string());
        for (const std::string& l : log) EXPECT_EQ(l.find("missing"), std::string::npos) << name << ": " << l;
        return img;
    }
    // Despite its name, this puts a layer on the screen, by way of the scene's notification.
    void pop(Layer* l) { NotificationCenter::getInstance()->postNotification(note::popLayer, l); }

    SdlPlatform platform;
    RecordingAudio audio;
    std::filesystem::path saves, out;
    std::vector<std::string> log;
};

} // namespace

TEST_F(UiShot, Header) {
    UserDataManager* user = UserDataManager::getInstance();
    // addDiamond() takes a difference, so subtracting the present amount lands on exactly 1234567,
    // a long number for the label.
    user->addDiamond(1234567 - user->getDiamond());
    user->addMoney(98765 - user->getMoney());
    Layer* screen = Layer::create();
    CommonLayer* header = CommonLayer::create();
    header->setTitleName("choose_level_layer/lottery_title.png");
    screen->addChild(header);
    pop(screen);
    // Sent once the header is up, so that its description text has something to show when it is
    // measured below.
    NotificationCenter::getInstance()->postNotification(note::showEquDes, BoxedInt::create(2003));
    Image img = shoot("header");
    for (Node* n : {static_cast<Node*>(header->getBackButton()), static_cast<Node*>(header->getSettingButton()),
                    static_cast<Node*>(header->getMoneyLabel()), static_cast<Node*>(header->getDiamondLabel()),
                    static_cast<Node*>(header->getTitle()), static_cast<Node*>(header->getDesText())})
        EXPECT_GT(contrast(img, n), 12.0) << n->getName();
}

TEST_F(UiShot, Tips) {
    UserDataManager* user = UserDataManager::getInstance();
    TipLayer* tip = TipLayer::create();
    tip->setTipString(user->getStringTextByKey("tip_str_[6]"));
    pop(tip);
    Image img = shoot("tip");
    EXPECT_GT(contrast(img, tip->getTipText()), 12.0);
    EXPECT_GT(contrast(img, tip->getOkButton()), 12.0);
    // Closes the first tip so that the next picture shows the second one alone.
    NotificationCenter::getInstance()->postNotification(note::clickBackBtn);

    tip = TipLayer::create();
    tip->setTipString(user->getStringTextByKey("tip_str_[5]"));
    tip->showMoneyShopBtn();
    pop(tip);
    img = shoot("tip_money_shop");
    EXPECT_GT(contrast(img, tip->getOkButton()), 12.0);
    EXPECT_GT(contrast(img, tip->getMoneyShopButton()), 12.0);
}

TEST_F(UiShot, UnlockDialog) {
    UnlockTipLayer* dlg = UnlockTipLayer::create();
    // The id is set before the dialog is shown, so its text and price are there for the picture.
    dlg->setUnlockId(2004);
    pop(dlg);
    Image img = shoot("unlock_tip");
    EXPECT_GT(contrast(img, dlg->getTipText()), 12.0);
    EXPECT_GT(contrast(img, dlg->getPriceLabel()), 12.0);
    EXPECT_GT(contrast(img, dlg->getCloseButton()), 12.0);
}

TEST_F(UiShot, Settings) {
    // Both settings are changed before the layer is created, so that it is built from them.
    UserDataManager::getInstance()->setMusicOn(false);
    UserDataManager::getInstance()->setMoveRatio(1.1f);
    SettingLayer* s = SettingLayer::create();
    pop(s);
    Image img = shoot("settings");
    for (Node* n : {static_cast<Node*>(s->getSoundKnob()), static_cast<Node*>(s->getMusicKnob()),
                    static_cast<Node*>(s->getBackButton()), static_cast<Node*>(s->getMarker())})
        EXPECT_GT(contrast(img, n), 12.0) << n->getName();
}
