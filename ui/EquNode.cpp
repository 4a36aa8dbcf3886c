/*
 * Shows one technology and sells its next level. init picks one of three looks from the stored
 * level and the player's progress: locked, earned but not granted, or open. A tap on the button
 * either buys a level with coins, or, while the level is negative, opens the diamond dialog, whose
 * answer comes back as a notification to unlockEqument. Levels live in TecDataManager and are read
 * again whenever needed; the tile itself keeps only its widgets and the flag that says it waits
 * for an unlock. At the top level the price, button and coin are removed for good and their
 * pointers nulled.
 */
#include "ui/EquNode.h"

#include "common/GameSound.h"
#include "common/Notifications.h"
#include "engine/Action.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "gamedata/GameMath.h"
#include "gamedata/ShopRules.h"
#include "gamedata/TecDataManager.h"
#include "gamedata/UserDataManager.h"
#include "ui/ButtonFeel.h"
#include "ui/TextFormat.h"
#include "ui/TipLayer.h"
#include "ui/UnlockTipLayer.h"

#include <cstdio>

using namespace eng;

namespace {
constexpr int kMaxLevel = TecDataManager::kMaxLevel;
// Technologies at or above this id sit on the prepare screen; their icons describe nothing.
constexpr int kFirstCarTec = 2010;
// An upgrade of this technology or of the next one posts a notification of its own, and unlocking
// this one does too.
constexpr int kSideWeaponTec = 2012;
constexpr int kMainWeaponTec = 2011;
const Vec2 kMaxPos(0, -93);
const Vec2 kEffectPos(0, 33);

// The longest int takes 11 characters, so with the suffix and the terminator 14 of the 16 bytes
// are used.
std::string levelText(int level) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d/l", level);
    return buf;
}

// The pickup-enhancement technologies wear the second frame colour.
const char* openFrame(int id) { return id >= 2007 && id <= 2009 ? "prepare_layer/item_frame_2.png" : "prepare_layer/item_frame_1.png"; }

// Stays silent on a missing or mistyped child, since init checks the results together. The root
// must not be null.
template <class T> T* tagged(Node* root, int tag) { return dynamic_cast<T*>(root->getChildByTag(tag)); }
} // namespace

// Catches whatever onExit did not remove, because the observer's lambda holds a bare this.
EquNode::~EquNode() { NotificationCenter::getInstance()->removeAllObservers(this); }

