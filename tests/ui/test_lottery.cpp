// The lottery in the real menu scene: the daily free draw by the calendar, paid draws, the tip
// when none is left, the weighted draw, the spin's angles and timings, the prize pop-up by
// amount, and the prize kept when the screen closes mid-spin.
#include "MapFixture.h"
#include "ScriptedLottery.h"

#include "common/Notifications.h"
#include "engine/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "gamedata/GameCalendar.h"
#include "gamedata/GameMath.h"
#include "ui/CommonLayer.h"
#include "ui/LotteryLayer.h"
#include "ui/LotteryRewardLayer.h"
#include "ui/TipLayer.h"

#include <set>

using namespace eng;

namespace {

constexpr CalendarDate kToday{2025, 6, 14};
constexpr int kFps = 60;

class LotteryTest : public MapSceneTest {
  protected:
    void SetUp() override {
        MapSceneTest::SetUp();
        GameCalendar::setToday(kToday);
        passTutorial();
    }
    void TearDown() override {
        GameCalendar::useSystemClock();
        MapSceneTest::TearDown();
    }

    /// The menu, then the lottery through its button on the level menu.
    LotteryLayer* openFromMenu() {
        openMenu();
        ui::Button* b = frame ? frame->getButton(ChooseLevelMenuLayer::kLotteryBtn) : nullptr;
        if (!b || !b->isVisible())
            return nullptr;
        tap(onScreen(b));
        return top<LotteryLayer>();
    }
    ScriptedLottery* openScripted(std::initializer_list<int> positions) {
        openMenu();
        auto* l = ScriptedLottery::create();
        l->next.assign(positions);
        NotificationCenter::getInstance()->postNotification(note::popLayer, l);
        director()->step(1);
        return l;
    }
    template <class T> T* top() const {
        const auto& stack = menu->getLayerStack();
        return stack.empty() ? nullptr : dynamic_cast<T*>(stack.back());
    }
    /// The profile as the next start of the game would read it.
    UserDataManager* fromDisk() {
        user->reload();
        return user;
    }
    void draw(LotteryLayer* l) { tap(onScreen(l->getDrawButton())); }
    /// Steps until the spin has ended (the mask is gone); the frames it took.
    int finishSpin(LotteryLayer* l, int limit = 20 * kFps) {
        int frames = 0;
        while (l->isSpinning() && frames < limit) {
            director()->step(1);
            ++frames;
        }
        return frames;
    }
    /// The prize pop-up closed by its own timer.
    void closePrize() {
        for (int i = 0; i < 4 * kFps && top<LotteryRewardLayer>(); ++i)
            director()->step(1);
    }
    static std::string shown(ui::Text* t) { return t && t->isVisible() ? t->getString() : "<hidden>"; }
    static std::string shown(ui::TextBMFont* t) { return t && t->isVisible() ? t->getString() : "<hidden>"; }
    /// Rows "id,kind,amount,weight" for positions 1..12.
    void writeTable(const std::vector<std::array<int, 3>>& rows) {
        std::string s = "pos,kind,amount,weight\r\n";
        for (size_t i = 0; i < rows.size(); ++i)
            s += std::to_string(i + 1) + "," + std::to_string(rows[i][0]) + "," + std::to_string(rows[i][1]) +
                 "," + std::to_string(rows[i][2]) + "\r\n";
        writeAsset("data/lottery.csv", s);
    }
};

} // namespace

