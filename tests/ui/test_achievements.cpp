// The achievements screen in the real menu scene, opened from the level menu: rows by state,
// one step paid per claim, the pause that stops a double touch paying twice, the finished look
// after the ninth claim, and the level menu's marker following what is claimable.
#include "MapFixture.h"

#include "common/Notifications.h"
#include "engine/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/LabelTTF.h"
#include "engine/ui/Text.h"
#include "gamedata/AchieveDataManager.h"
#include "gamedata/GameMath.h"
#include "ui/AchievementLayer.h"
#include "ui/CommonLayer.h"

using namespace eng;

namespace {

// Frames the tests count as one second: kFps / 2 steps 30 frames, 2 * kFps steps 120.
constexpr int kFps = 60;

// Works on the real menu scene: tests set achievements through the data manager first, then open
// the screen by touch, so its rows are built from those values. Achievement numbers run from 1 and
// row indexes from 0, so row 3 belongs to achievement 4.
class AchievementTest : public MapSceneTest {
  protected:
    void SetUp() override {
        MapSceneTest::SetUp();
        passTutorial();
        // The rewards the screen is checked against, whatever the shipped table is tuned to.
        writeAsset("data/achieve_reward.csv",
                   csv({"achievement,step_1,step_2,step_3,step_4,step_5,step_6,step_7,step_8,step_9",
                        "1,100|2,200|3,300|5,500|8,800|10,1200|12,1600|15,2500|20,4000|30",
                        "2,100|2,200|3,300|5,500|8,800|10,1200|12,1600|15,2500|20,4000|30",
                        "3,100|2,200|3,300|5,500|8,800|10,1200|12,1600|15,2500|20,4000|30",
                        "4,150|3,250|5,400|8,600|10,900|12,1300|15,1800|18,2800|25,4500|40",
                        "5,100|2,200|3,300|5,500|8,800|10,1200|12,1600|15,2500|20,4000|30"}));
        ach = AchieveDataManager::getInstance();
        // Has to follow the file written above, so that the rewards come from it. A cell such as
        // 100|2 pays 100 coins and 2 diamonds.
        ach->initAchieveRewardInfo();
    }

    // Null when the stack is empty or its top is some other layer, which is how a test sees that
    // the screen has closed. The menu must be open already, because `menu` is dereferenced
    // unchecked.
    AchievementLayer* screen() const {
        const auto& stack = menu->getLayerStack();
        return stack.empty() ? nullptr : dynamic_cast<AchievementLayer*>(stack.back());
    }
    /// The menu (when not open yet), then the screen through the level menu's button.
    AchievementLayer* openFromMenu() {
        // An open menu is kept, since openMenu would replace the scene and with it the `frame` a
        // test may already have looked at.
        if (!menu || !frame)
            openMenu();
        // A missing or hidden button gives null instead of a touch, so callers assert on the
        // result before using the screen.
        ui::Button* b = frame ? frame->getButton(ChooseLevelMenuLayer::kAchieveBtn) : nullptr;
        if (!b || !b->isVisible())
            return nullptr;
        tap(onScreen(b));
        return screen();
    }
    void closeWithHeaderBack(AchievementLayer* s) { tap(onScreen(s->getHeader()->getBackButton())); }
    /// Achievement n at step `step` with counter `count`, saved.
    void setAchievement(int n, int step, int count) {
        // Steps only go up here: asking for one below the present step leaves the step as it is
        // and changes only the counter. From a fresh profile, step 9 takes nine calls and means
        // that every step is paid.
        while (ach->getAchieveLv(n) < step)
            ach->addAchieveLv(n);
        ach->setAchieveNum(n, count);
        ach->saveAchieveData();
    }
    // Goes through a real touch, so a disabled button or the pause can refuse it. The row must
    // still have its button: a finished row returns null, which onScreen would dereference.
    void claim(AchievementLayer* s, int index) { tap(onScreen(s->getClaimButton(index))); }
    // Null when the row is null, has no child with the tag, or the child is of another type.
    template <class T> static T* at(Node* row, int tag) {
        return row ? dynamic_cast<T*>(row->getChildByTag(tag)) : nullptr;
    }
    static std::string text(Node* row, int tag) {
        if (auto* t = at<ui::Text>(row, tag))
            return t->getString();
        if (auto* b = at<ui::TextBMFont>(row, tag))
            return b->getString();
        return "<none>";
    }
    // Exactly four children are allowed, so a leftover button, description or reward burst makes
    // this false; after a claim, wait for the burst to go first. The cast to Sprite is sound
    // because shows() has already proved the left arrow to be one.
    static bool looksFinished(Node* row, int n) {
        return row && row->getChildrenCount() == 4 &&
               shows(row->getChildByTag(AchievementLayer::kCompleteFrameTag),
                     "choose_level_layer/ach_com_frame.png") &&
               shows(row->getChildByTag(AchievementLayer::kCupTag),
                     "icon/achieve_cup_" + std::to_string(n) + ".png") &&
               shows(row->getChildByTag(AchievementLayer::kLeftArrowTag), "setting_layer/arr.png") &&
               shows(row->getChildByTag(AchievementLayer::kRightArrowTag), "setting_layer/arr.png") &&
               static_cast<Sprite*>(row->getChildByTag(AchievementLayer::kLeftArrowTag))->isFlippedX() &&
               row->getChildByTag(AchievementLayer::kLeftArrowTag)->getPosition() == Vec2(-160, 4) &&
               row->getChildByTag(AchievementLayer::kRightArrowTag)->getPosition() == Vec2(160, 4);
    }

