/*
 * Builds the prize pop-up and controls when it may close. The layer starts locked behind a mask
 * that takes touches; initReward() then adds the animations and the amount and starts the timers
 * that first unlock and later close it. A touch and the timer both end in close(), which posts the
 * layer itself with the back notification.
 */
#include "ui/LotteryRewardLayer.h"

#include "common/Notifications.h"
#include "engine/Action.h"
#include "engine/Event.h"
#include "engine/NotificationCenter.h"
#include "engine/SkeletonAnimation.h"
#include "engine/ui/Text.h"
#include "player/GameSkeletonCache.h"
#include "ui/LotteryLayer.h"

#include <string>

using namespace eng;

namespace {
const Vec2 kAnimationAt{360, 680};
const Vec2 kAmountAt{360, 550};
} // namespace

// Both limits are inclusive: 50 still plays the little pair, 51 and 100 the many pair, and 101 the
// large one.
LotteryRewardLayer::PrizeAnimations LotteryRewardLayer::animationsFor(int amount) {
    if (amount <= kLittleMax)
        return {"start_little", "little_again"};
    if (amount <= kManyMax)
        return {"start_many", "many_again"};
    return {"start_large", "large_again"};
}

bool LotteryRewardLayer::init() {
    if (!Layer::init())
        return false;
    addMask();
    m_closable = false;
    return true;
}

void LotteryRewardLayer::addMask() {
    LayerColor* mask = LayerColor::create(Color4B{0, 0, 0, 200}, 720, 1280);
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(true);
    // Returning true claims the touch, and with swallowing on it goes no further. This also holds
    // while the pop-up is locked, when the touch simply has no effect.
    l->onTouchBegan = [](Touch*) { return true; };
    l->onTouchEnded = [this](Touch*) {
        if (m_closable)
            close();
    };
    mask->addEventListener(l);
    addChild(mask, -1);
}

// Call it once after create(): the timers start only here, so without it the pop-up never becomes
// closable, and a second call would add a second set of nodes and timers.
void LotteryRewardLayer::initReward(int kind, int amount) {
    GameSkeletonCache* cache = GameSkeletonCache::getInstance();
    m_burst = SkeletonAnimation::createWithData(cache->getLotteryCDdata());
    m_burst->setPosition(kAnimationAt);
    m_burst->setAnimation(0, "pd", false);
    addChild(m_burst);

    m_prize = SkeletonAnimation::createWithData(cache->getLotteryRewardData());
    m_prize->setPosition(kAnimationAt);
    m_prize->setSkin(kind == LotteryLayer::kCoinKind ? "money" : "diamond");
    const PrizeAnimations anims = animationsFor(amount);
    m_prize->setAnimation(0, anims.start, false);
    // Queued on the same track, so the loop begins when the opening animation has finished.
    m_prize->addAnimation(0, anims.loop, true);
    addChild(m_prize);

    m_amount = ui::TextBMFont::create(std::to_string(amount), "font/fight_score.fnt");
    m_amount->setPosition(kAmountAt);
    addChild(m_amount);

    runAction(
        Sequence::create({DelayTime::create(kLockedSeconds), CallFunc::create([this] { m_closable = true; }),
                          DelayTime::create(kCloseSeconds), CallFunc::create([this] { close(); })}));
}

void LotteryRewardLayer::close() {
    // Once only: a touch and the timer closing in the same frame must not pop the wheel too.
    if (m_closed)
        return;
    m_closed = true;
    m_closable = false;
    // Drops the pending timer: after a touch at 2.4 seconds, the automatic close at 3 no longer
    // runs.
    stopAllActions();
    NotificationCenter::getInstance()->postNotification(note::clickBackBtn, this);
}
