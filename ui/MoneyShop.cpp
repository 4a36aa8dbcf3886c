/*
 * Sells coins for diamonds through a small set of offer nodes. MoneyShop::init() creates the nodes
 * by offer number and places them; each node reads its coins and price once, shows them, and uses
 * the same stored numbers when its button is tapped. A purchase changes both balances, saves the
 * profile and then posts the updates.
 */
#include "ui/MoneyShop.h"

#include "common/GameSound.h"
#include "common/Notifications.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "gamedata/MoneyShopData.h"
#include "gamedata/UserDataManager.h"
#include "ui/ButtonFeel.h"
#include "ui/CommonLayer.h"
#include "ui/TipLayer.h"

using namespace eng;

namespace {
// Two columns by two rows: offers 1 and 2 on top, 3 and 4 below. Offer n uses entry n - 1.
const Vec2 kOfferPos[MoneyShop::kOfferCount] = {Vec2(180, 840), Vec2(540, 840), Vec2(180, 400), Vec2(540, 400)};
}

bool MoneyNode::initNode(int offer) {
    MoneyShopData* data = MoneyShopData::getInstance();
    // Offers count from 1, so 0 is refused as well as a number above the table's count; the data
    // is read only after this check.
    if (offer < 1 || offer > int(data->getOfferCount())) {
        logError("money shop: no offer " + std::to_string(offer) + " in data/money_shop.csv");
        return false;
    }
    Node* root = ui::LayoutLoader::createNode(kLayoutFile);
    if (!root) {
        logError(std::string("money shop: ") + kLayoutFile + " could not be loaded");
        return false;
    }
    addChild(root);
    m_offer = offer;
    m_coins = data->getMoneyNum(offer);
    m_price = data->getMoneyPrice(offer);
    if (auto* picture = dynamic_cast<Sprite*>(root->getChildByTag(kPictureTag)))
        picture->setSpriteFrame("car_shop/shop_item_" + std::to_string(offer) + ".png");
    m_buy = dynamic_cast<ui::Button*>(root->getChildByTag(kBuyTag));
    m_description = dynamic_cast<ui::Text*>(root->getChildByTag(kDescriptionTag));
    m_coinsLabel = dynamic_cast<ui::TextBMFont*>(root->getChildByTag(kCoinsTag));
    // The one node an offer cannot do without: a missing picture, description or label is skipped,
    // but without the button initNode() fails and create() returns null.
    if (!m_buy) {
        logError(std::string("money shop: ") + kLayoutFile + " has no buy button (tag 101)");
        return false;
    }
    // Shares tag 100 with the picture, but is searched for under the button, so the two do not
    // clash.
    m_priceLabel = dynamic_cast<ui::TextBMFont*>(m_buy->getChildByTag(kPriceTag));
    if (m_priceLabel) m_priceLabel->setString(std::to_string(m_price));
    if (m_description)
        m_description->setString(UserDataManager::getInstance()->getStringTextByKey("money_des_[" + std::to_string(offer) + "]"));
    if (m_coinsLabel) m_coinsLabel->setString("x" + std::to_string(m_coins));
    m_buy->addTouchEventListener([this](Ref* s, ui::TouchEventType t) { clickBuyBtn(s, t); });
    return true;
}

void MoneyNode::clickBuyBtn(Ref*, ui::TouchEventType type) {
    if (!buttonfeel::tapped(m_buy, type)) return;
    UserDataManager* user = UserDataManager::getInstance();
    NotificationCenter* nc = NotificationCenter::getInstance();
    // A balance equal to the price is enough: 20 diamonds buy an offer that costs 20 and leave 0.
    if (user->getDiamond() < m_price) {
        if (TipLayer* tip = TipLayer::create()) {
            tip->setTipString(user->getStringTextByKey("tip_str_[6]"));
            nc->postNotification(note::popLayer, tip);
        }
    } else {
        user->addMoney(m_coins);
        user->addDiamond(-m_price);
        // Saved once after both changes, so the coins and their cost are stored together, and
        // before the notifications, so listeners hear of a purchase already saved.
        user->saveUserData();
        nc->postNotification(note::updateMoney);
        nc->postNotification(note::updateDiamond);
    }
    GameSound::getInstance()->playEffect("sound/get_money.mp3");
}

bool MoneyShop::init() {
    if (!Layer::init()) return false;
    m_header = CommonLayer::create();
    if (m_header) {
        m_header->setTitleName("car_shop/shop_title.png");
        m_header->hideAddBtn();
        addChild(m_header);
    }
    for (int n = 1; n <= kOfferCount; ++n) {
        MoneyNode* offer = MoneyNode::create(n);
        // A failed offer leaves its place on the screen empty and the others keep theirs. The list
        // closes the gap, though: if offer 2 fails, m_offers[1] is offer 3, so use getOffer() to
        // learn the number.
        if (!offer) continue;
        offer->setPosition(kOfferPos[n - 1]);
        addChild(offer, 1);
        m_offers.push_back(offer);
    }
    return true;
}
