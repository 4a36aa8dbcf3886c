/*
 * Runs the screen where the player pages through cars, buys one or starts a battle with it. The
 * layout is loaded once in init, then one page per car is built, and page index, m_cars and
 * m_carIds run in parallel from there on. A page turn ends in pageViewEvent, which redraws the
 * play button for the new page; a tap on that button is then judged afresh from the user data, not
 * from how the button looks. Messages to the rest of the game, such as closing, tips and the new
 * diamond count, leave as notifications, while upgrades arrive as notifications and are passed on
 * to the car previews.
 */
#include "ui/PrepareLayer.h"

#include "common/GameInfo.h"
#include "common/GameSound.h"
#include "common/GameUIHelp.h"
#include "common/Notifications.h"
#include "common/SceneRouter.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/SkeletonAnimation.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Text.h"
#include "gamedata/GameMath.h"
#include "gamedata/RoleDataManager.h"
#include "gamedata/ShopRules.h"
#include "gamedata/UserDataManager.h"
#include "player/GameSkeletonCache.h"
#include "ui/ButtonFeel.h"
#include "ui/Car.h"
#include "ui/EquNode.h"
#include "ui/GuideLayer.h"
#include "ui/TextFormat.h"
#include "ui/TipLayer.h"

#include <algorithm>
#include <cstdio>

using namespace eng;

namespace {
// Entry i is the place of the tile made from kTileIds[i]; the tiles stand 193 points apart.
const Vec2 kTilePos[3] = {Vec2(168, 475), Vec2(361, 475), Vec2(554, 475)};
constexpr float kTileScale = 0.86f;
const Vec2 kCarInPage(300, 120);
constexpr float kPageTurnSeconds = 0.5f;
// updateCarState gives the button kPlaySize for an owned car and kBuySize for the other two
// states, for sale and out of reach.
const Size kPlaySize(350, 113);
const Size kBuySize(284, 102);
} // namespace

// The observers capture a bare `this`, so none may outlive the layer, whether or not onExit has
// run.
PrepareLayer::~PrepareLayer() { removeNotifiacetion(); }

