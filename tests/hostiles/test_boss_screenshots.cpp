// Every boss and little boss drawn offscreen in a real battle scene with the real assets:
// entering, attacking, with broken weapons and exploding. The pictures stay in
// build/screenshots/bosses/ to be looked at; each is checked to be a full picture drawn
// without a missing asset. Skips cleanly where no GL context can be made.
#include "../app/RecordingAudio.h"

#include "app/FightScene.h"
#include "app/GameReset.h"
#include "battle/FightLayer.h"
#include "common/GameInfo.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"
#include "gamedata/TecDataManager.h"
#include "gamedata/UserDataManager.h"
#include "hostiles/Boss.h"
#include "hostiles/BossFactory.h"
#include "hostiles/LittleBoss.h"
#include "player/GameSkeletonCache.h"
#include "player/RoleCar.h"
#include "SdlPlatform.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <unistd.h>

using namespace eng;

namespace {

// Fixture that takes a boss id as its parameter. SetUp builds a real battle through the Director,
// the tests move it on with step(), and capture() both saves a picture and judges it. The log sink
// fills problems from SetUp onwards, so warnings from building the scene count too.
class BossShot : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes running side by side out of each other's
        // saves.
        saves = std::filesystem::temp_directory_path() / ("sk_boss_shot_" + std::to_string(::getpid()));
        std::filesystem::create_directories(saves);
        std::filesystem::create_directories(SKARNWELL_SHOT_DIR);
        FileUtils::getInstance()->setWritablePath(saves.string() + "/");
        FileUtils::getInstance()->setSearchPaths({SKARNWELL_ASSETS});
        AudioEngine::setInstance(&audio);
        // The sink captures this, so TearDown has to take it away before the fixture is destroyed.
        setLogSink([this](LogLevel level, const std::string& line) {
            if (level >= LogLevel::Warn) problems.push_back(line);
        });
        PlatformConfig cfg;
        cfg.headless = true;
        platform.init(cfg, {});
        // A skip here leaves SetUp at once, but gtest still calls TearDown, which therefore must
        // not touch fight: it is still null.
        if (!platform.hasGL()) GTEST_SKIP() << "no offscreen GL context on this machine";
        resetAllSingletons();
        TextureCache::getInstance()->setImageDecoder(decodeImageSdl);
        TextureCache::getInstance()->setThreaded(false);
        // The title scene loads these before any battle.
        GameSkeletonCache::getInstance()->initSkeletonData();
        GameSkeletonCache::getInstance()->initBossSkeletonData();
        UserDataManager::getInstance()->setCompleteLevel(24);
        UserDataManager::getInstance()->setGuideOver();
        g_GameInfo.curLevel = 25;
        g_GameInfo.gameMode = 1;
        Director* d = Director::getInstance();
        auto* scene = FightScene::create();
        d->runWithScene(scene);
        // The battle is built over several updates; the cap of 600 turns a scene that never gets
        // ready into a failure instead of a hang.
        for (int i = 0; i < 600 && !scene->isBattleBuilt(); ++i) d->update();
        ASSERT_TRUE(scene->isBattleBuilt());
        fight = FightLayer::getInstance();
        fight->getRole()->setInvulnerable(true);
        fight->getRole()->setPosition(300, 200);
        fight->hideStartTip();
        g_GameInfo.moveSpeed = 600;
    }
    void TearDown() override {
        releaseAllSingletons();
        setLogSink(nullptr);
        AudioEngine::setInstance(nullptr);
        std::filesystem::remove_all(saves);
    }
    /// Game time without drawing: only the captured frames are drawn.
    void step(float seconds) {
        // The added half rounds to the nearest frame, so 0.45 s gives 27 updates and step(1.f /
        // 60) exactly one, whatever the float error.
        for (int i = int(seconds * 60.f + 0.5f); i > 0; --i) Director::getInstance()->update();
    }
    /// Writes the frame and checks it is a real, complete picture.
    void capture(const std::string& name) {
        Director::getInstance()->tick();
        Image img;
        // A failed ASSERT returns from capture() only; the calling test carries on.
        ASSERT_TRUE(platform.readPixels(img));
        writePng(img, std::string(SKARNWELL_SHOT_DIR) + "/" + name + ".png");
        std::set<int> colours;
        for (int y = 0; y < img.height; y += 5)
            for (int x = 0; x < img.width; x += 5) {
                const uint8_t* p = &img.rgba[(size_t(y) * img.width + x) * 4];
                // Five bits per channel, packed into one int: 200 and 207 both become 25, so faint
                // shading does not pass for variety. A blank or nearly flat picture stays below
                // the 60 distinct colours wanted.
                colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
            }
        EXPECT_GT(colours.size(), 60u) << name;
        std::string report;
        // The list is not emptied between captures, so one warning fails this picture and every
        // later one of the same test.
        for (const std::string& p : problems) report += p + "\n";
        EXPECT_EQ(report, "") << name;
    }

    SdlPlatform platform;
    RecordingAudio audio;
    std::filesystem::path saves;
    std::vector<std::string> problems;
    FightLayer* fight = nullptr;
};

