/*
 * Runs the prize wheel from loading its table and layout to showing the prize. A tap leads to a
 * free draw, a charged draw or a tip that refuses it; both kinds of draw go through lottery(),
 * which fixes the position and pays the prize before the animation starts. The animation's last
 * action calls onSpinEnd(), which sets the pointer's final angle, posts the balance update and
 * shows the reward. m_curPos links the two halves: it is written as the draw starts and read when
 * the spin ends. In between, input is off and a touch mask covers the layer.
 */
#include "ui/LotteryLayer.h"

#include "common/GameSound.h"
#include "common/GameUIHelp.h"
#include "common/Notifications.h"
#include "engine/Action.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "gamedata/CSVParser.h"
#include "gamedata/GameCalendar.h"
#include "gamedata/UserDataManager.h"
#include "ui/ButtonFeel.h"
#include "ui/CommonLayer.h"
#include "ui/LotteryRewardLayer.h"
#include "ui/TipLayer.h"

using namespace eng;

namespace {
const char* const kFreeText = "Gratuit";
const char* const kCostIconName = "cost_icon";

// A missing parent is not logged here because its own lookup has already reported it; otherwise a
// layout without the ring would log twelve more lines for its labels. The result is also null when
// the tag belongs to a node of another type, so callers test it before use.
template <class T> T* child(Node* parent, int tag, const char* what) {
    T* n = parent ? dynamic_cast<T*>(parent->getChildByTag(tag)) : nullptr;
    if (parent && !n)
        logError(std::string("lottery: ") + LotteryLayer::kLayoutFile + " has no " + what);
    return n;
}

// The cell access and the conversion share one try block, so either failure ends in 0. The log key
// is built from row and column: two bad cells give two entries, while the same cell read again
// adds none.
int field(const CSVParser::Csv& csv, unsigned row, unsigned col) {
    try {
        return CSVParser::Csv::toInt(csv[row][col]);
    } catch (const CSVParser::Error& e) {
        logOnce("lottery:" + std::to_string(row) + ":" + std::to_string(col),
                std::string(LotteryLayer::kTableFile) + " row " + std::to_string(row) + " column " +
                    std::to_string(col) + ": " + e.what());
        return 0;
    }
}
} // namespace

bool LotteryLayer::init() {
    if (!Layer::init())
        return false;
    m_header = CommonLayer::create();
    if (m_header) {
        m_header->setTitleName("choose_level_layer/lottery_title.png");
        addChild(m_header);
    }
    // The rows must be filled before setRewardInfo() below copies their amounts to the labels.
    initlotteryData();

    Node* root = ui::LayoutLoader::createNode(kLayoutFile);
    // Without the layout the layer fails to initialise, whereas a single missing node only leaves
    // its member null and the code that uses it skips it.
    if (!root) {
        logError(std::string("lottery: ") + kLayoutFile + " could not be loaded");
        return false;
    }
    addChild(root);
    m_panel = child<Node>(root, kPanelTag, "prize ring (100)");
    for (int p = 1; p <= kPositions; ++p)
        m_amounts[size_t(p - 1)] =
            child<ui::TextBMFont>(m_panel, kPanelTag + p, "amount label of the ring (101-112)");
    m_drawBtn = child<ui::Button>(root, kDrawBtnTag, "draw button (101)");
    // Looked up under the draw button, so m_drawBtn has to be set first; the spin overlay depends
    // on m_wheel in the same way.
    m_cost = child<ui::TextBMFont>(m_drawBtn, kCostTag, "cost label (101/102)");
    m_luckCoin = child<ui::TextBMFont>(root, kLuckCoinTag, "luck-coin counter (103)");
    m_text = child<ui::Text>(root, kTextTag, "text (104)");
    m_free = child<ui::Text>(root, kFreeTag, "free text (105)");
    m_highlight = child<Sprite>(root, kHighlightTag, "highlight (106)");
    m_wheel = child<Sprite>(root, kWheelTag, "pointer (107)");
    m_spinOverlay = child<Node>(m_wheel, kSpinOverlayTag, "spin overlay (107/100)");

    setRewardInfo();
    if (m_drawBtn)
        m_drawBtn->addTouchEventListener([this](Ref* s, ui::TouchEventType t) { clickLotteryBtn(s, t); });
    showLuckCoin();
    UserDataManager* user = UserDataManager::getInstance();
    if (m_text)
        m_text->setString(user->getStringTextByKey("tip_str_[11]"));
    if (user->getIsFreeLottery()) {
        if (m_cost)
            m_cost->setVisible(false);
        if (m_drawBtn)
            if (Node* icon = m_drawBtn->getChildByName(kCostIconName))
                icon->setVisible(false);
        if (m_free) {
            m_free->setString(kFreeText);
            m_free->setVisible(true);
        }
    } else {
        showCost();
    }
    m_inputEnabled = true;
    // Position 0 makes extraAngle() measure from an unrotated pointer, which is the angle of
    // position 1.
    m_curPos = 0;
    return true;
}