TEST_F(LotteryTest, ANewProfilesFirstDrawIsFreeAndTheNextCostsALuckCoin) {
    LotteryLayer* l = openFromMenu();
    ASSERT_NE(l, nullptr) << "the level menu's lottery button opens the wheel";
    EXPECT_EQ(shown(l->getFreeText()), "Gratuit");
    EXPECT_EQ(shown(l->getCostLabel()), "<hidden>");
    EXPECT_EQ(shown(l->getLuckCoinLabel()), "1");
    EXPECT_EQ(shown(l->getText()), user->getStringTextByKey("tip_str_[11]"));
    for (int p = 1; p <= LotteryLayer::kPositions; ++p)
        EXPECT_EQ(shown(l->getAmountLabel(p)), std::to_string(l->getRows()[size_t(p - 1)].amount)) << p;

    const int money = user->getMoney(), diamonds = user->getDiamond();
    draw(l);
    ASSERT_TRUE(l->isSpinning());
    EXPECT_FALSE(l->isInputEnabled());
    EXPECT_EQ(user->getLuckCoin(), 1) << "the free draw spends nothing";
    EXPECT_EQ(shown(l->getFreeText()), "<hidden>");
    EXPECT_EQ(shown(l->getCostLabel()), "1");
    EXPECT_EQ(played("sound/lottery.mp3"), 1u);
    // Today's date is stored, the year in the profile's reserved word, and saved.
    UserDataManager* disk = fromDisk();
    EXPECT_EQ(disk->getFreeLotteryMonth(), kToday.month);
    EXPECT_EQ(disk->getFreeLotteryDay(), kToday.day);
    EXPECT_EQ(disk->getFreeLotteryYear(), kToday.year);
    EXPECT_FALSE(disk->getIsFreeLottery());

    finishSpin(l);
    const LotteryLayer::Row& won = l->getRows()[size_t(l->getCurrentPos() - 1)];
    EXPECT_EQ(user->getMoney(), money + (won.kind == LotteryLayer::kCoinKind ? won.amount : 0));
    EXPECT_EQ(user->getDiamond(), diamonds + (won.kind == LotteryLayer::kDiamondKind ? won.amount : 0));
    ASSERT_NE(top<LotteryRewardLayer>(), nullptr);
    EXPECT_EQ(top<LotteryRewardLayer>()->getAmountLabel()->getString(), std::to_string(won.amount));
    EXPECT_EQ(played("sound/lottery_reward.mp3"), 1u);
    // The header above the wheel and the level menu below show the prize.
    EXPECT_EQ(l->getHeader()->getMoneyLabel()->getString(), GameMath::getMoneyFormatStr(user->getMoney()));
    EXPECT_EQ(frame->getDiamondText()->getString(), GameMath::getMoneyFormatStr(user->getDiamond()));
    EXPECT_TRUE(l->getHighlight()->isVisible());
    EXPECT_FLOAT_EQ(l->getHighlight()->getRotation(), 30.0f * float(l->getCurrentPos() - 1) + 90.0f);
    EXPECT_FALSE(l->getSpinOverlay()->isVisible());
    closePrize();
    ASSERT_EQ(top<LotteryLayer>(), l);

    // The second draw of the day takes the luck coin, and says so at once.
    draw(l);
    EXPECT_TRUE(l->isSpinning());
    EXPECT_EQ(user->getLuckCoin(), 0);
    EXPECT_EQ(shown(l->getLuckCoinLabel()), "0");
    EXPECT_EQ(fromDisk()->getLuckCoin(), 0);
    finishSpin(l);
    closePrize();

    // Nothing left: the tip, and nothing moves or changes.
    const std::vector<uint8_t> before(user->getRecord().begin(), user->getRecord().end());
    const float rotation = l->getWheel()->getRotation();
    draw(l);
    auto* tip = top<TipLayer>();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getTipText()->getString(), user->getStringTextByKey("tip_str_[12]"));
    EXPECT_FALSE(l->isSpinning());
    director()->step(kFps);
    EXPECT_EQ(l->getWheel()->getRotation(), rotation);
    EXPECT_EQ(std::vector<uint8_t>(user->getRecord().begin(), user->getRecord().end()), before);
    EXPECT_TRUE(warnings.empty()) << warningReport();
}

TEST_F(LotteryTest, ANewDayAndTheSameDateAYearLaterAreFreeAgain) {
    user->setFreeLotteryMonth(kToday.month);
    user->setFreeLotteryDay(kToday.day);
    user->setFreeLotteryYear(kToday.year);
    user->saveUserData();
    struct Case {
        CalendarDate day;
        bool free;
    };
    for (const Case& c : {Case{kToday, false}, Case{{2025, 6, 15}, true}, Case{{2025, 7, 14}, true},
                          Case{{2026, 6, 14}, true}}) {
        GameCalendar::setToday(c.day);
        LotteryLayer* l = openFromMenu();
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(shown(l->getFreeText()), c.free ? "Gratuit" : "<hidden>")
            << c.day.year << "-" << c.day.month << "-" << c.day.day;
        EXPECT_EQ(shown(l->getCostLabel()), c.free ? "<hidden>" : "1");
    }
    // The free draw of the new day keeps the luck coin and moves the stored date on.
    LotteryLayer* l = top<LotteryLayer>();
    draw(l);
    EXPECT_EQ(user->getLuckCoin(), 1);
    EXPECT_EQ(fromDisk()->getFreeLotteryYear(), 2026);
    EXPECT_FALSE(user->getIsFreeLottery());
}

