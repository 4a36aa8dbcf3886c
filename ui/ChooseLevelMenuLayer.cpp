/*
 * Runs the menu around the level map: its buttons, money and diamond counters, tips and difficulty
 * pictures. init finds the layout's nodes by tag, binds the buttons and draws the first values
 * with the methods that later answer the notifications, so both ways read the current data from
 * the managers. Button touches go through screenButton, except the add button's, and screens are
 * created on release and handed over by a popLayer notification. The challenge button instead sets
 * up g_GameInfo and uses the map's prepare screen.
 */
#include "ui/ChooseLevelMenuLayer.h"

#include "common/GameInfo.h"
#include "common/GameSound.h"
#include "common/Notifications.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/NotificationCenter.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LabelTTF.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "gamedata/AchieveDataManager.h"
#include "gamedata/GameMath.h"
#include "gamedata/TecDataManager.h"
#include "gamedata/UserDataManager.h"
#include "ui/ChooseGameHard.h"
#include "ui/ChooseLevelLayer.h"

#include "ui/AchievementLayer.h"
#include "ui/ButtonFeel.h"
#include "ui/EqumentLayer.h"
#include "ui/LotteryLayer.h"
#include "ui/SettingLayer.h"
#include "ui/ShopLayer.h"

using namespace eng;

namespace {

// A null layer posts nothing, so a screen that could not be created leaves the menu as it was.
void push(Node* layer) {
    if (layer) NotificationCenter::getInstance()->postNotification(note::popLayer, layer);
}

} // namespace

// init subscribes before it loads the layout, so a failed init leaves observers that capture this;
// they are removed here because such a layer need not pass through onExit.
ChooseLevelMenuLayer::~ChooseLevelMenuLayer() {
    if (NotificationCenter* nc = NotificationCenter::getInstance()) nc->removeAllObservers(this);
}

ui::Button* ChooseLevelMenuLayer::getButton(int tag) const {
    return m_root ? dynamic_cast<ui::Button*>(m_root->getChildByTag(tag)) : nullptr;
}

bool ChooseLevelMenuLayer::init() {
    if (!Layer::init()) return false;
    registerNotification();
    m_root = ui::LayoutLoader::createNode("choose_lv_menu_layer.csb");
    if (!m_root) return false;
    addChild(m_root);

    using Handler = void (ChooseLevelMenuLayer::*)(Ref*, ui::TouchEventType);
    // Pairs a layout tag with the method that handles it. A tag without a button is skipped, and
    // the handler is captured by value because this table is gone once init returns.
    const std::pair<int, Handler> handlers[] = {
        {kSettingBtn, &ChooseLevelMenuLayer::clickSettingBtn},   {kAddBtn, &ChooseLevelMenuLayer::clickAddBtn},
        {kChallengeBtn, &ChooseLevelMenuLayer::clickChallengeBtn}, {kAchieveBtn, &ChooseLevelMenuLayer::clickAchieveBtn},
        {kEquBtn, &ChooseLevelMenuLayer::clickEquBtn},           {kShopBtn, &ChooseLevelMenuLayer::clickShopBtn},
        {kLotteryBtn, &ChooseLevelMenuLayer::clickLotteryBtn},   {kHardBtn, &ChooseLevelMenuLayer::clickChangeHardBtn},
    };
    for (const auto& entry : handlers)
        if (ui::Button* b = getButton(entry.first))
            b->addTouchEventListener([this, handler = entry.second](Ref* s, ui::TouchEventType t) { (this->*handler)(s, t); });
    if (ui::Button* add = getButton(kAddBtn)) add->setVisible(false);

    m_hardBtn = getButton(kHardBtn);
    // The difficulty picture is looked up inside the button, not under the root, so it is found
    // only when the button is.
    if (m_hardBtn) m_hardPicture = dynamic_cast<Sprite*>(m_hardBtn->getChildByTag(kHardPicture));
    m_achieveTip = dynamic_cast<Sprite*>(m_root->getChildByTag(kAchieveTip));
    m_tecTip = dynamic_cast<Sprite*>(m_root->getChildByTag(kTecTip));
    m_hardTip = dynamic_cast<Sprite*>(m_root->getChildByTag(kHardTip));
    m_moneyText = dynamic_cast<ui::TextBMFont*>(m_root->getChildByTag(kMoneyText));
    m_diamondText = dynamic_cast<ui::TextBMFont*>(m_root->getChildByTag(kDiamondText));
    // Both fits must be set up before updateMoney and updateDiamond run below, since these write
    // the counters through them and not through the text nodes.
    m_moneyFit = CounterFit(m_moneyText, "coin", "money_frame");
    m_diamondFit = CounterFit(m_diamondText, "diamond", "diamond_frame");

    UserDataManager* user = UserDataManager::getInstance();
    showHardPictures(user->getGameCurHard());
    // The update methods ignore their sender and read the stored amounts, so null will do.
    updateMoney(nullptr);
    updateDiamond(nullptr);
    // Read only here: a difficulty tip hidden later by clickChangeHardBtn stays hidden while this
    // layer lives.
    if (m_hardTip) m_hardTip->setVisible(user->needShowHardTip());
    showAchieveTip(nullptr);
    showUpTecTip(nullptr);

    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](KeyCode k) { onKeyReleased(k); };
    addEventListener(keys);
    return true;
}

