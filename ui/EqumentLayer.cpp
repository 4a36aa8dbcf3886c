/*
 * Builds the equipment screen and keeps its upgrade hints current. init creates the header, a grid
 * of tiles and the shop button; the tiles are kept in m_equNodes so that one notification can
 * reach them all. Observing starts in onEnter and ends in onExit, so a money change while the
 * screen is off the stage is not handled here.
 */
#include "ui/EqumentLayer.h"

#include "common/GameSound.h"
#include "common/Notifications.h"
#include "engine/NotificationCenter.h"
#include "engine/ui/Button.h"
#include "ui/ButtonFeel.h"
#include "ui/CommonLayer.h"
#include "ui/EquNode.h"
#include "ui/MoneyShop.h"

using namespace eng;

// The observer's lambda holds a bare this, so it must be gone before the layer is, even when no
// onExit came first.
EqumentLayer::~EqumentLayer() { removeNotification(); }

bool EqumentLayer::init() {
    if (!Layer::init()) return false;
    m_header = CommonLayer::create();
    if (m_header) {
        m_header->setTitleName("car_shop/equ_title.png");
        addChild(m_header);
    }
    for (int i = 0; i < kTileCount; ++i) {
        EquNode* tile = EquNode::create(kFirstTec + i);
        // A tile that fails leaves a gap in the grid and no null in m_equNodes, so
        // checkShowUpEnableTip can call through each entry unchecked.
        if (!tile) continue;
        // Three columns filled row by row: i = 4 is technology 2005, in column 1 of row 1, at x =
        // 133 + 224 = 357 and y = 908 - 294 = 614.
        tile->setPosition(133 + 224.0f * (i % 3), 908 - 294.0f * (i / 3));
        addChild(tile, 1);
        m_equNodes.push_back(tile);
    }
    // The button sits small in a holder, so its press feel scales about its own size.
    Node* holder = Node::create();
    holder->setPosition(Vec2(645, 1115));
    holder->setScale(0.9f);
    addChild(holder, 1);
    m_shop = ui::Button::create("car_shop/shop_btn.png", "car_shop/shop_btn.png", "car_shop/shop_btn.png", ui::TextureResType::Plist);
    m_shop->setTouchEnabled(true);
    m_shop->addTouchEventListener([this](Ref* s, ui::TouchEventType t) { clickShopBtn(s, t); });
    holder->addChild(m_shop);
    return true;
}

void EqumentLayer::onEnter() {
    Layer::onEnter();
    registerNotification();
}

void EqumentLayer::onExit() {
    removeNotification();
    Layer::onExit();
}

void EqumentLayer::registerNotification() {
    NotificationCenter* nc = NotificationCenter::getInstance();
    // Entering again while still registered must not add a second observer.
    if (!nc->isObserved(this, note::updateMoney))
        nc->addObserver(this, [this](Ref* o) { checkShowUpEnableTip(o); }, note::updateMoney);
}

void EqumentLayer::removeNotification() { NotificationCenter::getInstance()->removeObserver(this, note::updateMoney); }

void EqumentLayer::checkShowUpEnableTip(Ref*) {
    for (EquNode* tile : m_equNodes) tile->checkShowUpEnableTip();
}

void EqumentLayer::clickShopBtn(Ref*, ui::TouchEventType type) {
    if (!buttonfeel::tapped(m_shop, type, "sound/click_btn_1.mp3")) return;
    if (MoneyShop* shop = MoneyShop::create()) NotificationCenter::getInstance()->postNotification(note::popLayer, shop);
}
