/*
 * Builds the achievement rows from a layout and redraws them from AchieveDataManager. Rows are
 * indexed from 0 while achievements are numbered from 1, so the two are converted wherever they
 * meet. During init each row is created, stored in m_nodes and then filled by updateAchieveNode,
 * which hands over to createCompleteNode when no step is left. A tap arrives in clickReceiveBtn,
 * which asks ShopRules for the claim and, on success, redraws the row, plays the burst, notifies
 * the other screens and blocks further claims for a moment.
 */
#include "ui/AchievementLayer.h"

#include "common/GameSound.h"
#include "common/Notifications.h"
#include "engine/Action.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/SkeletonAnimation.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "gamedata/AchieveDataManager.h"
#include "gamedata/ShopRules.h"
#include "gamedata/UserDataManager.h"
#include "player/GameSkeletonCache.h"
#include "ui/ButtonFeel.h"
#include "ui/CommonLayer.h"
#include "ui/TextFormat.h"

#include <string>

using namespace eng;

namespace {
// Steps count from 0: with nine steps this is 8, and an achievement at level 9 is finished.
constexpr int kLastStep = AchieveDataManager::kSteps - 1;
const char* const kClaimActionKey = "claim_pause";

// Text key of an achievement's description: des(3) gives "achieve_des_[3]".
std::string des(int n) {
    return "achieve_des_[" + std::to_string(n) + "]";
}
} // namespace

bool AchievementLayer::init() {
    if (!Layer::init())
        return false;
    m_header = CommonLayer::create();
    if (m_header) {
        m_header->setTitleName("choose_level_layer/task_text.png");
        addChild(m_header);
    }
    // Rows run downwards from y 960 in steps of 175, so the fifth sits at 260. A row that fails to
    // load leaves its gap and a null slot, and the others keep their places.
    for (int i = 0; i < kRows; ++i) {
        Node* row = createAchieveNode(i);
        if (!row)
            continue;
        row->setPosition(kRowX, kFirstRowY - kRowStep * float(i));
        addChild(row);
        updateAchieveNode(i);
    }
    m_inputEnabled = true;
    return true;
}

// Fills in only what stays the same for an achievement; the figures that change with its step come
// from updateAchieveNode, which needs the m_nodes entry set here.
Node* AchievementLayer::createAchieveNode(int index) {
    const int n = index + 1;
    Node* row = ui::LayoutLoader::createNode(kNodeLayoutFile);
    if (!row) {
        logError(std::string("achievements: ") + kNodeLayoutFile + " could not be loaded");
        return nullptr;
    }
    m_nodes[size_t(index)] = row;
    if (auto* claim = dynamic_cast<ui::Button*>(row->getChildByTag(kClaimTag))) {
        // The layout's tag is replaced by the achievement number. clickReceiveBtn reads the number
        // back from the button, and getClaimButton searches for it, so kClaimTag no longer finds
        // the button after this.
        claim->setTag(n);
        claim->addTouchEventListener([this](Ref* s, ui::TouchEventType t) { clickReceiveBtn(s, t); });
    } else {
        logError(std::string("achievements: ") + kNodeLayoutFile + " has no claim button (106)");
    }
    if (auto* icon = dynamic_cast<Sprite*>(row->getChildByTag(kIconTag)))
        icon->setSpriteFrame("icon/achieve_icon_" + std::to_string(n) + ".png");
    if (auto* name = dynamic_cast<Sprite*>(row->getChildByTag(kNameTag)))
        name->setSpriteFrame("choose_level_layer/ach_name_" + std::to_string(n) + ".png");
    if (auto* text = dynamic_cast<ui::Text*>(row->getChildByTag(kDesTag)))
        text->setString(UserDataManager::getInstance()->getStringTextByKey(des(n)));
    return row;
}

// Null both for an index out of range and for a row whose layout did not load, so callers need
// just one check.
Node* AchievementLayer::getRow(int index) const {
    return index >= 0 && index < kRows ? m_nodes[size_t(index)] : nullptr;
}

ui::Button* AchievementLayer::getClaimButton(int index) const {
    Node* row = getRow(index);
    return row ? dynamic_cast<ui::Button*>(row->getChildByTag(index + 1)) : nullptr;
}