void ChooseLevelMenuLayer::onExit() {
    if (NotificationCenter* nc = NotificationCenter::getInstance()) nc->removeAllObservers(this);
    Layer::onExit();
}

void ChooseLevelMenuLayer::registerNotification() {
    NotificationCenter* nc = NotificationCenter::getInstance();
    nc->addObserver(this, [this](Ref* s) { updateDiamond(s); }, note::updateDiamond);
    nc->addObserver(this, [this](Ref* s) { updateMoney(s); }, note::updateMoney);
    nc->addObserver(this, [this](Ref* s) { changeGameHard(s); }, note::chooseGameHard);
    nc->addObserver(this, [this](Ref* s) { showAchieveTip(s); }, note::showAchieveTip);
    nc->addObserver(this, [this](Ref* s) { showUpTecTip(s); }, note::showUpTecTip);
}

void ChooseLevelMenuLayer::updateDiamond(Ref*) {
    m_diamondFit.show(GameMath::getMoneyFormatStr(UserDataManager::getInstance()->getDiamond()));
}

void ChooseLevelMenuLayer::updateMoney(Ref*) {
    m_moneyFit.show(GameMath::getMoneyFormatStr(UserDataManager::getInstance()->getMoney()));
}

// Asks the manager again each time, so the same notification can both show the tip and hide it.
void ChooseLevelMenuLayer::showAchieveTip(Ref*) {
    if (m_achieveTip) m_achieveTip->setVisible(AchieveDataManager::getInstance()->hasComAchieve());
}

void ChooseLevelMenuLayer::showUpTecTip(Ref*) {
    if (m_tecTip) m_tecTip->setVisible(TecDataManager::getInstance()->hasTecUpEnable());
}

void ChooseLevelMenuLayer::showHardPictures(int hard) {
    const std::string n = std::to_string(hard);
    if (m_hardPicture) m_hardPicture->setSpriteFrame("choose_level_layer/hard_" + n + ".png");
    if (m_hardBtn) {
        const std::string btn = "choose_level_layer/hard_btn_" + n + ".png";
        // One picture serves all three button states, so the feedback for a press comes from
        // buttonfeel in screenButton. Difficulty 2 loads "choose_level_layer/hard_btn_2.png".
        m_hardBtn->loadTextures(btn, btn, btn, ui::TextureResType::Plist);
    }
}

// Relies on the picker storing the new difficulty before it posts the notification, since the
// value is read back here.
void ChooseLevelMenuLayer::changeGameHard(Ref*) { showHardPictures(UserDataManager::getInstance()->getGameCurHard()); }

void ChooseLevelMenuLayer::onKeyReleased(KeyCode key) {
    if (key != KeyCode::Back) return;
    // Popped by the back key, the reveal's blocker would free the menu for a moment, and the
    // map's own pop at the reveal's end would then close whatever the player had opened.
    if (Scene* scene = Director::getInstance()->getRunningScene(); scene && scene->getChildByTag(kRevealBlockerTag))
        return;
    NotificationCenter::getInstance()->postNotification(note::clickBackBtn);
}