bool PrepareLayer::init() {
    if (!Layer::init()) return false;
    GameUIHelp::addMask(this);
    Node* root = ui::LayoutLoader::createNode(kLayoutFile);
    if (!root) {
        // Without its layout the screen has no way to play or to close: refuse to open.
        logError(std::string("prepare screen: ") + kLayoutFile + " could not be loaded");
        return false;
    }
    addChild(root);
    buildTitle(root);

    if (Node* holder = root->getChildByTag(kCarShowTag)) {
        SkeletonAnimation* show = SkeletonAnimation::createWithData(GameSkeletonCache::getInstance()->getCarShowData());
        holder->addChild(show);
        show->setAnimation(0, "again", true);
    }

    // A missing child and a child of another type both come out of dynamic_cast as null, so the
    // single check below covers both. Later code uses these five pointers without testing them
    // again.
    m_play = dynamic_cast<ui::Button*>(root->getChildByTag(kPlayTag));
    m_left = dynamic_cast<ui::Button*>(root->getChildByTag(kLeftTag));
    m_right = dynamic_cast<ui::Button*>(root->getChildByTag(kRightTag));
    m_close = dynamic_cast<ui::Button*>(root->getChildByTag(kCloseTag));
    m_pageView = dynamic_cast<ui::PageView*>(root->getChildByTag(kPageViewTag));
    if (!m_play || !m_left || !m_right || !m_close || !m_pageView) {
        logError(std::string("prepare screen: ") + kLayoutFile + " lacks a button (102-105) or the car pages (101)");
        return false;
    }
    m_play->addTouchEventListener([this](Ref* s, ui::TouchEventType t) { clickPlayBtn(s, t); });
    m_left->addTouchEventListener([this](Ref* s, ui::TouchEventType t) { clickLeftBtn(s, t); });
    m_right->addTouchEventListener([this](Ref* s, ui::TouchEventType t) { clickRightBtn(s, t); });
    m_close->addTouchEventListener([this](Ref* s, ui::TouchEventType t) { clickCloseBtn(s, t); });
    // These three are optional: a layout without them still opens, and each use tests for null.
    m_playIcon = dynamic_cast<Sprite*>(m_play->getChildByTag(kPlayIconTag));
    m_playText = dynamic_cast<ui::Text*>(m_play->getChildByTag(kPlayTextTag));
    m_price = dynamic_cast<ui::TextBMFont*>(m_play->getChildByTag(kPriceTag));

    // A tile that cannot be created is skipped, so m_equNodes may hold fewer than three and its
    // indices need not match kTileIds.
    for (int i = 0; i < 3; ++i) {
        EquNode* tile = EquNode::create(kTileIds[i]);
        if (!tile) continue;
        tile->setPosition(kTilePos[i]);
        tile->setScale(kTileScale);
        addChild(tile);
        m_equNodes.push_back(tile);
    }

    m_pageView->setTurnDuration(kPageTurnSeconds);
    m_pageView->addEventListener([this](Ref*, ui::PageView::EventType t) {
        if (t == ui::PageView::EventType::TurningCompleted) pageViewEvent();
    });
    // The pages must exist before the start page is chosen, since the clamp below depends on their
    // count.
    buildPages();

    // Open on the car chosen for battle; otherwise where the screen was left.
    const std::vector<int> owned = UserDataManager::getInstance()->getUnlockedCarId();
    // buildPages adds the owned cars first and in this same order, so a position in `owned` is
    // also a page index. With owned ids {1, 3, 4} and car 3 chosen, the screen opens on page 1. If
    // the id is not found, m_pageIndex keeps its present value.
    const auto chosen = std::find(owned.begin(), owned.end(), UserDataManager::getInstance()->getFightCardId());
    if (chosen != owned.end()) m_pageIndex = int(chosen - owned.begin());
    // The inner max keeps the upper bound from falling to -1 when there are no pages, as
    // std::clamp needs a low bound no greater than the high one.
    m_pageIndex = std::clamp(m_pageIndex, 0, std::max(0, m_pageView->getPageCount() - 1));
    m_pageView->setCurrentPageIndex(m_pageIndex);
    // Called directly so that the button and arrows are right from the start, without waiting for
    // a page turn.
    updateCarState(m_pageIndex);
    updateArrows();
    if (!UserDataManager::getInstance()->isGuideOver()) {
        GuideLayer* guide = GuideLayer::create();
        guide->initUpGuide();
        addChild(guide, kGuideZ);
    }
    return true;
}

// Mode 1 shows the level number. Other modes drop the number and swap in the challenge pictures.
// Each widget may be absent from the layout.
void PrepareLayer::buildTitle(Node* root) {
    auto* level = dynamic_cast<ui::TextBMFont*>(root->getChildByTag(kLevelTag));
    if (g_GameInfo.gameMode == 1) {
        char buf[16];
        // Pads to two digits without cutting longer numbers: 7 gives "07", 123 gives "123".
        // Sixteen bytes hold any 32-bit int.
        std::snprintf(buf, sizeof buf, "%02d", g_GameInfo.curLevel);
        if (level) level->setString(buf);
        return;
    }
    if (auto* frame = dynamic_cast<Sprite*>(root->getChildByTag(kNameFrameTag)))
        frame->setSpriteFrame("prepare_layer/name_frame_2.png");
    if (level) level->removeFromParent();
    if (auto* title = dynamic_cast<Sprite*>(root->getChildByTag(kTitleTag))) {
        title->setSpriteFrame("prepare_layer/challenge_text.png");
        title->setPositionX(360);
    }
}