bool EquNode::init(int tecId) {
    if (!Node::init()) return false;
    // The range is half open: kFirstId is accepted, kFirstId + kSavedCount is the first id
    // refused.
    if (tecId < TecDataManager::kFirstId || tecId >= TecDataManager::kFirstId + TecDataManager::kSavedCount) {
        logError("equipment tile: no technology " + std::to_string(tecId));
        return false;
    }
    m_tecId = tecId;
    Node* root = ui::LayoutLoader::createNode(kLayoutFile);
    if (!root) {
        logError(std::string("equipment tile: ") + kLayoutFile + " could not be loaded");
        return false;
    }
    addChild(root);
    m_frame = tagged<Sprite>(root, kFrameTag);
    m_levelFrame = tagged<Sprite>(root, kLevelFrameTag);
    m_price = tagged<ui::TextBMFont>(root, kPriceTag);
    m_level = tagged<ui::TextBMFont>(root, kLevelTag);
    m_hint = root->getChildByTag(kHintTag);
    m_upgrade = tagged<ui::Button>(root, kUpgradeTag);
    m_icon = tagged<ui::Button>(root, kIconTag);
    m_lock = root->getChildByTag(kLockTag);
    m_lockedText = tagged<ui::Text>(root, kLockedTextTag);
    // The coin is optional: it is left out of the check below, and its users test for null.
    m_coin = root->getChildByName("coin");
    // Past this check these members can be used without a test, except for price and button, which
    // setUpgradeState removes at the top level.
    if (!m_frame || !m_levelFrame || !m_price || !m_level || !m_hint || !m_upgrade || !m_icon || !m_lock || !m_lockedText) {
        logError(std::string("equipment tile: ") + kLayoutFile + " lacks one of the tags 100 to 109");
        return false;
    }

    char name[64];
    // Id 2003, for example, gives prepare_layer/equ_name_2003.png.
    std::snprintf(name, sizeof name, "prepare_layer/equ_name_%d.png", tecId);
    if (auto* title = tagged<Sprite>(root, kNameTag)) title->setSpriteFrame(name);
    std::snprintf(name, sizeof name, "icon/equ_%d.png", tecId);
    m_icon->loadTextures(name, name, name, ui::TextureResType::Plist);
    m_icon->addTouchEventListener([this](Ref* s, ui::TouchEventType t) { clickIconBtn(s, t); });
    m_upgrade->addTouchEventListener([this](Ref* s, ui::TouchEventType t) { clickUpgradeBtn(s, t); });
    m_lockedText->setFontSize(22);

    TecDataManager* tec = TecDataManager::getInstance();
    const int level = tec->getTecLv(tecId);
    // A negative level means not granted. With an unlock level of 5, progress of 4 gives the
    // locked look and progress of 5 the open one; a technology already granted is never locked
    // again by this test.
    if (level < 0 && UserDataManager::getInstance()->getSimpleComLv() < tec->getUnlockLv(tecId)) {
        showLockedLook();
    } else {
        if (tecId >= 2007 && tecId <= 2009) m_frame->setSpriteFrame("prepare_layer/item_frame_2.png");
        // A negative level adds no pips; level 3 adds places 0, 1 and 2.
        for (int k = 0; k < level; ++k) addPip(k);
        setUpgradeState();
        checkShowUpEnableTip();
        if (level < 0) {
            // Earned but not granted: the button unlocks for diamonds, so it offers no coin price.
            setUpgradePictures("ui_common/btn_4.png");
            // The price still exists here, as setUpgradeState removes it only at kMaxLevel, which
            // a negative level cannot be.
            m_price->setVisible(false);
            setCoinIconVisible(false);
        }
    }
    // Progress may have earned a technology that was not granted yet (one unlocks per level
    // won): it keeps the open look but still unlocks through the diamond dialog, so this tile
    // must hear the dialog's answer too, or the diamonds would buy nothing.
    m_waitingUnlock = level < 0;
    return true;
}

// The flag outlives a trip off stage, so a tile that is still locked starts listening again when
// it returns.
void EquNode::onEnter() {
    Node::onEnter();
    listenForUnlock(m_waitingUnlock);
}

void EquNode::onExit() {
    listenForUnlock(false);
    Node::onExit();
}

// Both directions can be repeated: the isObserved test prevents a second registration, which would
// run the handler twice for one answer.
void EquNode::listenForUnlock(bool on) {
    NotificationCenter* nc = NotificationCenter::getInstance();
    if (!on) {
        nc->removeObserver(this, note::unlockEqu);
        return;
    }
    if (!nc->isObserved(this, note::unlockEqu)) nc->addObserver(this, [this](Ref* o) { unlockEqument(o); }, note::unlockEqu);
}

void EquNode::showLockedLook() {
    m_frame->setSpriteFrame("prepare_layer/item_frame_3.png");
    m_levelFrame->setSpriteFrame("prepare_layer/unlock_lv_frame.png");
    // The reason sits under the picture, centred on the tile.
    m_levelFrame->setPositionX(0);
    // The button changes its picture but stays visible, since tapping it is the way to the diamond
    // unlock.
    setUpgradePictures("ui_common/btn_4.png");
    UserDataManager* user = UserDataManager::getInstance();
    m_lockedText->setString(fillNumbers(user->getStringTextByKey("equ_unlock_str"), {TecDataManager::getInstance()->getUnlockLv(m_tecId)}));
    m_lockedText->setVisible(true);
    m_price->setVisible(false);
    m_level->setVisible(false);
    setCoinIconVisible(false);
    m_hint->setVisible(false);
    setIconState(true);
    m_lock->setVisible(true);
}

void EquNode::setUpgradePictures(const std::string& frame) {
    if (m_upgrade) m_upgrade->loadTextures(frame, frame, frame, ui::TextureResType::Plist);
}

