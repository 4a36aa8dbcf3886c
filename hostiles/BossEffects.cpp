/*
 * Builds the visual effects that bosses share and holds a few helpers for pausing and per-frame
 * motion. The sprite and particle makers return nodes that the caller places and adds.
 * playExplosion() is the involved one: a per-frame watch and the end of the animation can both
 * report the burst, and a shared flag lets one of them through.
 */
#include "hostiles/BossEffects.h"

#include "common/GameUIHelp.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

#include <cstdio>
#include <string>

using namespace eng;

namespace BossEffects {

namespace {
const std::string kWatchKey = "explosionWatch";
constexpr int kExplosionZ = 100;
} // namespace

Sprite* createLaserEffect(int n) {
    char name[80];
    std::snprintf(name, sizeof name, "laser_effect/laser_%d_effect_0.png", n);
    Sprite* glow = Sprite::createWithSpriteFrameName(name);
    // The doubled percent sign survives as a placeholder: n = 4 yields
    // "laser_effect/laser_4_effect_%d.png", which getAnimation() takes as its frame pattern.
    std::snprintf(name, sizeof name, "laser_effect/laser_%d_effect_%%d.png", n);
    glow->runAction(RepeatForever::create(GameUIHelp::getAnimation(name, 7)));
    return glow;
}

Node* createSparkNode() {
    Node* holder = Node::create();
    for (const char* file : {"particles/enemy_bullet_deep.plist", "particles/enemy_bullet_down.plist",
                             "particles/enemy_bullet_mid.plist", "particles/enemy_bullet_up.plist"}) {
        // A particle file that fails to load is skipped, so the holder may have fewer children but
        // is still returned.
        if (ParticleSystem* p = ParticleSystem::create(file)) holder->addChild(p);
    }
    return holder;
}

Node* createParticles() {
    Node* holder = createSparkNode();
    holder->runAction(Sequence::create({DelayTime::create(kSparkSeconds), RemoveSelf::create()}));
    return holder;
}

void playExplosion(Node* owner, std::function<void()> onBurst, std::function<void()> onEnd) {
    Sprite* boom = Sprite::createWithSpriteFrameName("effect/boss_boom_0.png");
    boom->setScale(1.6f);
    owner->addChild(boom, kExplosionZ);
    // The wreck vanishes behind the blast when its ninth frame shows.
    SpriteFrame* burst = SpriteFrameCache::getInstance()->getSpriteFrameByName("effect/boss_boom_8.png");
    // The flag lives on the heap because fireBurst is copied into two callbacks; a plain captured
    // bool would give each copy its own, and onBurst could run twice.
    auto burstDone = std::make_shared<bool>(false);
    auto fireBurst = [burstDone, onBurst] {
        if (*burstDone) return;
        *burstDone = true;
        if (onBurst) onBurst();
    };
    owner->schedule([owner, boom, burst, fireBurst](float) {
        if (boom->getSpriteFrame() != burst) return;
        owner->unschedule(kWatchKey);
        fireBurst();
    }, 0, kWatchKey);
    boom->runAction(Sequence::create({GameUIHelp::getAnimation("effect/boss_boom_%d.png", 15),
                                      CallFunc::create([owner, boom, fireBurst, onEnd] {
                                          // A missing frame never shows: the wreck still goes.
                                          owner->unschedule(kWatchKey);
                                          // Does nothing if the watch has already seen the burst
                                          // frame.
                                          fireBurst();
                                          boom->removeFromParent();
                                          if (onEnd) onEnd();
                                      })}));
}

// No earlier state is remembered: resuming also wakes a child that was paused on its own
// beforehand.
void setTreePaused(Node* node, bool paused) {
    if (!node) return;
    if (paused) node->pause();
    else node->resume();
    for (Node* child : node->getChildren()) setTreePaused(child, paused);
}

// Any time scale other than exactly 1 counts as slow motion: a share of 0.05 becomes 0.0025.
float frameShare(float share) {
    return Director::getInstance()->getTimeScale() == 1.0f ? share : share * 0.05f;
}

// t is not clamped, so values outside 0 to 1 run past the ends.
float lerp(float a, float b, float t) { return a + (b - a) * t; }

} // namespace BossEffects
