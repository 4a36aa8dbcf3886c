/*
 * Scrolls a piece of roadside scenery down at road speed and hands it back once it is far enough
 * below the screen. initDecorate() dresses it, startMove() then schedules update().
 */
#include "hostiles/Decorate.h"

#include "common/GameInfo.h"
#include "battle/FightLayer.h"
#include "engine/Sprite.h"

#include <string>

using namespace eng;

bool Decorate::init() {
    m_sprite = Sprite::createWithSpriteFrameName("decorate/drcorate_1.png");
    addChild(m_sprite);
    return true;
}

// Picture, anchor, mirroring and scale are all set on each use, because a pooled piece still
// carries those of its last one.
void Decorate::initDecorate(int kind, int side) {
    m_kind = kind;
    m_side = side;
    m_sprite->setSpriteFrame("decorate/drcorate_" + std::to_string(kind) + ".png");
    if (side == kLeftSide) {
        m_sprite->setAnchorPoint(Vec2(0, 0.5f));
        m_sprite->setFlippedX(true);
    } else {
        m_sprite->setFlippedX(false);
        m_sprite->setAnchorPoint(Vec2(1, 0.5f));
    }
    // The wide verge pieces are drawn narrow and stretched to the verge.
    if (kind == 3 || kind == 4) m_sprite->setScale(1.34f, 1.0f);
    else if (kind == 24 || kind == 25) m_sprite->setScale(1.34f, 1.43f);
    else m_sprite->setScale(1.0f, 1.0f);
}

void Decorate::startMove() { scheduleUpdate(); }

void Decorate::stopMove() { unscheduleUpdate(); }

void Decorate::update(float dt) {
    setPositionY(getPositionY() - g_GameInfo.moveSpeed * dt);
    if (getPositionY() <= kRemoveY) {
        // Scrolling stops before the hand-back, so a piece waiting in the pool does not keep
        // moving.
        unscheduleUpdate();
        if (FightLayer* fight = getFightLayer()) fight->removeDecorate(this);
        else removeFromParent();
    }
}