void EquNode::setCoinIconVisible(bool on) {
    if (m_coin) m_coin->setVisible(on);
}

// k counts from 0. Place 0 lies at x -81 and place 9 at -81 + 162 = 81, so ten pips are centred on
// the tile.
void EquNode::addPip(int k) {
    Sprite* pip = Sprite::createWithSpriteFrameName("prepare_layer/lv.png");
    pip->setPosition(-81 + 18.0f * k, -47);
    addChild(pip, 1, kPipTag);
}

// All pips share one tag and are direct children of the tile, not of the layout root, so counting
// that tag here finds them all.
int EquNode::getPipCount() const {
    int n = 0;
    for (Node* c : getChildren()) n += c->getTag() == kPipTag;
    return n;
}

void EquNode::setUpgradeState() {
    const int level = TecDataManager::getInstance()->getTecLv(m_tecId);
    // A technology not yet granted reads as the level it opens at.
    m_level->setString(levelText(level < 0 ? 0 : level));
    if (level < kMaxLevel) {
        // The price is looked up by the level being left: at level 3 this is the cost of going
        // from 3 to 4.
        if (m_price) m_price->setString(GameMath::getMoneyFormatStr2(TecDataManager::getInstance()->getTecUpPrice(m_tecId, level < 0 ? 0 : level)));
        return;
    }
    // The pointers are nulled along with the removal, so a second call on a maxed tile skips these
    // steps, and the tag test further down keeps the maximum pictures from being added twice.
    if (m_price) {
        m_price->removeFromParent();
        m_price = nullptr;
    }
    if (m_upgrade) {
        m_upgrade->removeFromParent();
        m_upgrade = nullptr;
    }
    if (m_coin) {
        m_coin->removeFromParent();
        m_coin = nullptr;
    }
    if (!getChildByTag(kMaxTag)) {
        Sprite* bg = Sprite::createWithSpriteFrameName("prepare_layer/max_bg.png");
        bg->setPosition(kMaxPos);
        addChild(bg, 1, kMaxTag);
        Sprite* text = Sprite::createWithSpriteFrameName("prepare_layer/max_text.png");
        text->setPosition(kMaxPos);
        addChild(text, 2);
    }
    m_hint->setVisible(false);
}

void EquNode::checkShowUpEnableTip() {
    const int level = TecDataManager::getInstance()->getTecLv(m_tecId);
    const bool open = level >= 0 && level < kMaxLevel;
    // The open test comes first, so no price is asked for a negative or top level. Holding exactly
    // the price is enough.
    m_hint->setVisible(open && UserDataManager::getInstance()->getMoney() >= TecDataManager::getInstance()->getTecUpPrice(m_tecId, level));
}

void EquNode::clickUpgradeBtn(Ref*, ui::TouchEventType type) {
    if (!buttonfeel::tapped(m_upgrade, type, "sound/up_tec.mp3")) return;
    if (TecDataManager::getInstance()->getTecLv(m_tecId) < 0) unlockEqu();
    else upgradeEqu();
}

void EquNode::upgradeEqu() {
    // Read before the purchase, because the new pip's place is the old level: going from 3 to 4
    // adds place 3, at x -27.
    const int level = TecDataManager::getInstance()->getTecLv(m_tecId);
    // The tutorial presses the first tile by notification; a maxed or locked tile has no
    // next level to sell.
    const ShopAnswer answer = ShopRules::upgradeTec(m_tecId);
    if (answer == ShopAnswer::TooFewCoins) {
        if (TipLayer* tip = TipLayer::create()) {
            tip->setTipString(UserDataManager::getInstance()->getStringTextByKey("tip_str_[5]"));
            tip->showMoneyShopBtn();
            NotificationCenter::getInstance()->postNotification(note::popLayer, tip);
        }
        return;
    }
    // Any other refusal ends quietly, without a tip.
    if (answer != ShopAnswer::Done) return;
    addPip(level);
    setUpgradeState();
    // Keep this tile alive through the observers it wakes.
    retain();
    NotificationCenter* nc = NotificationCenter::getInstance();
    // Sent once the pip and the next price are in place, so observers find the tile already up to
    // date.
    nc->postNotification(note::updateMoney);
    playUpeffect();
    if (m_tecId == kMainWeaponTec) nc->postNotification(note::upCarMainWeapon);
    else if (m_tecId == kSideWeaponTec) nc->postNotification(note::upCarSideWeapon);
    // Balances the retain above and may destroy the tile, so it has to stay the last statement.
    release();
}

