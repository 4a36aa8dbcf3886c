// The lottery and the achievements screen drawn offscreen over the real menu scene with the
// real assets, written as PNGs (build/screenshots/meta/) and checked for what a player would
// see: a real picture, no missing art or text, and buttons a thumb can hit.
#include "ScriptedLottery.h"
#include "ShotChecks.h"

#include "SdlPlatform.h"
#include "app/ChooseLevelScene.h"
#include "common/Notifications.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/ui/Button.h"
#include "gamedata/AchieveDataManager.h"
#include "gamedata/GameCalendar.h"
#include "gamedata/UserDataManager.h"
#include "player/GameSkeletonCache.h"
#include "ui/AchievementLayer.h"
#include "ui/LotteryLayer.h"
#include "ui/LotteryRewardLayer.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace eng;

namespace {

// Builds on the shared screenshot fixture and adds a pinned date, a profile past the tutorial, and
// helpers to open a layer and tap on it.
class MetaShot : public MenuShotTest {
  protected:
    void SetUp() override {
        startShots("meta_shot");
        // A skip inside startShots returns only from that function, so SetUp has to ask for itself
        // before going on.
        if (IsSkipped())
            return;
        // Pins the calendar so that the free draw does not depend on the day the test runs.
        // TearDown puts the system clock back.
        GameCalendar::setToday({2025, 6, 14});
        user = UserDataManager::getInstance();
        user->reload();
        user->setCompleteLevel(4);
        user->setGuideOver();
    }
    void TearDown() override {
        GameCalendar::useSystemClock();
        Director::destroyInstance();
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
        NotificationCenter::destroyInstance();
        GameSkeletonCache::destoryGameSkeletonCache();
        stopShots();
    }

    void openMenu() {
        // Filled here because TearDown destroys the cache after each test; the scene is created
        // after it.
        GameSkeletonCache::getInstance()->initUISpine();
        Director* d = Director::getInstance();
        d->runWithScene(ChooseLevelScene::create());
        d->step(90); // past the loading cover
    }
    void show(Layer* layer) {
        // A failed assertion leaves only this helper; the calling test carries on.
        ASSERT_NE(layer, nullptr);
        NotificationCenter::getInstance()->postNotification(note::popLayer, layer);
        Director::getInstance()->step(2);
    }
    // Presses and releases at the node's world position with a frame after each, so the button is
    // updated while held. The point is worked out once, so a node that moves meanwhile does not
    // shift the release.
    void tapOn(Node* n) {
        ASSERT_NE(n, nullptr);
        const Vec2 p = n->getParent()->convertToWorldSpace(n->getPosition());
        EventDispatcher* e = Director::getInstance()->getEventDispatcher();
        e->dispatchTouchBegan(1, p);
        Director::getInstance()->step(1);
        e->dispatchTouchEnded(1, p);
        Director::getInstance()->step(1);
    }
    /// Writes the next frame and checks it is a real, complete picture.
    void capture(const std::string& name) {
        // Draws changes made since the last step before the base class takes the picture.
        Director::getInstance()->step(1);
        MenuShotTest::capture(name);
    }

    UserDataManager* user = nullptr;
};

using shot::expectThumbTarget;
using shot::kThumb;

} // namespace

TEST_F(MetaShot, LotteryFreeDrawSpinAndPrize) {
    openMenu();
    auto* l = ScriptedLottery::create();
    // The first draw, free on a new day, lands on position 8 and the second, paid one on 10.
    l->next = {8, 10};
    show(l);
    capture("lottery_free");
    expectThumbTarget(l->getDrawButton(), kThumb, "draw");
    tapOn(l->getDrawButton());
    // 150 frames are 2.5 s at 60 frames a second, well inside a spin of at least 5 s.
    Director::getInstance()->step(150);
    ASSERT_TRUE(l->isSpinning());
    capture("lottery_mid_spin");
    while (l->isSpinning())
        Director::getInstance()->step(1);
    Director::getInstance()->step(40);
    ASSERT_NE(dynamic_cast<LotteryRewardLayer*>(
                  static_cast<ChooseLevelScene*>(Director::getInstance()->getRunningScene())
                      ->getLayerStack()
                      .back()),
              nullptr);
    capture("lottery_prize_coins");
    // Lets the pop-up close by its own timer. The next tap is meant for the wheel's draw button
    // and needs it gone.
    Director::getInstance()->step(150);
    capture("lottery_after_prize");
    // A paid draw onto diamonds.
    tapOn(l->getDrawButton());
    while (l->isSpinning())
        Director::getInstance()->step(1);
    Director::getInstance()->step(40);
    capture("lottery_prize_diamonds");
}

TEST_F(MetaShot, AchievementsClaimablePartialAndFinished) {
    AchieveDataManager* ach = AchieveDataManager::getInstance();
    ach->reload();
    // Achievements are numbered from 1 here, while the screen's rows and claim buttons count from
    // 0: achievement 5 is row 4.
    ach->setAchieveNum(1, 4);  // claimable
    ach->setAchieveNum(2, 37); // partial: 37 of 50
    for (int i = 0; i < 9; ++i)
        ach->addAchieveLv(3); // finished
    ach->setAchieveNum(3, 60);
    for (int i = 0; i < 3; ++i)
        ach->addAchieveLv(4); // step 4, partial
    ach->setAchieveNum(4, 6);
    ach->setAchieveNum(5, 1200); // claimable
    ach->saveAchieveData();
    openMenu();
    AchievementLayer* a = AchievementLayer::create();
    show(a);
    capture("achievements");
    // Row 2 is left out because it is achievement 3, finished above.
    for (int i : {0, 1, 3, 4})
        expectThumbTarget(a->getClaimButton(i), kThumb, "claim");
    // The ninth step of the last row: its reward burst over the finished look.
    for (int i = 0; i < 8; ++i)
        ach->addAchieveLv(5);
    ach->setAchieveNum(5, 25000);
    // The progress changed behind the open screen, so the row is refreshed before its button is
    // tapped.
    a->updateAchieveNode(4);
    tapOn(a->getClaimButton(4));
    // Twelve frames catch the reward burst while it is still playing; the 90 further down let it
    // end.
    Director::getInstance()->step(12);
    capture("achievements_last_claim");
    Director::getInstance()->step(90);
    capture("achievements_finished_row");
    // The manager outlives the test, so changes held only in memory are dropped here.
    ach->reload();
}