    AchieveDataManager* ach = nullptr;
};

} // namespace

TEST_F(AchievementTest, RowsShowClaimablePartialAndFinishedSteps) {
    setAchievement(1, 0, 4);  // targets 1, 3 met
    setAchievement(2, 0, 20); // 20 of 50
    setAchievement(3, 9, 70); // every step paid
    openMenu();
    EXPECT_TRUE(frame->getAchieveTip()->isVisible()) << "a step is waiting";
    AchievementLayer* s = openFromMenu();
    ASSERT_NE(s, nullptr) << "the level menu's achievement button opens the screen";
    for (int i = 0; i < AchievementLayer::kRows; ++i)
        EXPECT_EQ(s->getRow(i)->getPosition(), Vec2(360, 960 - 175 * i)) << i;

    Node* claimable = s->getRow(0);
    EXPECT_TRUE(shows(claimable->getChildByTag(AchievementLayer::kIconTag), "icon/achieve_icon_1.png"));
    EXPECT_TRUE(
        shows(claimable->getChildByTag(AchievementLayer::kNameTag), "choose_level_layer/ach_name_1.png"));
    EXPECT_EQ(text(claimable, AchievementLayer::kDesTag), "Complete levels: 1");
    EXPECT_EQ(text(claimable, AchievementLayer::kProgressTag), "4/1");
    EXPECT_EQ(text(claimable, AchievementLayer::kCoinTag), "100");
    EXPECT_EQ(text(claimable, AchievementLayer::kDiamondTag), "2");
    EXPECT_TRUE(s->getClaimButton(0)->isEnabled());

    Node* partial = s->getRow(1);
    EXPECT_EQ(text(partial, AchievementLayer::kDesTag), "Destroy enemies: 50");
    EXPECT_EQ(text(partial, AchievementLayer::kProgressTag), "20/50");
    EXPECT_FALSE(s->getClaimButton(1)->isEnabled());
    // A disabled button takes no touch: nothing is paid.
    const int money = user->getMoney();
    // The tap lands on the disabled button, so unchanged money and an unchanged step together show
    // that it was refused.
    claim(s, 1);
    EXPECT_EQ(user->getMoney(), money);
    EXPECT_EQ(ach->getAchieveLv(2), 0);

    EXPECT_TRUE(looksFinished(s->getRow(2), 3));
    EXPECT_EQ(s->getClaimButton(2), nullptr);
    EXPECT_EQ(s->getClaimButton(3)->getTag(), 4) << "claim buttons carry their achievement's number";
    // Covers everything logged at warning level or above since the bench was set up, including
    // while the menu was opening.
    EXPECT_TRUE(warnings.empty()) << warningReport();
}