TEST_F(LotteryTest, TheDrawFollowsTheWeightsStrictly) {
    std::vector<std::array<int, 3>> rows;
    for (int p = 1; p <= 12; ++p)
        rows.push_back({3001, 10 * p, 10});
    writeTable(rows);
    openMenu();
    LotteryLayer* l = LotteryLayer::create();
    ASSERT_NE(l, nullptr);
    // Sum 120 over draws 1..100: 1..9 position 1, then ten draws each, 100 position 11.
    for (int r = 1; r <= 100; ++r) {
        const int want = r < 10 ? 1 : std::min(r / 10 + 1, 11);
        EXPECT_EQ(l->positionOf(r), want) << "r = " << r;
    }
    std::set<int> drawn;
    for (int i = 0; i < 3000; ++i)
        drawn.insert(l->randomPos());
    EXPECT_EQ(drawn, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})) << "position 12 is never drawn";

    // Weights that leave draws uncovered: the last position, and a line in the log.
    writeTable(std::vector<std::array<int, 3>>(12, {3001, 5, 1}));
    l = LotteryLayer::create();
    EXPECT_EQ(l->positionOf(100), 0);
    std::set<int> uncovered;
    for (int i = 0; i < 200; ++i)
        uncovered.insert(l->randomPos());
    EXPECT_TRUE(uncovered.count(12));
    EXPECT_TRUE(logMentions("do not cover"));
}

TEST_F(LotteryTest, TheSpinsAnglesAndTimings) {
    struct Case {
        int from, to, extra;
    };
    for (const Case& c : {Case{0, 1, 0}, Case{0, 5, 120}, Case{5, 5, 360}, Case{1, 2, 30}, Case{2, 1, 330},
                          Case{12, 1, 30}, Case{3, 12, 270}})
        EXPECT_EQ(LotteryLayer::extraAngle(c.from, c.to), c.extra) << c.from << " to " << c.to;

    user->setLuckCoin(5);
    ScriptedLottery* l = openScripted({5, 5, 1, 2});
    // Each spin: 360 degrees in 2 s (easing in), 1440 in 2 s, 360 in 1 s, then the extra angle
    // in its whole number of 90-degree seconds, and the pointer rests on the position.
    auto spin = [&](int extra) {
        const float start = l->getWheel()->getRotation();
        draw(l);
        // The tap's last frame is the spin's first.
        director()->step(2 * kFps - 1);
        EXPECT_NEAR(l->getWheel()->getRotation() - start, 360.0f, 0.5f);
        director()->step(2 * kFps);
        EXPECT_NEAR(l->getWheel()->getRotation() - start, 1800.0f, 0.5f);
        director()->step(kFps);
        const int lastFrames = extra / 90 * kFps;
        if (lastFrames == 0) {
            EXPECT_FALSE(l->isSpinning()) << "a short last stretch lands with the third turn";
        } else {
            EXPECT_NEAR(l->getWheel()->getRotation() - start, 2160.0f, 0.5f);
            director()->step(lastFrames / 2);
            EXPECT_NEAR(l->getWheel()->getRotation() - start, 2160.0f + float(extra) / 2, 0.5f);
        }
        const int rest = finishSpin(l);
        EXPECT_NEAR(rest + (lastFrames > 0 ? lastFrames / 2 : 0), lastFrames, 1) << "extra " << extra;
        EXPECT_FLOAT_EQ(l->getWheel()->getRotation(), 30.0f * float(l->getCurrentPos() - 1));
        closePrize();
    };
    spin(120); // first draw of the screen, onto 5: 1 s
    EXPECT_EQ(l->getCurrentPos(), 5);
    spin(360); // 5 to 5: a full extra turn in 4 s
    EXPECT_EQ(l->getCurrentPos(), 5);
    spin(240); // 5 to 1: 2 s
    EXPECT_EQ(l->getCurrentPos(), 1);
    spin(30); // 1 to 2: 30 degrees at once
    EXPECT_EQ(l->getCurrentPos(), 2);
}