// Adds one page per car and keeps m_cars and m_carIds in page order. With owned {1, 2} and locked
// {3}, page 2 holds car 3 and m_carIds[2] is 3. The order is not rebuilt after a purchase, so a
// car bought here stays on its page.
void PrepareLayer::buildPages() {
    UserDataManager* user = UserDataManager::getInstance();
    auto addPage = [this](int id, bool locked) {
        ui::Layout* page = ui::Layout::create();
        page->setTag(id);
        Car* car = Car::create(id);
        car->setPosition(kCarInPage);
        // A locked car is shown without weapons, which is why the upgrade handlers pass over
        // locked cars.
        if (!locked) {
            car->initMainWeapon();
            car->initSideWeapon();
            car->initMissile();
        }
        car->setIsLocked(locked);
        page->addChild(car);
        m_pageView->addPage(page);
        m_cars.push_back(car);
        m_carIds.push_back(id);
    };
    for (int id : user->getUnlockedCarId()) addPage(id, false);
    for (int id : user->getLockedCarId()) addPage(id, true);
}

// Registration is paired with onExit, so a layer that leaves the stage and returns registers
// afresh without doubling its handlers.
void PrepareLayer::onEnter() {
    Layer::onEnter();
    registerNotification();
}

void PrepareLayer::onExit() {
    removeNotifiacetion();
    Layer::onExit();
}

// Each observer is registered under `this`, the key by which removeNotifiacetion later drops them
// together.
void PrepareLayer::registerNotification() {
    NotificationCenter* nc = NotificationCenter::getInstance();
    nc->addObserver(this, [this](Ref* o) { upCarMainWeapon(o); }, note::upCarMainWeapon);
    nc->addObserver(this, [this](Ref* o) { upCarSideWeapon(o); }, note::upCarSideWeapon);
    nc->addObserver(this, [this](Ref* o) { unlockSideWeapon(o); }, note::unlockSideWeapon);
    nc->addObserver(this, [this](Ref* o) { guideUpEqument(o); }, note::guideUpEqument);
    nc->addObserver(this, [this](Ref* o) { checkShowUpEnableTip(o); }, note::updateMoney);
}

void PrepareLayer::removeNotifiacetion() { NotificationCenter::getInstance()->removeAllObservers(this); }

// Returns 0 when there is no page view or the index is out of range; clickPlayBtn takes 0 as "no
// car" and does nothing.
int PrepareLayer::getCurrentCarId() const {
    const int page = m_pageView ? m_pageView->getCurrentPageIndex() : -1;
    return page >= 0 && page < int(m_carIds.size()) ? m_carIds[size_t(page)] : 0;
}

// With three cars, page 0 enables only the right arrow, page 1 both and page 2 only the left. The
// size is cast to int before subtracting, so an empty list gives -1, raised to 0, and both arrows
// are off.
void PrepareLayer::updateArrows() {
    const int last = std::max(0, int(m_carIds.size()) - 1);
    m_left->setEnabled(m_pageIndex > 0);
    m_right->setEnabled(m_pageIndex < last);
}