TEST_F(AchievementTest, EachClaimPaysOneStepAndADoubleTouchPaysOnce) {
    setAchievement(1, 0, 4); // steps 0 (target 1) and 1 (target 3) are met, step 2 (5) is not
    AchievementLayer* s = openFromMenu();
    ASSERT_NE(s, nullptr);
    const int money = user->getMoney(), diamonds = user->getDiamond();

    // Two fast touches: the first pays step 0, the second comes within the pause.
    claim(s, 0);
    // A tap takes two frames, so this one falls well inside the pause. Were it accepted, step 1
    // would be paid too, as 4 meets its target of 3, and the coins would rise by 300 instead of
    // 100.
    claim(s, 0);
    EXPECT_EQ(user->getMoney(), money + 100);
    EXPECT_EQ(user->getDiamond(), diamonds + 2);
    EXPECT_EQ(ach->getAchieveLv(1), 1);
    EXPECT_FALSE(s->isInputEnabled());
    // The row shows the next step, still claimable on the same counter.
    EXPECT_TRUE(s->getClaimButton(0)->isEnabled());
    // A claim does not use up the counter: it stays 4 while the target moves from 1 to 3.
    EXPECT_EQ(text(s->getRow(0), AchievementLayer::kProgressTag), "4/3");
    EXPECT_EQ(text(s->getRow(0), AchievementLayer::kCoinTag), "200");
    EXPECT_EQ(text(s->getRow(0), AchievementLayer::kDiamondTag), "3");
    EXPECT_EQ(s->getHeader()->getMoneyLabel()->getString(), GameMath::getMoneyFormatStr(money + 100));
    EXPECT_EQ(frame->getDiamondText()->getString(), GameMath::getMoneyFormatStr(diamonds + 2));
    // Loose here because the button may still be changing size after the touches; half a second
    // later it must be back within 0.001.
    EXPECT_NEAR(s->getClaimButton(0)->getScale(), 1.0f, 0.11f);
    director()->step(kFps / 2);
    EXPECT_TRUE(s->isInputEnabled());
    EXPECT_NEAR(s->getClaimButton(0)->getScale(), 1.0f, 1e-3) << "the ignored touch leaves no pressed button";

    claim(s, 0);
    // Both steps together: 100 + 200 coins, and 2 + 3 diamonds.
    EXPECT_EQ(user->getMoney(), money + 300);
    EXPECT_EQ(user->getDiamond(), diamonds + 5);
    EXPECT_EQ(ach->getAchieveLv(1), 2);
    // The next target is 5 and the counter is still 4.
    EXPECT_FALSE(s->getClaimButton(0)->isEnabled());
    EXPECT_EQ(text(s->getRow(0), AchievementLayer::kProgressTag), "4/5");
    EXPECT_EQ(text(s->getRow(0), AchievementLayer::kDesTag), "Complete levels: 5");
    // Nothing is claimable now: the level menu's marker goes, however the screen closes.
    EXPECT_FALSE(frame->getAchieveTip()->isVisible());

    // Both files hold the claims.
    ach->reload();
    EXPECT_EQ(ach->getAchieveLv(1), 2);
    EXPECT_EQ(ach->getAchieveNum(1), 4);
    user->reload();
    EXPECT_EQ(user->getMoney(), money + 300);
    EXPECT_EQ(user->getDiamond(), diamonds + 5);
}

TEST_F(AchievementTest, TheNinthClaimFinishesTheRowForGood) {
    // Steps count from 0, so 8 is the ninth and last, worth 4500 coins and 40 diamonds.
    setAchievement(4, 8, 45); // the last step's target is met
    AchievementLayer* s = openFromMenu();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(text(s->getRow(3), AchievementLayer::kCoinTag), "4500");
    const int money = user->getMoney();
    claim(s, 3);
    EXPECT_EQ(user->getMoney(), money + 4500);
    EXPECT_EQ(ach->getAchieveLv(4), 9);
    EXPECT_EQ(s->getClaimButton(3), nullptr);
    // The reward burst plays over the finished row, then goes.
    Node* row = s->getRow(3);
    auto* burst = dynamic_cast<SkeletonAnimation*>(row->getChildByTag(AchievementLayer::kRewardAnimTag));
    ASSERT_NE(burst, nullptr);
    ASSERT_NE(burst->getCurrent(), nullptr);
    EXPECT_EQ(burst->getCurrent()->getAnimationName(), "animation");
    // The burst is a child of the row, so it has to be gone before looksFinished can find its four
    // children.
    director()->step(2 * kFps);
    EXPECT_EQ(row->getChildByTag(AchievementLayer::kRewardAnimTag), nullptr);
    EXPECT_TRUE(looksFinished(row, 4));

    closeWithHeaderBack(s);
    EXPECT_EQ(screen(), nullptr);
    // Reloading before the screen opens again makes the row show what was saved, not what was left
    // in memory.
    ach->reload();
    s = openFromMenu();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(looksFinished(s->getRow(3), 4)) << "after reopening";
    EXPECT_FALSE(ach->hasComAchieve());
    EXPECT_FALSE(frame->getAchieveTip()->isVisible());
    EXPECT_TRUE(warnings.empty()) << warningReport();
}

TEST_F(AchievementTest, EveryStepsDescriptionFitsOnOneLine) {
    AchievementLayer* s = openFromMenu();
    ASSERT_NE(s, nullptr);
    for (int n = 1; n <= AchieveDataManager::kCount; ++n) {
        for (int step = 0; step < AchieveDataManager::kSteps; ++step) {
            // The inner loop climbs because setAchievement cannot take a step back.
            setAchievement(n, step, 0);
            // The screen is already open, so the row has to be refreshed by hand; its label is
            // then looked up anew on each pass.
            s->updateAchieveNode(n - 1);
            auto* des = at<ui::Text>(s->getRow(n - 1), AchievementLayer::kDesTag);
            ASSERT_NE(des, nullptr);
            EXPECT_EQ(des->getLabel()->getLineCount(), 1) << "achievement " << n << " step " << step << ": \""
                                                          << des->getString() << "\"";
        }
    }
}