// Shared touch sequence of the menu's buttons. The sound plays as the finger goes down, so it is
// heard even if the touch is then cancelled; `open` runs only on Ended, after the button has been
// released. `open` is called before this returns and is not kept, so a temporary lambda can be
// passed.
void ChooseLevelMenuLayer::screenButton(Ref* sender, ui::TouchEventType type, const std::string& sound,
                                        const std::function<void()>& open) {
    auto* btn = static_cast<Node*>(sender);
    switch (type) {
    case ui::TouchEventType::Began:
        GameSound::getInstance()->playEffect(sound);
        buttonfeel::press(btn);
        break;
    case ui::TouchEventType::Moved: break;
    case ui::TouchEventType::Ended:
        buttonfeel::release(btn);
        open();
        break;
    case ui::TouchEventType::Canceled: buttonfeel::release(btn); break;
    }
}

void ChooseLevelMenuLayer::clickSettingBtn(Ref* sender, ui::TouchEventType type) {
    screenButton(sender, type, "sound/click_btn_1.mp3", [] { push(SettingLayer::create()); });
}

void ChooseLevelMenuLayer::clickAddBtn(Ref*, ui::TouchEventType type) {
    if (type == ui::TouchEventType::Ended) GameSound::getInstance()->playEffect("sound/open_shop.mp3");
}

void ChooseLevelMenuLayer::clickAchieveBtn(Ref* sender, ui::TouchEventType type) {
    screenButton(sender, type, "sound/click_btn_1.mp3", [] { push(AchievementLayer::create()); });
}

void ChooseLevelMenuLayer::clickEquBtn(Ref* sender, ui::TouchEventType type) {
    screenButton(sender, type, "sound/open_tec.mp3", [] { push(EqumentLayer::create()); });
}

void ChooseLevelMenuLayer::clickShopBtn(Ref* sender, ui::TouchEventType type) {
    screenButton(sender, type, "sound/open_shop.mp3", [] { push(ShopLayer::create()); });
}

void ChooseLevelMenuLayer::clickLotteryBtn(Ref* sender, ui::TouchEventType type) {
    screenButton(sender, type, "sound/open_lottery.mp3", [] { push(LotteryLayer::create()); });
}

void ChooseLevelMenuLayer::clickChangeHardBtn(Ref* sender, ui::TouchEventType type) {
    screenButton(sender, type, "sound/change_hard_btn.mp3", [this] {
        // The first use of the button ends the tip: it is hidden now, and the stored flag keeps
        // the next menu from showing it. Once it is hidden, the flag is not written again.
        if (m_hardTip && m_hardTip->isVisible()) {
            m_hardTip->setVisible(false);
            UserDataManager::getInstance()->setNeedShowHardTip(false);
        }
        push(ChooseGameHard::create());
    });
}

void ChooseLevelMenuLayer::clickChallengeBtn(Ref* sender, ui::TouchEventType type) {
    screenButton(sender, type, "sound/click_btn_1.mp3", [this] {
        // Challenge needs at least one level passed by this count; with 0 the notice appears and
        // g_GameInfo stays untouched.
        if (UserDataManager::getInstance()->getSimpleComLv() < 1) {
            showChallengeNotice();
            return;
        }
        g_GameInfo.gameMode = 2;
        // Drawn from the whole map, whatever the player has opened. Mode and level must both be
        // set before the prepare screen opens, as the call passes neither.
        g_GameInfo.curLevel = Random::randomInt(1, ChooseLevelLayer::kLevels);
        ChooseLevelLayer::openPrepareScreen();
    });
}

void ChooseLevelMenuLayer::showChallengeNotice() {
    Sprite* frame = Sprite::createWithSpriteFrameName("prepare_layer/des_frame.png");
    frame->setPosition(360, 640);
    frame->setTag(kNoticeTag);
    // Lets the frame's fade reach the text, which is its child; otherwise the label would stay
    // opaque until the frame is removed.
    frame->setCascadeOpacityEnabled(true);
    LabelTTF* text = LabelTTF::create(UserDataManager::getInstance()->getStringTextByKey("tip_str_[13]"), "font/brevane_1.ttf", 30);
    text->setPosition(360, 57);
    frame->addChild(text);
    addChild(frame);
    // The steps run one after another: full view for kNoticeStay, fade for kNoticeFade, then the
    // frame removes itself together with its text, so no pointer to it has to be kept.
    frame->runAction(Sequence::create({DelayTime::create(kNoticeStay), FadeOut::create(kNoticeFade), RemoveSelf::create()}));
}
