/*
 * Shows the price of an unlock and carries out the payment. setUnlockId must follow init, whose
 * widgets it fills, and must precede the first tap, because id and price are 0 until then. A tap
 * on the unlock button either takes the diamonds and announces the id, or replaces the dialog with
 * a tip. Both buttons share m_done, so the dialog acts on one of them once.
 */
#include "ui/UnlockTipLayer.h"

#include "common/GameUIHelp.h"
#include "common/Notifications.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "gamedata/TecDataManager.h"
#include "gamedata/UserDataManager.h"
#include "ui/ButtonFeel.h"
#include "ui/TextFormat.h"
#include "ui/TipLayer.h"

using namespace eng;

bool UnlockTipLayer::init() {
    if (!Layer::init()) return false;
    GameUIHelp::addMask(this);
    Node* root = ui::LayoutLoader::createNode(kLayoutFile);
    if (!root) {
        logError(std::string("unlock tip: ") + kLayoutFile + " could not be loaded");
        return true;
    }
    addChild(root);
    m_close = dynamic_cast<ui::Button*>(root->getChildByTag(kCloseTag));
    m_unlock = dynamic_cast<ui::Button*>(root->getChildByTag(kUnlockTag));
    m_text = dynamic_cast<ui::Text*>(root->getChildByTag(kTextTag));
    // The price label is a child of the unlock button, not of the root, so it can only be searched
    // for once that button is found.
    if (m_unlock) m_priceLabel = dynamic_cast<ui::TextBMFont*>(m_unlock->getChildByTag(kPriceTag));
    if (!m_close || !m_unlock || !m_text || !m_priceLabel)
        logError(std::string("unlock tip: ") + kLayoutFile +
                 " lacks its close button (100), unlock button (101), text (102) or price (101/103)");
    if (m_close) {
        m_close->setTouchEnabled(true);
        m_close->addTouchEventListener([this](Ref* s, ui::TouchEventType t) { clickCloseBtn(s, t); });
    }
    if (m_unlock) {
        m_unlock->setTouchEnabled(true);
        m_unlock->addTouchEventListener([this](Ref* s, ui::TouchEventType t) { clickUnlockBtn(s, t); });
    }
    return true;
}

void UnlockTipLayer::setUnlockId(int id) {
    TecDataManager* tec = TecDataManager::getInstance();
    m_id = id;
    m_price = tec->getUnlockPrice(id);
    const int level = tec->getUnlockLv(id);
    if (m_priceLabel) m_priceLabel->setString(std::to_string(m_price));
    // The order of the numbers matters: the first "%d" in the text takes the level, the second the
    // price.
    if (m_text) m_text->setString(fillNumbers(UserDataManager::getInstance()->getStringTextByKey("tip_str_[1]"), {level, m_price}));
}

void UnlockTipLayer::clickCloseBtn(Ref*, ui::TouchEventType type) {
    if (type != ui::TouchEventType::Ended || m_done) return;
    m_done = true;
    NotificationCenter::getInstance()->postNotification(note::clickBackBtn);
}

void UnlockTipLayer::clickUnlockBtn(Ref*, ui::TouchEventType type) {
    // This runs before the m_done test, so tapped receives every touch event of the button, even
    // after the dialog is done.
    if (!buttonfeel::tapped(m_unlock, type)) return;
    if (m_done) return;
    m_done = true;
    // Closing may free this dialog: what the posts need is copied first.
    const int id = m_id, price = m_price;
    NotificationCenter* nc = NotificationCenter::getInstance();
    UserDataManager* user = UserDataManager::getInstance();
    // An exact balance is enough: at a price of 50, 50 diamonds pay and leave 0, while 49 lead to
    // the tip.
    if (user->getDiamond() < price) {
        nc->postNotification(note::clickBackBtn);
        TipLayer* tip = TipLayer::create();
        tip->setTipString(user->getStringTextByKey("tip_str_[6]"));
        nc->postNotification(note::popLayer, tip);
        return;
    }
    // The balance is reduced and saved before any post, so listeners to unlockEqu and
    // updateDiamond already find the new amount.
    user->addDiamond(-price);
    user->saveUserData();
    nc->postNotification(note::unlockEqu, BoxedInt::create(id));
    nc->postNotification(note::updateDiamond);
    nc->postNotification(note::clickBackBtn);
}
