/*
 * Builds a picker of three difficulty bars from a layout and reacts to the bar that is touched.
 * Setup goes in steps: bars that are found get the touch handler, those above the highest opened
 * difficulty are disabled and given a lock, and last the stored current difficulty gets its wider
 * bar, brackets, highlighted word and flames. A finished touch stores the bar's tag as the new
 * difficulty and only then posts the notifications, because the map and the menu read the stored
 * value when they hear of the change.
 */
#include "ui/ChooseGameHard.h"

#include "common/GameSound.h"
#include "common/GameUIHelp.h"
#include "common/Notifications.h"
#include "engine/NotificationCenter.h"
#include "engine/SkeletonAnimation.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "gamedata/UserDataManager.h"
#include "ui/ButtonFeel.h"
#include "player/GameSkeletonCache.h"

#include <string>

using namespace eng;

ui::Button* ChooseGameHard::getHardButton(int hard) const {
    return m_root ? dynamic_cast<ui::Button*>(m_root->getChildByTag(hard)) : nullptr;
}

bool ChooseGameHard::init() {
    if (!Layer::init()) return false;
    GameUIHelp::addMask(this);
    m_root = ui::LayoutLoader::createNode("choose_game_hard.csb");
    if (!m_root) return false;
    addChild(m_root);
    for (int d = 1; d <= 3; ++d)
        if (ui::Button* b = getHardButton(d))
            b->addTouchEventListener([this](Ref* s, ui::TouchEventType t) { clickHardBtn(s, t); });

    UserDataManager* user = UserDataManager::getInstance();
    const int open = user->getGameOpenHard();
    // Indexed by difficulty: with 1 opened, the loop puts the locks at x 128 on bar 2 and x 138 on
    // bar 3; with 3 opened it does not run.
    const float lockX[4] = {0, 0, 128, 138};
    for (int d = open + 1; d <= 3; ++d) {
        ui::Button* b = getHardButton(d);
        if (!b) continue;
        b->setEnabled(false);
        Sprite* lock = Sprite::createWithSpriteFrameName("setting_layer/hard_lock.png");
        lock->setPosition(lockX[d], 50);
        lock->setTag(kLockTag);
        b->addChild(lock);
    }

    const int cur = user->getGameCurHard();
    ui::Button* chosen = getHardButton(cur);
    // Without a bar for the stored difficulty the picker still opens, but nothing is highlighted
    // and getFlame gives null.
    if (!chosen) return true;
    chosen->setContentSize(Size(594, 106));
    const Vec2 at = chosen->getPosition();
    if (cur != 1)
        for (int tag : {kFrameLeft, kFrameRight})
            if (Node* frame = m_root->getChildByTag(tag)) frame->setPositionY(at.y);
    if (auto* word = dynamic_cast<Sprite*>(m_root->getChildByTag(kFirstWord + cur - 1)))
        word->setSpriteFrame("setting_layer/hard_" + std::to_string(cur) + "_selected.png");

    // The two flames mirror each other about x 365: a bar at x 100 gives 100 and 630, and the
    // shift for difficulty 3 moves both 30 outwards, to 70 and 660.
    const float x = cur == 3 ? at.x - 30 : at.x;
    SkeletonData* data = GameSkeletonCache::getInstance()->getChangeHardData();
    for (int i = 0; i < 2; ++i) {
        SkeletonAnimation* flame = SkeletonAnimation::createWithData(data);
        flame->setPosition(i == 0 ? x : 730 - x, at.y + 10);
        if (i == 1) flame->setScaleX(-1);
        flame->setAnimation(0, "1", true);
        m_root->addChild(flame);
        m_flames[i] = flame;
    }
    return true;
}

void ChooseGameHard::clickHardBtn(Ref* sender, ui::TouchEventType type) {
    auto* btn = static_cast<ui::Button*>(sender);
    switch (type) {
    case ui::TouchEventType::Began:
        GameSound::getInstance()->playEffect("sound/click_btn_1.mp3");
        buttonfeel::press(btn);
        break;
    case ui::TouchEventType::Moved: break;
    case ui::TouchEventType::Canceled: buttonfeel::release(btn); break;
    case ui::TouchEventType::Ended:
        if (!btn->isEnabled()) return;
        UserDataManager::getInstance()->setGameCurHard(btn->getTag());
        NotificationCenter::getInstance()->postNotification(note::chooseGameHard);
        // Closes this picker (the top of the menu's stack).
        NotificationCenter::getInstance()->postNotification(note::clickBackBtn);
        break;
    }
}