void AchievementLayer::updateAchieveNode(int index) {
    Node* row = getRow(index);
    if (!row)
        return;
    const int n = index + 1;
    AchieveDataManager* ach = AchieveDataManager::getInstance();
    // A finished achievement has no current step, so this must come before the target and rewards
    // are asked for.
    if (ach->getAchieveLv(n) > kLastStep) {
        createCompleteNode(index);
        return;
    }
    const int target = ach->getAchieveCon(n);
    // Starts again from the stored text each time, because the label's own string has already had
    // its placeholder replaced by the previous target.
    if (auto* text = dynamic_cast<ui::Text*>(row->getChildByTag(kDesTag)))
        text->setString(fillNumbers(UserDataManager::getInstance()->getStringTextByKey(des(n)), {target}));
    if (auto* coins = dynamic_cast<ui::TextBMFont*>(row->getChildByTag(kCoinTag)))
        coins->setString(std::to_string(ach->getAchieveMoneyReward(n)));
    if (auto* diamonds = dynamic_cast<ui::TextBMFont*>(row->getChildByTag(kDiamondTag)))
        diamonds->setString(std::to_string(ach->getAchieveDiamondReward(n)));
    if (ui::Button* claim = getClaimButton(index))
        claim->setEnabled(ach->checkAchieveComplete(n));
    if (auto* progress = dynamic_cast<ui::TextBMFont*>(row->getChildByTag(kProgressTag)))
        progress->setString(std::to_string(ach->getAchieveNum(n)) + "/" + std::to_string(target));
}

void AchievementLayer::createCompleteNode(int index) {
    Node* row = getRow(index);
    if (!row)
        return;
    // Takes the claim button, the labels and a burst still playing off the row. It also lets the
    // method run again without stacking a second set of sprites.
    row->removeAllChildren();
    Sprite* frame = Sprite::createWithSpriteFrameName("choose_level_layer/ach_com_frame.png");
    row->addChild(frame, 0, kCompleteFrameTag);
    Sprite* cup = Sprite::createWithSpriteFrameName("icon/achieve_cup_" + std::to_string(index + 1) + ".png");
    row->addChild(cup, 1, kCupTag);
    Sprite* left = Sprite::createWithSpriteFrameName("setting_layer/arr.png");
    left->setPosition(-160, 4);
    // Both arrows use the same picture; the left one is mirrored.
    left->setFlippedX(true);
    row->addChild(left, 1, kLeftArrowTag);
    Sprite* right = Sprite::createWithSpriteFrameName("setting_layer/arr.png");
    right->setPosition(160, 4);
    row->addChild(right, 1, kRightArrowTag);
}

void AchievementLayer::showGetReward(int number) {
    Node* row = getRow(number - 1);
    if (!row)
        return;
    auto* burst = SkeletonAnimation::createWithData(GameSkeletonCache::getInstance()->getAchRewardData());
    // Depth 10 puts the burst above the finished look, whose sprites use 0 and 1.
    row->addChild(burst, 10, kRewardAnimTag);
    SkeletonTrackEntry* entry = burst->setAnimation(0, "animation", false);
    // Once the animation completes, the burst waits out kRewardLinger and then removes itself, so
    // nobody else has to keep track of it.
    auto leave = [burst](SkeletonTrackEntry*) {
        burst->runAction(Sequence::create({DelayTime::create(kRewardLinger), RemoveSelf::create()}));
    };
    if (entry)
        SkeletonAnimation::setTrackCompleteListener(entry, leave);
    else
        burst->removeFromParent(); // no such animation (already logged): nothing to show
}

void AchievementLayer::clickReceiveBtn(Ref* sender, ui::TouchEventType type) {
    auto* btn = static_cast<ui::Button*>(sender);
    if (!m_inputEnabled) {
        // A press that began before another claim still springs back; it pays nothing.
        if (type == ui::TouchEventType::Ended || type == ui::TouchEventType::Canceled)
            buttonfeel::release(btn);
        return;
    }
    // True only when the touch ends as a tap; the press, move and cancel events stop here after
    // their visual feedback.
    if (!buttonfeel::tapped(btn, type, "sound/click_btn_2.mp3"))
        return;
    // Copied out before the row is redrawn: paying the last step removes this very button from the
    // row, so it must not be used after updateAchieveNode.
    const int n = btn->getTag();
    // The range check comes first, so a button with a foreign tag never reaches ShopRules. Any
    // answer but Done leaves the row as it was.
    if (n < 1 || n > kRows || ShopRules::claimAchievement(n) != ShopAnswer::Done)
        return;
    // The row first: a finished row replaces its children, and the burst plays over it.
    updateAchieveNode(n - 1);
    showGetReward(n);
    NotificationCenter* nc = NotificationCenter::getInstance();
    nc->postNotification(note::updateMoney);
    nc->postNotification(note::updateDiamond);
    // The level menu's marker follows however this screen is closed.
    nc->postNotification(note::showAchieveTip);
    // No second claim can start until the timer fires. The lock covers the whole screen, not just
    // the row that paid.
    m_inputEnabled = false;
    scheduleOnce([this](float) { m_inputEnabled = true; }, kClaimPause, kClaimActionKey);
}
