/*
 * Builds the car shop and keeps its pictures in step with what the player owns and has chosen.
 * init() fills the pages through createItem(), which gives each item one of three looks: owned,
 * locked by progress, or for sale. Taps on a picture or on an owned car's button lead to
 * unSelectCar() and then selectCar(); taps on other cars go to ShopRules, whose answer decides
 * between updating the item and showing a tip. m_selectedIndex and m_selectBox record the current
 * choice, and button tags carry the car's identity from createItem() to the handlers.
 */
#include "ui/ShopLayer.h"

#include "common/GameSound.h"
#include "common/Notifications.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Text.h"
#include "gamedata/RoleDataManager.h"
#include "gamedata/ShopRules.h"
#include "gamedata/UserDataManager.h"
#include "ui/ButtonFeel.h"
#include "ui/CommonLayer.h"
#include "ui/TextFormat.h"
#include "ui/TipLayer.h"

#include <cmath>

using namespace eng;

namespace {
constexpr int kFirstCar = UserDataManager::kFirstCarId;
const char* const kStripFont = "font/arial.ttf";
constexpr float kStripFontSize = 28;

std::string number(const char* prefix, int n) { return prefix + std::to_string(n); }
} // namespace

int ShopLayer::bonusPercent(float multiplier) {
    // Truncated like the table's two-decimal figures mean it: 1.3 is stored as 1.2999999...,
    // which a bare truncation would show as 129.
    return int(std::floor(double(multiplier) * 100.0 + 1e-4));
}

bool ShopLayer::init() {
    if (!Layer::init()) return false;
    m_header = CommonLayer::create();
    if (m_header) {
        m_header->setTitleName("car_shop/shop_title.png");
        m_header->hideAddBtn();
        addChild(m_header);
    }

    m_pageView = ui::PageView::create();
    m_pageView->setDirection(ui::PageView::Direction::Vertical);
    m_pageView->setContentSize(Size(720, 815));
    m_pageView->setPosition(Vec2(0, 205));
    m_pageView->setSwallowTouches(false);
    m_pageView->setTouchEnabled(true);
    m_pageView->setTurnDuration(0.5f);
    m_pageView->addEventListener([this](Ref*, ui::PageView::EventType t) {
        if (t == ui::PageView::EventType::TurningCompleted) pageViewEvent();
    });
    addChild(m_pageView, 1);
    // Sized before the loop because createItem() writes its result by index. An item that fails to
    // load leaves a null entry, which getItem() hands on and its callers check.
    m_items.assign(kCarCount, nullptr);
    // Whole pages only: 12 / 6 gives two. A car count that is not a multiple of kPerPage would
    // lose its last cars.
    for (int k = 0; k < kCarCount / kPerPage; ++k) {
        ui::Layout* page = ui::Layout::create();
        for (int j = 0; j < kPerPage; ++j) {
            const int index = k * kPerPage + j;
            Node* item = createItem(index);
            if (!item) continue;
            // Three columns at x 125, 360 and 595, two rows at y 610 and 205. Index 10 is k = 1, j
            // = 4: second page, middle column, lower row.
            item->setPosition(125 + 235.0f * (j % 3), 610 - 405.0f * (j / 3));
            page->addChild(item);
        }
        m_pageView->addPage(page);
    }

    m_arrow = ui::Button::create("car_shop/arr.png", "car_shop/arr.png", "car_shop/arr.png", ui::TextureResType::Plist);
    m_arrow->setPosition(Vec2(360, 185));
    m_arrow->setTouchEnabled(true);
    m_arrow->addTouchEventListener([this](Ref* s, ui::TouchEventType t) { clickArrBtn(s, t); });
    addChild(m_arrow, 1);

    // Creates the strip's labels, which refreshAttributes() uses unchecked; it has to run before a
    // tap can reach selectCar().
    initCarAttribute();
    m_arrowReady = true;
    return true;
}