// Picks one of three states in order: owned, level too low, for sale. The same button serves every
// page, so each branch sets size, enabled state and the visibility of icon and price itself, or
// the last car's look would remain.
void PrepareLayer::updateCarState(int page) {
    if (page < 0 || page >= int(m_carIds.size())) return;
    const int id = m_carIds[size_t(page)];
    UserDataManager* user = UserDataManager::getInstance();
    RoleDataManager* cars = RoleDataManager::getInstance();
    // Only the out-of-reach branch writes this text, so it is cleared first for the other two.
    if (m_playText) m_playText->setString("");
    if (user->isCarUnlocked(id)) {
        // No disabled picture: a car out of reach greys the button.
        m_play->loadTextures("ui_common/btn_1.png", "ui_common/btn_1.png", "", ui::TextureResType::Plist);
        m_play->setContentSize(kPlaySize);
        if (m_playIcon) {
            m_playIcon->setSpriteFrame("prepare_layer/go_text.png");
            m_playIcon->setPosition(175, 61);
            m_playIcon->setVisible(true);
        }
        if (m_price) m_price->setVisible(false);
        m_play->setEnabled(true);
    } else if (user->getSimpleComLv() < cars->getRoleCarUnlockLv(id)) {
        m_play->setContentSize(kBuySize);
        m_play->setEnabled(false);
        if (m_price) m_price->setVisible(false);
        if (m_playIcon) m_playIcon->setVisible(false);
        // A grey button alone would not say why; it names the level that opens the car.
        if (m_playText) {
            // The middle of the 284 by 102 button, which is (142, 51).
            m_playText->setPosition(Vec2(kBuySize.width / 2, kBuySize.height / 2));
            m_playText->setString(fillNumbers(user->getStringTextByKey("equ_unlock_str"), {cars->getRoleCarUnlockLv(id)}));
        }
    } else {
        m_play->loadTextures("ui_common/btn_5.png", "ui_common/btn_5.png", "", ui::TextureResType::Plist);
        m_play->setContentSize(kBuySize);
        if (m_playIcon) {
            m_playIcon->setSpriteFrame("ui_common/diamond.png");
            m_playIcon->setPosition(47, 54);
            m_playIcon->setVisible(true);
        }
        if (m_price) {
            m_price->setString(GameMath::getMoneyFormatStr(cars->getRoleCarPrice(id)));
            m_price->setVisible(true);
        }
        m_play->setEnabled(true);
    }
}

// The one place where m_pageSettled turns true again after an arrow has started a turn.
void PrepareLayer::pageViewEvent() {
    m_pageSettled = true;
    m_pageIndex = m_pageView->getCurrentPageIndex();
    updateCarState(m_pageIndex);
    updateArrows();
}

void PrepareLayer::clickLeftBtn(Ref*, ui::TouchEventType type) {
    if (type == ui::TouchEventType::Began) GameSound::getInstance()->playEffect("sound/click_btn_2.mp3");
    if (type != ui::TouchEventType::Ended) return;
    // The index is read from the page view again so that the step starts from its current page.
    // From page 2 it scrolls to 1; on page 0 nothing happens.
    m_pageIndex = m_pageView->getCurrentPageIndex();
    if (m_pageIndex > 0) {
        m_pageView->scrollToPage(m_pageIndex - 1);
        // Holds back the play button until pageViewEvent reports the turn complete.
        m_pageSettled = false;
    }
}

void PrepareLayer::clickRightBtn(Ref*, ui::TouchEventType type) {
    if (type == ui::TouchEventType::Began) GameSound::getInstance()->playEffect("sound/click_btn_2.mp3");
    if (type != ui::TouchEventType::Ended) return;
    m_pageIndex = m_pageView->getCurrentPageIndex();
    // With three cars, page 2 fails the test 2 < 2, so there is no scroll past the end.
    if (m_pageIndex < int(m_carIds.size()) - 1) {
        m_pageView->scrollToPage(m_pageIndex + 1);
        m_pageSettled = false;
    }
}

void PrepareLayer::clickCloseBtn(Ref*, ui::TouchEventType type) {
    if (type == ui::TouchEventType::Began) GameSound::getInstance()->playEffect("sound/click_btn_2.mp3");
    // The layer does not remove itself; closing is left to whoever observes this notification.
    if (type == ui::TouchEventType::Ended) NotificationCenter::getInstance()->postNotification(note::clickBackBtn);
}

