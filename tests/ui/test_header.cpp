// The common header and the two tip dialogs, driven by touches on their real layouts.
#include "MenuFixture.h"

#include "common/Notifications.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "gamedata/TecDataManager.h"
#include "ui/CommonLayer.h"
#include "ui/MoneyShop.h"
#include "ui/SettingLayer.h"
#include "ui/TextFormat.h"
#include "ui/TipLayer.h"
#include "ui/UnlockTipLayer.h"

using namespace eng;

namespace {

// Adds to the menu fixture the helpers for screens that carry a header. Tests act through posted
// notes and simulated touches, then read the labels, the menu's layer stack and the saved user
// data. A layer gets onto the stack by posting popLayer with it, and the director is stepped once
// before the screen is touched.
class HeaderTest : public MenuTest {
protected:
    /// A full-screen menu as the shops build it: the header first, the screen pushed.
    CommonLayer* openScreenWithHeader() {
        Layer* screen = Layer::create();
        CommonLayer* header = CommonLayer::create();
        // The header is a child of the pushed screen, so tests reach that screen with
        // header->getParent(), and it is this parent that Back has to close.
        screen->addChild(header);
        post(note::popLayer, screen);
        director()->step(1);
        return header;
    }
    // Gives null both for an empty stack and for a top layer of another type, so one ASSERT_NE on
    // the result checks that something is open and that it is the expected dialog.
    template <class T> T* top() const {
        return menu->getLayerStack().empty() ? nullptr : dynamic_cast<T*>(menu->getLayerStack().back());
    }
    static std::string text(ui::Text* t) { return t ? t->getString() : "<none>"; }
};

} // namespace

TEST(TextFormat, FillsNumberPlacesAndNothingElse) {
    struct Case {
        const char* format;
        std::initializer_list<int> numbers;
        const char* shown;
    };
    // Numbers go into the %d places from left to right. Surplus numbers are dropped, as with {1,
    // 2} and no place to fill; a place with no number left stays as written, so "%d and %d" with
    // {7} gives "7 and %d". A doubled percent sign becomes one, while a single one at the very end
    // is kept.
    for (const Case& c : {Case{"Complete level %d, or pay %d.", {8, 80}, "Complete level 8, or pay 80."},
                          Case{"restores %d%% every time", {3}, "restores 3% every time"},
                          Case{"no places", {1, 2}, "no places"},
                          // A text from the data file is never a printf format.
                          Case{"%s%n%x %d", {5}, "%s%n%x 5"},
                          Case{"%d and %d", {7}, "7 and %d"},
                          Case{"ends in %", {1}, "ends in %"},
                          Case{"%d", {-12}, "-12"}})
        EXPECT_EQ(fillNumbers(c.format, c.numbers), c.shown) << c.format;
}

TEST_F(HeaderTest, CountersUseTheMoneyFormatAndFollowUpdates) {
    setDiamonds(1234567);
    setMoney(12345);
    CommonLayer* header = openScreenWithHeader();
    ASSERT_NE(header->getDiamondLabel(), nullptr);
    ASSERT_NE(header->getMoneyLabel(), nullptr);
    // The large amount is cut to whole thousands, not rounded: 1234567 would round to 1,235k but
    // shows 1,234k. 12345 is still small enough to be written out in full.
    EXPECT_EQ(header->getDiamondLabel()->getString(), "1,234k");
    EXPECT_EQ(header->getMoneyLabel()->getString(), "12,345");
    EXPECT_FALSE(header->getAddButton()->isVisible());

    // Another layer spends coins and says so; each post refreshes only its own counter.
    user->addMoney(-12000);
    user->addDiamond(-1234000);
    // The coins are already down to 345 here. The label keeps the old amount because it is
    // refreshed by the note, not by the change to the data, so code that spends must also post.
    EXPECT_EQ(header->getMoneyLabel()->getString(), "12,345");
    post(note::updateMoney);
    EXPECT_EQ(header->getMoneyLabel()->getString(), "345");
    EXPECT_EQ(header->getDiamondLabel()->getString(), "1,234k");
    post(note::updateDiamond);
    EXPECT_EQ(header->getDiamondLabel()->getString(), "567");

    // Off the stage it no longer listens; back on it listens again.
    header->retain();
    // The parent has to be fetched before the removal, which clears it. The test's own reference
    // keeps the header alive while no parent holds it.
    Node* screen = header->getParent();
    header->removeFromParent();
    user->addMoney(1000);
    post(note::updateMoney);
    // The player now owns 345 + 1000 = 1345 coins, but the post does not reach the removed header,
    // so its label stays behind until it is added again and a new post arrives.
    EXPECT_EQ(header->getMoneyLabel()->getString(), "345");
    screen->addChild(header);
    post(note::updateMoney);
    EXPECT_EQ(header->getMoneyLabel()->getString(), "1,345");
    header->release();
}