// Expects an index from 0 to kCarCount - 1. The entry in m_items is set only once both buttons are
// found, so a registered item has them.
Node* ShopLayer::createItem(int index) {
    const int id = kFirstCar + index;
    Node* item = ui::LayoutLoader::createNode(kItemLayoutFile);
    if (!item) {
        logError(std::string("car shop: ") + kItemLayoutFile + " could not be loaded");
        return nullptr;
    }
    auto* car = dynamic_cast<ui::Button*>(item->getChildByTag(kCarTag));
    auto* buy = dynamic_cast<ui::Button*>(item->getChildByTag(kBuyTag));
    if (!car || !buy) {
        logError(std::string("car shop: ") + kItemLayoutFile + " lacks the car (101) or buy (102) button");
        return nullptr;
    }
    m_items[size_t(index)] = item;
    UserDataManager* user = UserDataManager::getInstance();
    RoleDataManager* cars = RoleDataManager::getInstance();
    if (auto* name = dynamic_cast<ui::Text*>(item->getChildByTag(kNameTag)))
        name->setString(user->getStringTextByKey("car_name_[" + std::to_string(index + 1) + "]"));

    const std::string picture = "ui_and_fight_common/car_" + std::to_string(id) + ".png";
    car->loadTextures(picture, picture, picture, ui::TextureResType::Plist);
    // Replaces the layout's tag, so the button can no longer be found under kCarTag;
    // getCarButton() and clickCar() rely on the car id instead. The buy button below is retagged
    // in the same way: index 2 gets car tag 1003 and buy tag 2003.
    car->setTag(id);
    car->addTouchEventListener([this](Ref* s, ui::TouchEventType t) { clickCar(s, t); });
    buy->setTag(index + kBuyTagBase);
    buy->addTouchEventListener([this](Ref* s, ui::TouchEventType t) { clickBuyBtn(s, t); });

    // The children of the buy button keep their layout tags. These repeat numbers used in the
    // item, which does no harm because each lookup covers one parent's children.
    Node* state = buy->getChildByTag(kStateTag);
    if (user->isCarUnlocked(id)) {
        // Only an owned car can be marked as chosen. If the profile's car is not owned, no box is
        // made and m_selectedIndex stays at -1.
        if (id == user->getFightCardId()) {
            m_selectBox = Sprite::createWithSpriteFrameName("car_shop/select_box.png");
            item->addChild(m_selectBox, 5, kSelectBoxTag);
            if (auto* s = dynamic_cast<Sprite*>(state)) s->setSpriteFrame("car_shop/select.png");
            m_selectedIndex = index;
        }
        if (Node* n = buy->getChildByTag(kPriceIconTag)) n->setVisible(false);
        if (Node* n = buy->getChildByTag(kPriceTag)) n->setVisible(false);
        car->setEnabled(true);
    } else if (user->getSimpleComLv() < cars->getRoleCarUnlockLv(id)) {
        buy->setEnabled(false);
        // Also drops the state picture and the price, so statePicture() returns null for this car
        // from here on.
        buy->removeAllChildren();
        // An empty grey button would not say what opens the car.
        ui::Text* need = ui::Text::create(fillNumbers(user->getStringTextByKey("equ_unlock_str"), {cars->getRoleCarUnlockLv(id)}),
                                          kStripFont, 20);
        need->setPosition(Vec2(buy->getContentSize().width / 2, buy->getContentSize().height / 2));
        need->enableOutline(Color3B{40, 40, 48}, 2);
        buy->addChild(need);
        car->setEnabled(false);
    } else {
        if (state) state->setVisible(false);
        if (auto* price = dynamic_cast<ui::TextBMFont*>(buy->getChildByTag(kPriceTag)))
            price->setString(std::to_string(cars->getRoleCarPrice(id)));
        buy->loadTextures("car_shop/btn_2.png", "car_shop/btn_2.png", "car_shop/btn_3.png", ui::TextureResType::Plist);
        // The picture stays disabled until the car is bought, so clickCar(), which makes no
        // ownership check itself, is reached only for owned cars.
        car->setEnabled(false);
    }
    return item;
}

Node* ShopLayer::getItem(int index) const { return index >= 0 && index < int(m_items.size()) ? m_items[size_t(index)] : nullptr; }

ui::Button* ShopLayer::getBuyButton(int index) const {
    Node* item = getItem(index);
    return item ? dynamic_cast<ui::Button*>(item->getChildByTag(index + kBuyTagBase)) : nullptr;
}

ui::Button* ShopLayer::getCarButton(int index) const {
    Node* item = getItem(index);
    return item ? dynamic_cast<ui::Button*>(item->getChildByTag(kFirstCar + index)) : nullptr;
}

Sprite* ShopLayer::statePicture(int index) const {
    ui::Button* buy = getBuyButton(index);
    return buy ? dynamic_cast<Sprite*>(buy->getChildByTag(kStateTag)) : nullptr;
}

void ShopLayer::initCarAttribute() {
    LayerColor* strip = LayerColor::create(Color4B{0, 0, 0, 200}, 720, 50);
    strip->setPosition(Vec2(0, 1020));
    addChild(strip, 2);
    auto label = [strip](const Vec2& pos) {
        ui::Text* t = ui::Text::create("", kStripFont, kStripFontSize);
        t->setPosition(pos);
        strip->addChild(t);
        return t;
    };
    m_attack = label(Vec2(150, 25));
    m_hp = label(Vec2(330, 25));
    m_bonus = label(Vec2(560, 25));
    refreshAttributes(UserDataManager::getInstance()->getFightCardId());
}

void ShopLayer::refreshAttributes(int carId) {
    RoleDataManager* cars = RoleDataManager::getInstance();
    m_attack->setString(number("ATT : ", cars->getRoleCarAttack(carId)));
    m_hp->setString(number("PV : ", cars->getRoleCarHp(carId)));
    m_bonus->setString(fillNumbers(UserDataManager::getInstance()->getStringTextByKey("car_attr"), {bonusPercent(cars->getRoleCarMoney(carId))}));
}

