/*
 * Builds the header from its layout, finds the widgets by tag and turns their taps into
 * notifications, so the screen and the pop-up holder act without this class knowing them. init
 * looks everything up, binds the buttons and fills both counters once; after that the counters
 * change when a notification arrives and are read afresh from the profile. Observers are
 * registered in init and again on entering the stage, and dropped on leaving it and on
 * destruction. A widget the layout lacks is logged and stays null, and the header still comes up
 * without it.
 */
#include "ui/CommonLayer.h"

#include "common/GameSound.h"
#include "common/GameUIHelp.h"
#include "common/Notifications.h"
#include "engine/Action.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "gamedata/GameMath.h"
#include "gamedata/TecDataManager.h"
#include "gamedata/UserDataManager.h"
#include "ui/ButtonFeel.h"
#include "ui/SettingLayer.h"
#include "ui/TextFormat.h"

using namespace eng;

namespace {
// The one technology whose description has a number filled in when it is shown.
constexpr int kAutoRepairId = 2003;

// A null root gives null without a message, because init has already logged that the layout failed
// to load. With a root, a missing tag and a node of another type are reported alike.
template <class T> T* child(Node* root, int tag, const char* what) {
    T* n = root ? dynamic_cast<T*>(root->getChildByTag(tag)) : nullptr;
    if (root && !n) logError(std::string("header: ") + CommonLayer::kLayoutFile + " has no " + what);
    return n;
}
} // namespace

CommonLayer::~CommonLayer() {
    // A header made but never shown still registered in init; no observer may outlive it.
    removeNotification();
}

bool CommonLayer::init() {
    if (!Layer::init()) return false;
    GameUIHelp::addMask(this);
    registerNotification();

    Node* root = ui::LayoutLoader::createNode(kLayoutFile);
    if (root) addChild(root);
    else logError(std::string("header: ") + kLayoutFile + " could not be loaded");

    m_setting = child<ui::Button>(root, kSettingTag, "settings button (100)");
    m_add = child<ui::Button>(root, kAddTag, "add button (101)");
    m_back = child<ui::Button>(root, kBackTag, "back button (102)");
    m_diamond = child<ui::TextBMFont>(root, kDiamondTag, "diamond counter (103)");
    m_money = child<ui::TextBMFont>(root, kMoneyTag, "coin counter (104)");
    // The fit measures the label's own scale and its neighbours, so it is built after the lookup
    // and before the first show. A null label gives a fit whose show does nothing.
    m_moneyFit = CounterFit(m_money, "coin", "money_frame");
    m_diamondFit = CounterFit(m_diamond, "diamond", "diamond_frame");
    m_title = child<Sprite>(root, kTitleTag, "title picture (105)");
    m_desPanel = child<Sprite>(root, kDesPanelTag, "description panel (106)");
    if (m_desPanel) {
        // Tag 100 is also the settings button's tag; searching from the panel and not from the
        // root keeps the two apart.
        m_desText = dynamic_cast<ui::Text*>(m_desPanel->getChildByTag(kDesTextTag));
        if (!m_desText) logError(std::string("header: ") + kLayoutFile + " has no description text (106/100)");
        m_desPanel->setCascadeOpacityEnabled(true);
    }

    // The listener holds a bare this, which relies on the buttons living inside this layer's own
    // tree.
    auto bind = [this](ui::Button* b, void (CommonLayer::*fn)(Ref*, ui::TouchEventType)) {
        if (!b) return;
        b->setTouchEnabled(true);
        b->addTouchEventListener([this, fn](Ref* s, ui::TouchEventType t) { (this->*fn)(s, t); });
    };
    bind(m_setting, &CommonLayer::clickSettingBtn);
    bind(m_add, &CommonLayer::clickAddBtn);
    bind(m_back, &CommonLayer::clickBackBtn);
    hideAddBtn();
    // Notifications only tell of later changes, so the first values are fetched here. Both
    // handlers ignore their sender, hence the null.
    updateDiamond(nullptr);
    updateMoney(nullptr);
    return true;
}