void LotteryLayer::initlotteryData() {
    CSVParser::Csv csv(kTableFile);
    // Table rows are counted from 1 like the positions, so row 0 is not read, and position p is
    // kept in m_rows[p - 1].
    for (unsigned p = 1; p <= unsigned(kPositions); ++p) {
        Row& r = m_rows[p - 1];
        r.id = field(csv, p, 0);
        r.kind = field(csv, p, 1);
        r.amount = field(csv, p, 2);
        r.weight = field(csv, p, 3);
    }
}

void LotteryLayer::setRewardInfo() {
    for (int p = 1; p <= kPositions; ++p)
        if (ui::TextBMFont* l = m_amounts[size_t(p - 1)])
            l->setString(std::to_string(m_rows[size_t(p - 1)].amount));
}

// Positions count from 1, so 0 and 13 give null, as does a label the layout lacks.
ui::TextBMFont* LotteryLayer::getAmountLabel(int pos) const {
    return pos >= 1 && pos <= kPositions ? m_amounts[size_t(pos - 1)] : nullptr;
}

// Derived from the mask that lottery() adds and onSpinEnd() removes, so other code that adds or
// removes a child with this tag changes the answer.
bool LotteryLayer::isSpinning() const {
    return getChildByTag(kMaskTag) != nullptr;
}

void LotteryLayer::showLuckCoin() {
    if (m_luckCoin)
        m_luckCoin->setString(std::to_string(UserDataManager::getInstance()->getLuckCoin()));
}

// Reverses what init() hides while a free draw is available. Repeating it changes nothing, which
// matters because freeLottery() and getReward() both call it for the same draw.
void LotteryLayer::showCost() {
    if (m_cost) {
        m_cost->setString("1");
        m_cost->setVisible(true);
    }
    if (m_drawBtn)
        if (Node* icon = m_drawBtn->getChildByName(kCostIconName))
            icon->setVisible(true);
}

void LotteryLayer::clickLotteryBtn(Ref* sender, ui::TouchEventType type) {
    if (!m_inputEnabled)
        return;
    if (!buttonfeel::tapped(static_cast<Node*>(sender), type, "sound/click_btn_2.mp3"))
        return;
    UserDataManager* user = UserDataManager::getInstance();
    // The free draw is tested before the balance, so it is open to a player with no luck coins and
    // leaves the balance of others alone.
    if (user->getIsFreeLottery()) {
        freeLottery();
    } else if (user->getLuckCoin() < 1) {
        if (TipLayer* tip = TipLayer::create()) {
            tip->setTipString(user->getStringTextByKey("tip_str_[12]"));
            NotificationCenter::getInstance()->postNotification(note::popLayer, tip);
        }
    } else {
        user->setLuckCoin(-1);
        lottery();
        // Has to follow lottery(), because the prize is added to the profile in there.
        user->saveUserData();
        showLuckCoin();
    }
}

void LotteryLayer::freeLottery() {
    UserDataManager* user = UserDataManager::getInstance();
    // The date is read once, so its three parts cannot come from different days around midnight.
    const CalendarDate today = GameCalendar::today();
    user->setFreeLotteryMonth(today.month);
    user->setFreeLotteryDay(today.day);
    user->setFreeLotteryYear(today.year);
    user->setIsFreeLottery(false);
    lottery();
    if (m_free)
        m_free->setVisible(false);
    showCost();
    user->saveUserData();
}

// Always a clockwise distance in steps of 30 degrees. From 3 to 5 it is 60; from 5 to 3 it is 30 *
// (3 - 5 + 12) = 300; from 5 to 5 it is 360. From 0 to 1 it is 0, as the pointer is already there.
int LotteryLayer::extraAngle(int from, int to) {
    if (from == 0)
        return int(kStep) * (to - 1);
    if (to > from)
        return int(kStep) * (to - from);
    return int(kStep) * (to - from + kPositions);
}

