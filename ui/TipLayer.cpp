/*
 * Builds a message box from a layout file and turns touches on its two buttons into notifications.
 * The box never removes itself: a released button posts the close request, and the shop button
 * then posts a new layer to show. Widgets are looked up once in init, and the later setters work
 * on the pointers kept from there.
 */
#include "ui/TipLayer.h"

#include "common/GameUIHelp.h"
#include "common/Notifications.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "ui/MoneyShop.h"

using namespace eng;

bool TipLayer::init() {
    if (!Layer::init()) return false;
    GameUIHelp::addMask(this);
    Node* root = ui::LayoutLoader::createNode(kLayoutFile);
    // A missing layout still counts as success: the layer then holds only its mask and the three
    // widget pointers stay null, which is why the setters test them.
    if (!root) {
        logError(std::string("tip: ") + kLayoutFile + " could not be loaded");
        return true;
    }
    addChild(root);
    m_ok = dynamic_cast<ui::Button*>(root->getChildByTag(kOkTag));
    m_shop = dynamic_cast<ui::Button*>(root->getChildByTag(kMoneyShopTag));
    m_text = dynamic_cast<ui::Text*>(root->getChildByTag(kTextTag));
    if (!m_ok || !m_shop || !m_text)
        logError(std::string("tip: ") + kLayoutFile + " lacks its OK button (101), text (102) or shop button (103)");
    if (m_ok) {
        m_ok->setTouchEnabled(true);
        m_ok->addTouchEventListener([this](Ref* s, ui::TouchEventType t) { clickOkBtn(s, t); });
    }
    if (m_shop) {
        m_shop->setTouchEnabled(true);
        m_shop->addTouchEventListener([this](Ref* s, ui::TouchEventType t) { clickMoneyShopBtn(s, t); });
        // Hidden until showMoneyShopBtn is called, so a plain tip offers OK alone.
        m_shop->setVisible(false);
    }
    setTipString("");
    return true;
}

void TipLayer::setTipString(const std::string& text) {
    if (m_text) m_text->setString(text);
}

void TipLayer::showMoneyShopBtn() {
    if (m_shop) m_shop->setVisible(true);
    if (m_ok) m_ok->setPositionX(kOkXBesideShop);
}

void TipLayer::clickOkBtn(Ref*, ui::TouchEventType type) {
    // A touch reports several event types; reacting to Ended alone gives one post per completed
    // press.
    if (type == ui::TouchEventType::Ended) NotificationCenter::getInstance()->postNotification(note::clickBackBtn);
}

void TipLayer::clickMoneyShopBtn(Ref*, ui::TouchEventType type) {
    if (type != ui::TouchEventType::Ended) return;
    // The tip may be freed by its own closing; nothing of it is used after the post.
    NotificationCenter* nc = NotificationCenter::getInstance();
    nc->postNotification(note::clickBackBtn);
    if (MoneyShop* shop = MoneyShop::create()) nc->postNotification(note::popLayer, shop);
}