// Two empty suites, so that each can be instantiated with its own ids.
class BossShots : public BossShot {};
class LittleBossShots : public BossShot {};

TEST_P(BossShots, EnteringAttackingBrokenAndExploding) {
    const int id = GetParam();
    const std::string name = "boss_" + std::to_string(id);
    Boss* b = BossFactory::createBoss(id, fight);
    ASSERT_NE(b, nullptr);
    b->setPosition(360, 1480);
    fight->addBoss(b);
    b->move();
    step(0.7f);
    capture(name + "_entering");
    for (int i = 0; i < 300 && !b->isFighting(); ++i) step(1.f / 60);
    b->unscheduleUpdate(); // the shots below choose the attacks
    // Each attack a little way in: beams are charged after 2 s.
    for (int skill = 1; skill <= 5; ++skill) {
        b->startSkill(skill);
        b->unscheduleUpdate();
        // The flame of 5001 lasts about 2 s while the boss is healthy, so at 2.3 s it would
        // already be out.
        step(skill == 4 && id == 5001 ? 1.0f : 2.3f);
        capture(name + "_skill" + std::to_string(skill));
        step(3.0f);
        b->unscheduleUpdate();
    }
    // Every weapon but the main one broken.
    bool killed = false;
    // Weapon 1 is the main gun and is left for the killing hit. Part rects are relative to the
    // boss: a centre of (50, -20) on a boss at (360, 900) puts the 2 by 2 bullet at (409, 879).
    for (int w = 2; w <= b->getWeaponCount(); ++w) {
        const Rect& r = b->getPartRect(w);
        const Vec2 c = b->getPosition() + Vec2(r.getMidX(), r.getMidY());
        b->checkBulletHitBoss(Rect(c.x - 1, c.y - 1, 2, 2), b->getPartHp(w), killed);
    }
    step(0.2f);
    capture(name + "_broken");
    const Rect& r = b->getPartRect(1);
    const Vec2 c = b->getPosition() + Vec2(r.getMidX(), r.getMidY());
    // Damage far beyond the main gun's own health carries over to the boss and kills it. Don't use
    // b once the explosion has run: the fight lets go of the boss.
    b->checkBulletHitBoss(Rect(c.x - 1, c.y - 1, 2, 2), 1000000, killed);
    EXPECT_TRUE(killed);
    step(0.2f);
    capture(name + "_dying");
    step(1.0f);
    EXPECT_EQ(fight->getBoss(), nullptr);
    capture(name + "_loot");
}

INSTANTIATE_TEST_SUITE_P(Bosses, BossShots, ::testing::Values(5001, 5002, 5003, 5004, 5005));

TEST_P(LittleBossShots, EnteringAttackingAndExploding) {
    const int id = GetParam();
    const std::string name = "littleboss_" + std::to_string(id);
    LittleBoss* b = BossFactory::createLittleBoss(id, fight);
    ASSERT_NE(b, nullptr);
    b->setPosition(360, 1480);
    fight->addLittleBoss(b);
    b->move();
    step(0.7f);
    capture(name + "_entering");
    for (int i = 0; i < 300 && !b->isFighting(); ++i) step(1.f / 60);
    for (int skill = 1; skill <= 3; ++skill) {
        b->startSkill(skill);
        b->stopCountSkillTime();
        step(skill == 3 ? 0.8f : 0.45f);
        capture(name + "_skill" + std::to_string(skill));
        step(3.0f);
        b->stopCountSkillTime();
    }
    // Damage equal to the health left kills in one hit.
    b->beHit(b->getHp());
    step(0.2f);
    capture(name + "_dying");
}

INSTANTIATE_TEST_SUITE_P(LittleBosses, LittleBossShots, ::testing::Values(4001, 4002, 4003, 4004, 4005));

} // namespace