void LotteryLayer::lottery() {
    createMaskLayer();
    if (m_highlight)
        m_highlight->setVisible(false);
    m_inputEnabled = false;
    const int p = getLotteryPos();
    // m_curPos still holds the previous position here and may only be overwritten once the angle
    // is known.
    const int e = extraAngle(m_curPos, p);
    m_curPos = p;
    bankPrize(p);
    if (m_spinOverlay)
        m_spinOverlay->setVisible(true);
    auto* end = CallFunc::create([this] { onSpinEnd(); });
    if (m_wheel) {
        // Whole seconds for the last stretch: a short one lands at once.
        m_wheel->runAction(
            Sequence::create({EaseExponentialIn::create(RotateBy::create(2, 360)), RotateBy::create(2, 1440),
                              RotateBy::create(1, 360), RotateBy::create(float(e / 90), float(e)), end}));
    } else {
        // Without a pointer the end still has to run, or the mask would stay and input would
        // remain off.
        runAction(end);
    }
    GameSound::getInstance()->playEffect("sound/lottery.mp3");
}

// With weights 10 and 20 at the front, the running sums are 10 and 30, so an r of 9 gives position
// 1 and an r from 10 to 29 gives position 2. A weight of 0 leaves the sum unchanged, so that
// position is never returned.
int LotteryLayer::positionOf(int r) const {
    int sum = 0;
    for (int k = 1; k <= kPositions; ++k) {
        sum += m_rows[size_t(k - 1)].weight;
        if (r < sum)
            return k;
    }
    return 0;
}

int LotteryLayer::randomPos() {
    const int r = Random::randomInt(1, kDrawRange);
    const int p = positionOf(r);
    if (p != 0)
        return p;
    // Weights adding up to kDrawRange or less leave the top draws without a position.
    logOnce("lottery:weights", std::string(kTableFile) + ": the weights do not cover the draw " +
                                   std::to_string(r) + "; the last position is taken");
    return kPositions;
}

int LotteryLayer::getLotteryPos() {
    return randomPos();
}

// The position is used as an index unchecked, so an override of getLotteryPos() must also stay
// within 1 to 12.
void LotteryLayer::bankPrize(int pos) {
    const Row& row = m_rows[size_t(pos - 1)];
    UserDataManager* user = UserDataManager::getInstance();
    if (row.kind == kCoinKind)
        user->addMoney(row.amount);
    else if (row.kind == kDiamondKind)
        user->addDiamond(row.amount);
}

void LotteryLayer::onSpinEnd() {
    m_inputEnabled = true;
    // The angle is set outright, so full turns do not pile up from spin to spin. Position 4 puts
    // the pointer at 30 * 3 = 90 degrees and the highlight at 180.
    const float at = kStep * float(m_curPos - 1);
    if (m_wheel)
        m_wheel->setRotation(at);
    getReward();
    if (m_highlight) {
        m_highlight->setVisible(true);
        m_highlight->setRotation(at + kHighlightOffset);
    }
    if (m_spinOverlay)
        m_spinOverlay->setVisible(false);
    // The mask comes off last, so it stays in place until the prize pop-up has been posted.
    removeMaskLayer();
}

void LotteryLayer::getReward() {
    // Position 0 has no row and would index before the start of the array.
    if (m_curPos < 1)
        return;
    const Row& row = m_rows[size_t(m_curPos - 1)];
    NotificationCenter* nc = NotificationCenter::getInstance();
    if (row.kind == kCoinKind)
        nc->postNotification(note::updateMoney);
    else if (row.kind == kDiamondKind)
        nc->postNotification(note::updateDiamond);
    showCost();
    if (LotteryRewardLayer* reward = LotteryRewardLayer::create()) {
        reward->initReward(row.kind, row.amount);
        nc->postNotification(note::popLayer, reward);
    }
    GameSound::getInstance()->playEffect("sound/lottery_reward.mp3");
}

void LotteryLayer::createMaskLayer() {
    // One mask at a time: removeMaskLayer() makes a single removal by tag, and a second mask could
    // be left behind.
    if (getChildByTag(kMaskTag))
        return;
    Node* mask = GameUIHelp::createTouchBlocker(0);
    addChild(mask, kMaskZ, kMaskTag);
}

void LotteryLayer::removeMaskLayer() {
    removeChildByTag(kMaskTag);
}