TEST_F(HeaderTest, AHeaderNeverShownLeavesNoObserverBehind) {
    // The count is compared with its value before creation, so observers that other objects
    // registered earlier do not matter.
    const size_t before = NotificationCenter::getInstance()->observerCount();
    {
        RefPtr<CommonLayer> header(CommonLayer::create());
        // Creation alone already registers observers, before the header has any parent. Leaving
        // the stage can therefore not be the only place that unregisters them: a header that was
        // never added must drop them when it is freed.
        EXPECT_GT(NotificationCenter::getInstance()->observerCount(), before);
        director()->step(1); // the pool lets go; RefPtr still holds it
    }
    director()->step(1);
    EXPECT_EQ(NotificationCenter::getInstance()->observerCount(), before);
    post(note::updateMoney); // must not reach a freed header
    post(note::showEquDes, BoxedInt::create(2001));
}

TEST_F(HeaderTest, TitlePictureIsSetByFrameName) {
    CommonLayer* header = openScreenWithHeader();
    ASSERT_NE(header->getTitle(), nullptr);
    header->setTitleName("choose_level_layer/lottery_title.png");
    // Checked first because the comparison below would also hold if both sides were null, which is
    // what a misspelt frame name could give.
    ASSERT_NE(header->getTitle()->getSpriteFrame(), nullptr);
    EXPECT_EQ(header->getTitle()->getSpriteFrame(), SpriteFrameCache::getInstance()->getSpriteFrameByName("choose_level_layer/lottery_title.png"));
}

TEST_F(HeaderTest, DescriptionStaysFiveSecondsAfterTheLastRequest) {
    CommonLayer* header = openScreenWithHeader();
    Node* panel = header->getDesPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible());
    post(note::showEquDes, BoxedInt::create(2001));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->getOpacity(), 255);
    EXPECT_EQ(text(header->getDesText()), user->getStringTextByKey("equ_des_[2001]"));
    // The test counts 60 steps to a second, so the five seconds of the panel are 300 steps.
    director()->step(180); // 3 s
    EXPECT_TRUE(panel->isVisible());
    post(note::showEquDes, BoxedInt::create(2005));
    EXPECT_EQ(text(header->getDesText()), user->getStringTextByKey("equ_des_[2005]"));
    director()->step(240); // 7 s after the first, 4 s after the second
    EXPECT_TRUE(panel->isVisible()) << "the second request restarted the wait";
    // 240 + 62 makes 302 steps since the second request, just past the 300 after which the panel
    // hides. Counted from the first request, the time ran out during the 240 steps above.
    director()->step(62);
    EXPECT_FALSE(panel->isVisible());

    // Hidden again, the next request shows it afresh.
    post(note::showEquDes, BoxedInt::create(2002));
    EXPECT_TRUE(panel->isVisible());
    // A post without an id is ignored, not read as one.
    post(note::showEquDes, nullptr);
    EXPECT_EQ(text(header->getDesText()), user->getStringTextByKey("equ_des_[2002]"));
}