TEST_F(LotteryTest, ThePrizePopUpByAmountAndItsTimers) {
    struct Case {
        int amount;
        const char* start;
        const char* loop;
    };
    openMenu();
    for (const Case& c : {Case{50, "start_little", "little_again"}, Case{51, "start_many", "many_again"},
                          Case{100, "start_many", "many_again"}, Case{101, "start_large", "large_again"}}) {
        LotteryRewardLayer* p = LotteryRewardLayer::create();
        p->initReward(LotteryLayer::kCoinKind, c.amount);
        menu->addChild(p);
        ASSERT_NE(p->getPrize()->getCurrent(), nullptr) << c.amount;
        EXPECT_EQ(p->getPrize()->getCurrent()->getAnimationName(), c.start) << c.amount;
        EXPECT_EQ(p->getPrize()->getSkeleton().getSkinName(), "money");
        // The opening plays once, then the loop takes over for good.
        director()->step(kFps);
        EXPECT_EQ(p->getPrize()->getCurrent()->getAnimationName(), c.loop) << c.amount;
        EXPECT_TRUE(p->getPrize()->getCurrent()->getLoop());
        p->removeFromParent();
    }

    std::vector<std::array<int, 3>> rows(12, {3001, 50, 0});
    rows[0] = {3004, 101, 200};
    writeTable(rows);
    LotteryLayer* l = openFromMenu();
    ASSERT_NE(l, nullptr);
    const int diamonds = user->getDiamond();
    draw(l);
    finishSpin(l);
    EXPECT_EQ(user->getDiamond(), diamonds + 101);
    auto* prize = top<LotteryRewardLayer>();
    ASSERT_NE(prize, nullptr);
    ASSERT_NE(prize->getPrize()->getCurrent(), nullptr);
    EXPECT_EQ(prize->getPrize()->getCurrent()->getAnimationName(), "start_large");
    EXPECT_EQ(prize->getPrize()->getSkeleton().getSkinName(), "diamond");
    EXPECT_EQ(prize->getBurst()->getCurrent()->getAnimationName(), "pd");
    EXPECT_EQ(prize->getAmountLabel()->getPosition(), Vec2(360, 550));

    // Locked for 2 s: a touch does nothing.
    tap(Vec2(360, 200));
    EXPECT_EQ(top<LotteryRewardLayer>(), prize);
    director()->step(kFps);
    EXPECT_EQ(prize->getPrize()->getCurrent()->getAnimationName(), "large_again");
    EXPECT_FALSE(prize->isClosable());
    director()->step(kFps);
    EXPECT_TRUE(prize->isClosable());
    // A touch now closes it, once: the wheel stays, and the timer pops nothing more.
    tap(Vec2(360, 200));
    EXPECT_EQ(top<LotteryLayer>(), l);
    director()->step(2 * kFps);
    EXPECT_EQ(top<LotteryLayer>(), l);
    EXPECT_TRUE(warnings.empty()) << warningReport();
}

TEST_F(LotteryTest, ClosingTheScreenMidSpinKeepsThePrize) {
    std::vector<std::array<int, 3>> rows(12, {3001, 50, 0});
    rows[3] = {3001, 300, 200};
    writeTable(rows);
    user->setLuckCoin(1); // 2 luck coins
    LotteryLayer* l = openFromMenu();
    ASSERT_NE(l, nullptr);
    const int money = user->getMoney();
    draw(l); // free
    director()->step(kFps);
    // The back key on the menu closes the top screen: the wheel, mid-spin.
    frame->onKeyReleased(KeyCode::Back);
    director()->step(10 * kFps);
    EXPECT_TRUE(menu->getLayerStack().empty());
    UserDataManager* disk = fromDisk();
    EXPECT_EQ(disk->getMoney(), money + 300);
    EXPECT_EQ(disk->getLuckCoin(), 2);
    EXPECT_FALSE(disk->getIsFreeLottery());
}