void CommonLayer::onEnter() {
    Layer::onEnter();
    // Observing is tied to being on stage; a header shown again listens again.
    registerNotification();
}

void CommonLayer::onExit() {
    removeNotification();
    Layer::onExit();
}

// Removing first makes a repeated call harmless: init followed by onEnter leaves one observer for
// each name, not two.
void CommonLayer::registerNotification() {
    NotificationCenter* nc = NotificationCenter::getInstance();
    removeNotification();
    nc->addObserver(this, [this](Ref* s) { updateDiamond(s); }, note::updateDiamond);
    nc->addObserver(this, [this](Ref* s) { updateMoney(s); }, note::updateMoney);
    nc->addObserver(this, [this](Ref* s) { showEquDes(s); }, note::showEquDes);
}

void CommonLayer::removeNotification() {
    NotificationCenter* nc = NotificationCenter::getInstance();
    nc->removeObserver(this, note::updateDiamond);
    nc->removeObserver(this, note::updateMoney);
    nc->removeObserver(this, note::showEquDes);
}

void CommonLayer::setTitleName(const std::string& frameName) {
    if (m_title) m_title->setSpriteFrame(frameName);
}

void CommonLayer::hideAddBtn() {
    if (m_add) m_add->setVisible(false);
}

// The amount comes from the profile and not from the sender, so the profile must be changed before
// the notification is posted.
void CommonLayer::updateMoney(Ref*) {
    m_moneyFit.show(GameMath::getMoneyFormatStr(UserDataManager::getInstance()->getMoney()));
}

void CommonLayer::updateDiamond(Ref*) {
    m_diamondFit.show(GameMath::getMoneyFormatStr(UserDataManager::getInstance()->getDiamond()));
}

void CommonLayer::showEquDes(Ref* sender) {
    auto* boxed = dynamic_cast<BoxedInt*>(sender);
    if (!boxed) {
        logWarn("header: a technology description was asked for without a technology id");
        return;
    }
    if (!m_desPanel) return;
    const int id = boxed->value;
    std::string text = UserDataManager::getInstance()->getStringTextByKey("equ_des_[" + std::to_string(id) + "]");
    // A visible panel still has its hide action running, which would cut the new text short. Asked
    // for at second 0 and again at second 3, the panel hides at second 8, not 5.
    if (m_desPanel->isVisible()) m_desPanel->stopAllActions();
    else m_desPanel->setVisible(true);
    m_desPanel->setOpacity(255);
    if (id == kAutoRepairId) text = fillNumbers(text, {TecDataManager::getInstance()->getAutoRepairNum()});
    if (m_desText) m_desText->setString(text);
    m_desPanel->runAction(Sequence::create({DelayTime::create(kDesSeconds), Hide::create()}));
}

void CommonLayer::clickSettingBtn(Ref*, ui::TouchEventType type) {
    if (!buttonfeel::tapped(m_setting, type, "sound/click_btn_1.mp3")) return;
    // The layer is only created here; whoever observes popLayer puts it on stage.
    if (SettingLayer* s = SettingLayer::create()) NotificationCenter::getInstance()->postNotification(note::popLayer, s);
}

void CommonLayer::clickBackBtn(Ref*, ui::TouchEventType type) {
    if (!buttonfeel::tapped(m_back, type, "sound/click_btn_1.mp3")) return;
    // Closing the screen may free this header; nothing of it is used after the posts.
    NotificationCenter* nc = NotificationCenter::getInstance();
    // The screen is told to close first, then the two markers are asked to refresh. The local nc
    // lets the later posts go out without touching a member.
    nc->postNotification(note::clickBackBtn);
    nc->postNotification(note::showAchieveTip);
    nc->postNotification(note::showUpTecTip);
}

void CommonLayer::clickAddBtn(Ref*, ui::TouchEventType type) {
    if (type == ui::TouchEventType::Began) GameSound::getInstance()->playEffect("sound/click_btn_2.mp3");
}