// Only opens the dialog, telling it which technology is meant. Nothing is unlocked until the
// answer reaches unlockEqument.
void EquNode::unlockEqu() {
    UnlockTipLayer* dialog = UnlockTipLayer::create();
    if (!dialog) return;
    dialog->setUnlockId(m_tecId);
    NotificationCenter::getInstance()->postNotification(note::popLayer, dialog);
}

void EquNode::unlockEqument(Ref* obj) {
    auto* boxed = dynamic_cast<BoxedInt*>(obj);
    // The notification reaches every waiting tile, so each compares the id with its own. The flag
    // stops a repeated answer from unlocking again.
    if (!boxed || boxed->value != m_tecId || !m_waitingUnlock) return;
    TecDataManager* tec = TecDataManager::getInstance();
    // The level is changed and saved before the pictures, so the tile never shows an unlock that
    // the data does not hold.
    tec->unlockTec(m_tecId);
    tec->saveTecData();

    m_frame->setSpriteFrame(openFrame(m_tecId));
    m_levelFrame->setSpriteFrame("prepare_layer/lv_frame.png");
    if (Node* root = m_levelFrame->getParent()) {
        // Back where the layout puts it for an open technology.
        if (Node* ref = root->getChildByTag(kLevelTag)) m_levelFrame->setPositionX(ref->getPositionX());
    }
    // A fresh unlock starts at level 0, so the text, the price below and the absence of pips all
    // agree.
    m_level->setString(levelText(0));
    m_level->setVisible(true);
    m_lock->setVisible(false);
    setUpgradePictures("ui_common/btn_3.png");
    const int price = tec->getTecUpPrice(m_tecId, 0);
    m_price->setString(std::to_string(price));
    m_price->setVisible(true);
    setCoinIconVisible(true);
    m_lockedText->setVisible(false);
    m_hint->setVisible(UserDataManager::getInstance()->getMoney() >= price);
    setIconState(false);

    // Cleared so that a later onEnter does not subscribe again.
    m_waitingUnlock = false;
    listenForUnlock(false);
    // Posted last, when the data and the look are both final, so an observer sees the finished
    // unlock.
    if (m_tecId == kSideWeaponTec) NotificationCenter::getInstance()->postNotification(note::unlockSideWeapon);
}

void EquNode::playUpeffect() {
    // A quick second upgrade replaces the running effect instead of piling up on it, and the new
    // one gets its full second.
    removeChildByTag(kEffectTag);
    Node* holder = Node::create();
    holder->setPosition(kEffectPos);
    // One holder carries all the particle systems, so a single action removes them together. A
    // file that gives no system is skipped.
    for (const char* file : {"particles/up_tec_effect_1.plist", "particles/up_tec_effect_2.plist", "particles/up_tec_effect_3.plist"})
        if (ParticleSystem* p = ParticleSystem::create(file)) holder->addChild(p);
    addChild(holder, 3, kEffectTag);
    holder->runAction(Sequence::create({DelayTime::create(1.0f), RemoveSelf::create()}));
}

void EquNode::setIconState(bool grey) {
    if (m_icon) m_icon->setGreyScale(grey, false);
}

void EquNode::clickIconBtn(Ref*, ui::TouchEventType type) {
    // Acts on release only, and the lock is not consulted, so a locked technology can be described
    // too. The header's showEquDes expects the id boxed like this.
    if (type != ui::TouchEventType::Ended || m_tecId >= kFirstCarTec) return;
    NotificationCenter::getInstance()->postNotification(note::showEquDes, BoxedInt::create(m_tecId));
}
