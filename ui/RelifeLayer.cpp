/*
 * Builds the revive offer over the fight and turns the player's answer into at most one outcome.
 * init() lays the mask under the controls, finds the controls by tag and starts a one-second
 * timer; from then on the confirm button, a touch on the mask and the timer compete to answer
 * first. The winner sets m_done, which makes the others return at once, then runs its callback or
 * else the battle's own method, and takes the layer down through close().
 */
#include "ui/RelifeLayer.h"

#include "common/GameInfo.h"
#include "battle/FightLayer.h"
#include "engine/Event.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "gamedata/UserDataManager.h"

#include <cstdio>

using namespace eng;

namespace {
const char* const kFont = "font/lottery_num.fnt";

std::string num(int v) { return std::to_string(v); }
} // namespace

bool RelifeLayer::init() {
    if (!Layer::init()) return false;
    createMaskLayer();

    Node* root = ui::LayoutLoader::createNode(kLayoutFile);
    if (!root) {
        logError(std::string("revive offer: ") + kLayoutFile + " could not be loaded; using plain controls");
        root = buildFallbackLayout();
    }
    addChild(root);
    m_confirm = dynamic_cast<ui::Button*>(root->findDescendantByTag(kConfirmTag));
    if (m_confirm) {
        // The price label and the confirm button share tag 100, so the label is looked up among
        // the button's own children; a search from the root would not tell the two apart.
        m_price = dynamic_cast<ui::TextBMFont*>(m_confirm->getChildByTag(kPriceTag));
        m_confirm->setTouchEnabled(true);
        m_confirm->addTouchEventListener([this](Ref* s, ui::TouchEventType t) { clickConfirmBtn(s, t); });
    } else {
        logError(std::string("revive offer: ") + kLayoutFile + " has no confirm button (tag 100)");
    }
    m_countdown = dynamic_cast<ui::TextBMFont*>(root->findDescendantByTag(kCountdownTag));
    m_progress = dynamic_cast<ui::TextBMFont*>(root->findDescendantByTag(kProgressTag));

    m_secondsLeft = kSeconds;
    if (m_countdown) m_countdown->setString(num(m_secondsLeft));
    if (m_progress) {
        if (g_GameInfo.gameMode == 1) {
            FightLayer* battle = getFightLayer();
            // Large enough for any int: at most 11 characters, the percent sign and the terminator
            // make 13.
            char buf[16];
            std::snprintf(buf, sizeof buf, "%d%%", battle ? battle->getFightPer() : 0);
            m_progress->setString(buf);
        } else {
            m_progress->setVisible(false);
        }
    }
    if (m_price) m_price->setString(num(g_GameInfo.relifePrice));
    schedule([this](float dt) { countLeftTime(dt); }, 1.0f, "countLeftTime");
    return true;
}

void RelifeLayer::createMaskLayer() {
    m_mask = LayerColor::create(Color4B{0, 0, 0, 200}, 720, 1280);
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(true);
    // Claiming the touch here is what makes onTouchEnded follow; the swallowing keeps the touch
    // from the layers beneath.
    l->onTouchBegan = [](Touch*) { return true; };
    l->onTouchEnded = [this](Touch*) { cancelRelife(); };
    m_mask->addEventListener(l);
    addChild(m_mask, -1);
}

// Sets the same tags as the layout file, so init() finds these controls with the same lookups.
Node* RelifeLayer::buildFallbackLayout() {
    Node* root = Node::create();
    ui::Button* confirm = ui::Button::create("fight_layer/relife_btn.png", "", "", ui::TextureResType::Plist);
    confirm->setTag(kConfirmTag);
    confirm->setPosition(Vec2(360, 560));
    ui::TextBMFont* price = ui::TextBMFont::create("0", kFont);
    price->setTag(kPriceTag);
    const Size s = confirm->getContentSize();
    price->setPosition(Vec2(s.width / 2, s.height / 2));
    confirm->addChild(price);
    root->addChild(confirm);
    ui::TextBMFont* countdown = ui::TextBMFont::create("5", kFont);
    countdown->setTag(kCountdownTag);
    countdown->setPosition(Vec2(360, 760));
    root->addChild(countdown);
    ui::TextBMFont* progress = ui::TextBMFont::create("0%", kFont);
    progress->setTag(kProgressTag);
    progress->setPosition(Vec2(360, 680));
    root->addChild(progress);
    return root;
}

void RelifeLayer::countLeftTime(float) {
    if (m_done) return;
    // Starting from 5, the ticks show 4, 3, 2 and 1; the fifth reaches 0 and gives up, so 0 is not
    // displayed.
    --m_secondsLeft;
    if (m_secondsLeft < 1) {
        unschedule("countLeftTime");
        cancelRelife();
        return;
    }
    if (m_countdown) m_countdown->setString(num(m_secondsLeft));
}

void RelifeLayer::clickConfirmBtn(Ref*, ui::TouchEventType type) {
    if (type != ui::TouchEventType::Ended || m_done) return;
    UserDataManager* user = UserDataManager::getInstance();
    // Leaves m_done unset, so the offer stays open and the countdown goes on.
    if (user->getDiamond() < g_GameInfo.relifePrice) return;
    m_done = true;
    // Paid now, saved with the rest of the battle's figures by the result screen.
    user->addDiamond(-g_GameInfo.relifePrice);
    // Doubled only after the charge: at a price of 20 the player pays 20, and the next offer's
    // init() shows 40.
    g_GameInfo.relifePrice *= 2;
    // The callback may remove this layer from its parent; the extra reference keeps the object
    // alive until close() has run.
    retain();
    if (m_onRelife) m_onRelife();
    else if (FightLayer* battle = getFightLayer()) battle->roleRelife();
    close();
    release();
}

void RelifeLayer::cancelRelife() {
    if (m_done) return;
    m_done = true;
    retain();
    if (m_onGiveUp) m_onGiveUp();
    else if (FightLayer* battle = getFightLayer()) battle->gameOver();
    close();
    release();
}

void RelifeLayer::close() {
    unschedule("countLeftTime");
    removeFromParent();
}