TEST_F(HeaderTest, AutoRepairDescriptionCarriesItsPercentage) {
    CommonLayer* header = openScreenWithHeader();
    post(note::showEquDes, BoxedInt::create(2003));
    const std::string shown = text(header->getDesText());
    // The expected number is read from the game data, so the test still holds when the balance of
    // the repair changes.
    const std::string pct = std::to_string(TecDataManager::getInstance()->getAutoRepairNum()) + "%";
    EXPECT_NE(shown.find(pct), std::string::npos) << shown;
    // The raw text holds a number place and a doubled percent sign. Neither may reach the player,
    // which shows that the text went through the number filling and was not displayed as stored.
    EXPECT_EQ(shown.find("%d"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("%%"), std::string::npos) << shown;
}

TEST_F(HeaderTest, BackClosesTheScreenThenAsksTheMenuToRefreshItsHints) {
    CommonLayer* header = openScreenWithHeader();
    Node* screen = header->getParent();
    std::vector<std::string> order;
    // Each observer records its own note's name in one shared list, so the list shows the order as
    // well as the number of posts. The name is captured by value because the loop variable changes
    // with each pass.
    for (const char* n : {note::clickBackBtn, note::showAchieveTip, note::showUpTecTip})
        NotificationCenter::getInstance()->addObserver(&order, [&order, n](Ref*) { order.push_back(n); }, n);
    ASSERT_NE(header->getBackButton(), nullptr);
    const Vec2 at = centreOf(header->getBackButton());
    press(at);
    EXPECT_EQ(audio.count("playEffect sound/click_btn_1.mp3"), 1u);
    director()->step(10);
    // Ten steps are enough for the press animation to settle at nine tenths of the button's size.
    EXPECT_NEAR(header->getBackButton()->getScale(), 0.9f, 1e-3);
    EXPECT_TRUE(order.empty()) << "nothing happens until the finger lifts";
    // Closing takes the screen off its parent, which could free it. The extra reference keeps it
    // valid for the getParent() check below and is given back at the end.
    screen->retain();
    lift(at);
    director()->step(1);
    EXPECT_EQ(order, (std::vector<std::string>{"clickBackBtn", "showAchieveTip", "showUpTecTip"}));
    EXPECT_EQ(screen->getParent(), nullptr);
    EXPECT_TRUE(menu->getLayerStack().empty());
    screen->release();
}

// The finger goes down on the button but is moved to the middle of the screen before it lifts.
// Such a touch must count as cancelled: no back note is posted and the button returns to full
// size.
TEST_F(HeaderTest, ASlidOffPressOnlySpringsBack) {
    CommonLayer* header = openScreenWithHeader();
    int* backs = listen(note::clickBackBtn);
    ui::Button* back = header->getBackButton();
    press(centreOf(back));
    director()->step(10);
    director()->getEventDispatcher()->dispatchTouchMoved(1, Vec2(360, 640));
    lift(Vec2(360, 640));
    director()->step(10);
    EXPECT_EQ(*backs, 0);
    EXPECT_NEAR(back->getScale(), 1.0f, 1e-3);
}

TEST_F(HeaderTest, SettingsButtonOpensTheSettings) {
    CommonLayer* header = openScreenWithHeader();
    tap(header->getSettingButton());
    ASSERT_NE(top<SettingLayer>(), nullptr);
    // The header's own screen stays open beneath the settings, hence two layers.
    EXPECT_EQ(menu->getLayerStack().size(), 2u);
    EXPECT_EQ(audio.count("playEffect sound/click_btn_1.mp3"), 1u);
}

TEST_F(HeaderTest, TheMaskKeepsTouchesFromTheScreenBelow) {
    int below = 0;
    Layer* under = Layer::create();
    auto* l = EventListenerTouchOneByOne::create();
    // Counts at the start of a touch, so the test proves that the touch never arrives below, not
    // merely that it is ignored there.
    l->onTouchBegan = [&below](Touch*) { ++below; return true; };
    under->addEventListener(l);
    menu->addChild(under);
    openScreenWithHeader();
    tap(Vec2(360, 400));
    EXPECT_EQ(below, 0);
}

TEST_F(HeaderTest, TipShowsItsTextAndOkClosesIt) {
    TipLayer* tip = TipLayer::create();
    ASSERT_NE(tip->getTipText(), nullptr);
    // A new tip is empty until setTipString gives it a text, so the caller sets it before pushing
    // the tip.
    EXPECT_EQ(tip->getTipText()->getString(), "");
    tip->setTipString(user->getStringTextByKey("tip_str_[6]"));
    post(note::popLayer, tip);
    director()->step(1);
    EXPECT_EQ(tip->getTipText()->getString(), "Not enough diamonds.");
    EXPECT_FALSE(tip->getMoneyShopButton()->isVisible());
    tap(tip->getMoneyShopButton()); // hidden: takes no touch
    EXPECT_EQ(top<TipLayer>(), tip);
    tap(tip->getOkButton());
    EXPECT_TRUE(menu->getLayerStack().empty());
    EXPECT_EQ(audio.count("playEffect"), 0u) << "the tip's buttons are silent";
}

TEST_F(HeaderTest, TipWithTheShopButtonLeadsToTheMoneyShop) {
    TipLayer* tip = TipLayer::create();
    tip->setTipString(user->getStringTextByKey("tip_str_[5]"));
    // Shows the second button and also moves OK to the left to make room for it. Without this call
    // the tip has OK alone.
    tip->showMoneyShopBtn();
    EXPECT_TRUE(tip->getMoneyShopButton()->isVisible());
    EXPECT_FLOAT_EQ(tip->getOkButton()->getPositionX(), 300.0f);
    // Side by side, not on top of each other.
    EXPECT_FALSE(tip->getOkButton()->getBoundingBox().intersectsRect(tip->getMoneyShopButton()->getBoundingBox()));
    post(note::popLayer, tip);
    director()->step(1);
    tap(tip->getMoneyShopButton());
    ASSERT_EQ(menu->getLayerStack().size(), 1u) << "the tip gave way to the shop";
    MoneyShop* shop = top<MoneyShop>();
    ASSERT_NE(shop, nullptr);
    // The shop's own header closes it again.
    ASSERT_NE(shop->getHeader(), nullptr);
    tap(shop->getHeader()->getBackButton());
    EXPECT_TRUE(menu->getLayerStack().empty());
}

TEST_F(HeaderTest, UnlockDialogNamesTheLevelAndThePrice) {
    TecDataManager* tec = TecDataManager::getInstance();
    UnlockTipLayer* dlg = UnlockTipLayer::create();
    // Setting the id is what fills in both the price label and the sentence. The dialog does not
    // have to be on the stack for that.
    dlg->setUnlockId(2003);
    ASSERT_NE(dlg->getPriceLabel(), nullptr);
    EXPECT_EQ(dlg->getPriceLabel()->getString(), std::to_string(tec->getUnlockPrice(2003)));
    EXPECT_EQ(text(dlg->getTipText()), "Complete level " + std::to_string(tec->getUnlockLv(2003)) + " to unlock this equipment, or unlock it now for " +
                                            std::to_string(tec->getUnlockPrice(2003)) + " diamonds.");
}

TEST_F(HeaderTest, UnlockPaysWithExactlyThePriceAndRefusesOneShort) {
    const int price = TecDataManager::getInstance()->getUnlockPrice(2004);
    ASSERT_GT(price, 0);
    struct Case {
        int diamonds;
        bool unlocks;
    };
    // The three purses are the exact price, one diamond short, and seven more than needed, leaving
    // 0, price - 1 and 7. They share one fixture, so each pass has to clear its observer and empty
    // the stack before the next one starts.
    for (Case c : {Case{price, true}, Case{price - 1, false}, Case{price + 7, true}}) {
        SCOPED_TRACE(c.diamonds);
        setDiamonds(c.diamonds);
        // Puts the starting amount on disk, so the comparison with the saved file at the end also
        // means something in the refused case, where nothing is spent.
        user->saveUserData();
        CommonLayer* header = openScreenWithHeader();
        std::vector<int> unlocked;
        NotificationCenter::getInstance()->addObserver(&unlocked, [&unlocked](Ref* o) {
            if (auto* b = dynamic_cast<BoxedInt*>(o)) unlocked.push_back(b->value);
        }, note::unlockEqu);
        UnlockTipLayer* dlg = UnlockTipLayer::create();
        dlg->setUnlockId(2004);
        post(note::popLayer, dlg);
        director()->step(1);
        tap(dlg->getUnlockButton());
        // The dialog is gone in both cases. A payment leaves just the header's screen; a refusal
        // leaves that screen with the tip on top of it.
        ASSERT_EQ(menu->getLayerStack().size(), c.unlocks ? 1u : 2u);
        if (c.unlocks) {
            EXPECT_EQ(unlocked, std::vector<int>{2004});
            EXPECT_EQ(user->getDiamond(), c.diamonds - price);
            // The header beneath the dialog must follow the payment by itself. The amounts left, 0
            // and 7, are below a thousand, so the plain number equals the formatted one.
            EXPECT_EQ(header->getDiamondLabel()->getString(), std::to_string(c.diamonds - price));
        } else {
            EXPECT_TRUE(unlocked.empty());
            TipLayer* tip = top<TipLayer>();
            ASSERT_NE(tip, nullptr) << "the dialog gave way to the not-enough-diamonds tip";
            EXPECT_EQ(tip->getTipText()->getString(), user->getStringTextByKey("tip_str_[6]"));
            EXPECT_EQ(user->getDiamond(), c.diamonds);
            tap(tip->getOkButton());
        }
        EXPECT_EQ(fromDisk()->getDiamond(), c.unlocks ? c.diamonds - price : c.diamonds);
        // The observer writes into a list that ends with this pass, so it has to be removed before
        // the list goes out of scope.
        NotificationCenter::getInstance()->removeAllObservers(&unlocked);
        // The header answers this note as it would a press on its back button, which closes the
        // screen for the next pass.
        post(note::clickBackBtn);
        ASSERT_TRUE(menu->getLayerStack().empty());
    }
}

TEST_F(HeaderTest, UnlockPressFeelsLikeAButtonAndPaysOnce) {
    setDiamonds(1000);
    UnlockTipLayer* dlg = UnlockTipLayer::create();
    dlg->setUnlockId(2001);
    // A successful unlock closes the dialog. The extra reference keeps it valid so that its
    // handler can be called directly a second time, when it can no longer be reached by touch.
    dlg->retain();
    post(note::popLayer, dlg);
    director()->step(1);
    press(centreOf(dlg->getUnlockButton()));
    director()->step(10);
    EXPECT_NEAR(dlg->getUnlockButton()->getScale(), 0.9f, 1e-3);
    EXPECT_EQ(audio.count("playEffect"), 0u) << "the unlock press is silent";
    // Listening starts after the press, and the single count expected below comes from the
    // release.
    int* unlocks = listen(note::unlockEqu);
    lift(centreOf(dlg->getUnlockButton()));
    // A second release of a held dialog must not charge again.
    dlg->clickUnlockBtn(dlg->getUnlockButton(), ui::TouchEventType::Ended);
    EXPECT_EQ(*unlocks, 1);
    EXPECT_EQ(user->getDiamond(), 1000 - TecDataManager::getInstance()->getUnlockPrice(2001));
    dlg->release();
}

TEST_F(HeaderTest, UnlockCloseSpendsNothing) {
    setDiamonds(500);
    int* unlocks = listen(note::unlockEqu);
    UnlockTipLayer* dlg = UnlockTipLayer::create();
    dlg->setUnlockId(2002);
    post(note::popLayer, dlg);
    director()->step(1);
    tap(dlg->getCloseButton());
    EXPECT_TRUE(menu->getLayerStack().empty());
    EXPECT_EQ(*unlocks, 0);
    EXPECT_EQ(user->getDiamond(), 500);
}

TEST_F(HeaderTest, EveryDialogFindsItsPicturesAndControls) {
    // Drops what was logged while the fixture was set up, so the check sees just the lines caused
    // by these dialogs.
    logLines.clear();
    CommonLayer* header = openScreenWithHeader();
    for (const char* title : {"choose_level_layer/task_text.png", "choose_level_layer/lottery_title.png", "car_shop/shop_title.png"})
        header->setTitleName(title);
    TipLayer* tip = TipLayer::create();
    tip->showMoneyShopBtn();
    UnlockTipLayer* dlg = UnlockTipLayer::create();
    dlg->setUnlockId(2001);
    for (Layer* l : std::initializer_list<Layer*>{tip, dlg, SettingLayer::create()}) post(note::popLayer, l);
    director()->step(1);
    for (const std::string& line : logLines) {
        // The four phrases are matched as plain text against the log, so when the wording of a
        // message about a picture or control that was not found changes, this list has to change
        // with it.
        EXPECT_EQ(line.find("missing"), std::string::npos) << line;
        EXPECT_EQ(line.find("has no"), std::string::npos) << line;
        EXPECT_EQ(line.find("lacks"), std::string::npos) << line;
        EXPECT_EQ(line.find("could not"), std::string::npos) << line;
    }
}