// Moves the mark to an owned car, stores the choice through ShopRules and updates the strip. It
// does not reset the previous car's state picture, so callers run unSelectCar() first, while
// m_selectedIndex still names that car.
void ShopLayer::selectCar(int index) {
    Node* item = getItem(index);
    if (!item) return;
    if (m_selectBox) m_selectBox->removeFromParent();
    m_selectBox = Sprite::createWithSpriteFrameName("car_shop/select_box.png");
    item->addChild(m_selectBox, 5, kSelectBoxTag);
    if (Sprite* state = statePicture(index)) state->setSpriteFrame("car_shop/select.png");
    m_selectedIndex = index;
    ShopRules::chooseCar(kFirstCar + index);
    refreshAttributes(kFirstCar + index);
}

void ShopLayer::unSelectCar(int index) {
    // With no car chosen the index is -1; getItem() then gives null and nothing happens.
    if (Sprite* state = statePicture(index)) state->setSpriteFrame("car_shop/unlock.png");
}

void ShopLayer::clickCar(Ref* sender, ui::TouchEventType type) {
    if (type != ui::TouchEventType::Ended) return;
    auto* button = dynamic_cast<Node*>(sender);
    if (!button) return;
    const int id = button->getTag();
    // A tap on the car already chosen ends here. With nothing chosen yet the comparison is against
    // 1000, which matches no car, so the first choice goes through.
    if (id == kFirstCar + m_selectedIndex) return;
    unSelectCar(m_selectedIndex);
    selectCar(id - kFirstCar);
}

void ShopLayer::clickBuyBtn(Ref* sender, ui::TouchEventType type) {
    auto* buy = dynamic_cast<ui::Button*>(sender);
    if (!buy) return;
    if (!buttonfeel::tapped(buy, type, "sound/click_btn_2.mp3")) return;
    const int tag = buy->getTag();
    const int index = tag - kBuyTagBase;
    // The tag base 2001 lies 1000 above the first car id, 1001, so one tag gives both numbers:
    // 2003 means index 2 and car 1003.
    const int id = tag - 1000;
    UserDataManager* user = UserDataManager::getInstance();
    RoleDataManager* cars = RoleDataManager::getInstance();
    // Ownership is read at the time of the tap, so the same button buys a car on one tap and
    // chooses it on the next; buying alone does not change the chosen car.
    if (user->isCarUnlocked(id)) {
        if (index != m_selectedIndex) {
            unSelectCar(m_selectedIndex);
            selectCar(index);
        }
        return;
    }
    const ShopAnswer answer = ShopRules::buyCar(id);
    if (answer == ShopAnswer::Done) {
        GameSound::getInstance()->playEffect("sound/unlock_car.mp3");
        NotificationCenter::getInstance()->postNotification(note::updateDiamond);
        // Brings the open item to its owned look without rebuilding it: the state picture hidden
        // by createItem() returns, the price goes, and the car picture accepts taps.
        buy->loadTextures("car_shop/btn_1.png", "car_shop/btn_1.png", "car_shop/btn_1.png", ui::TextureResType::Plist);
        if (Node* state = buy->getChildByTag(kStateTag)) state->setVisible(true);
        buy->removeChildByTag(kPriceIconTag);
        buy->removeChildByTag(kPriceTag);
        if (ui::Button* car = getCarButton(index)) car->setEnabled(true);
        return;
    }
    GameSound::getInstance()->playEffect("sound/click_btn_1.mp3");
    // Only the progress answer names the level needed; every other refusal shares one tip.
    if (answer == ShopAnswer::ProgressTooLow) postTip(fillNumbers(user->getStringTextByKey("tip_str_[14]"), {cars->getRoleCarUnlockLv(id)}));
    else postTip(user->getStringTextByKey("tip_str_[6]"));
}

void ShopLayer::postTip(const std::string& text) {
    TipLayer* tip = TipLayer::create();
    if (!tip) return;
    tip->setTipString(text);
    // The text is set first because the notification hands the finished layer to its observer; the
    // shop does not add it itself.
    NotificationCenter::getInstance()->postNotification(note::popLayer, tip);
}

void ShopLayer::clickArrBtn(Ref*, ui::TouchEventType type) {
    if (type != ui::TouchEventType::Ended || !m_arrowReady) return;
    // With two pages the arrow simply toggles between 0 and 1. Further taps are ignored until
    // pageViewEvent() reports the end of the turn.
    m_pageView->scrollToPage(m_pageView->getCurrentPageIndex() == 0 ? 1 : 0);
    m_arrowReady = false;
}

// Runs after any completed turn, by arrow or by swipe, so the arrow's direction follows the page
// actually shown.
void ShopLayer::pageViewEvent() {
    m_arrow->setFlippedY(m_pageView->getCurrentPageIndex() == 1);
    m_arrowReady = true;
}