// Starts the battle with an owned car, or tries to buy one that is not. Arrow turns are caught by
// m_pageSettled; drags never clear that flag, so the page view is asked about them as well.
void PrepareLayer::clickPlayBtn(Ref*, ui::TouchEventType type) {
    if (!buttonfeel::tapped(m_play, type)) return;
    // While a page turns the button still describes the page before; acting on the page being
    // scrolled to could buy a car the player never saw offered.
    if (!m_pageSettled || m_pageView->isScrolling() || m_pageView->isDragging()) return;
    const int id = getCurrentCarId();
    if (id == 0) return;
    UserDataManager* user = UserDataManager::getInstance();
    GameSound* sound = GameSound::getInstance();
    if (user->isCarUnlocked(id)) {
        sound->playEffect("sound/click_btn_1.mp3");
        // The chosen car and level are stored before saveUserData so that the save includes them,
        // and the save comes before the scene changes.
        user->setFightCarId(id);
        if (g_GameInfo.gameMode == 1) user->setLastPlayLv(g_GameInfo.curLevel);
        user->saveUserData();
        SceneRouter::goToBattle();
        return;
    }
    // The rules are asked again at the tap instead of relying on the button's look. An answer not
    // handled below leaves the screen as it is, without sound or tip.
    const ShopAnswer answer = ShopRules::canBuyCar(id);
    if (answer == ShopAnswer::ProgressTooLow) {
        sound->playEffect("sound/click_btn_1.mp3");
        postTip(fillNumbers(user->getStringTextByKey("tip_str_[14]"), {RoleDataManager::getInstance()->getRoleCarUnlockLv(id)}));
    } else if (answer == ShopAnswer::TooFewDiamonds) {
        sound->playEffect("sound/click_btn_1.mp3");
        postTip(user->getStringTextByKey("tip_str_[6]"));
    } else if (answer == ShopAnswer::Done) {
        unlockCar(id, RoleDataManager::getInstance()->getRoleCarPrice(id));
    }
}

// The price is the one the button showed; the rule pays the table's, which is the same.
void PrepareLayer::unlockCar(int carId, int /*price*/) {
    // Any answer but Done returns before the sound, the preview or the button changes.
    if (ShopRules::buyCar(carId) != ShopAnswer::Done) return;
    GameSound::getInstance()->playEffect("sound/unlock_car.mp3");
    const int page = m_pageView->getCurrentPageIndex();
    if (page >= 0 && page < int(m_cars.size())) m_cars[size_t(page)]->unlockCar();
    // With the purchase recorded, the car now counts as unlocked, so the button turns from buy to
    // play.
    updateCarState(page);
    NotificationCenter::getInstance()->postNotification(note::updateDiamond);
}

void PrepareLayer::noEnoughDiamond() { postTip(UserDataManager::getInstance()->getStringTextByKey("tip_str_[6]")); }

// The tip is not added to this layer; it travels as the payload of popLayer for an observer to
// show.
void PrepareLayer::postTip(const std::string& text) {
    TipLayer* tip = TipLayer::create();
    if (!tip) return;
    tip->setTipString(text);
    NotificationCenter::getInstance()->postNotification(note::popLayer, tip);
}

// Upgrades apply to every unlocked preview, not just the page in view, so the other pages are up
// to date when turned to.
void PrepareLayer::upCarMainWeapon(Ref*) {
    for (Car* c : m_cars)
        if (!c->isLocked()) c->upMainWeapon();
}

void PrepareLayer::upCarSideWeapon(Ref*) {
    for (Car* c : m_cars)
        if (!c->isLocked()) c->upSideWeapon();
}

void PrepareLayer::unlockSideWeapon(Ref*) {
    for (Car* c : m_cars)
        if (!c->isLocked()) c->unlockSideWeapon();
}

// Acts as a finished tap on the first tile that was created, with no sender; without tiles it does
// nothing.
void PrepareLayer::guideUpEqument(Ref*) {
    if (!m_equNodes.empty()) m_equNodes.front()->clickUpgradeBtn(nullptr, ui::TouchEventType::Ended);
}

// Runs on each updateMoney notification and lets every tile check again.
void PrepareLayer::checkShowUpEnableTip(Ref*) {
    for (EquNode* tile : m_equNodes) tile->checkShowUpEnableTip();
}
