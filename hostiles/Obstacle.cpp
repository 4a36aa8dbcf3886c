/*
 * Builds an obstacle from its id, scrolls it down with the road and takes it out of the battle
 * once it has scrolled past the bottom or its explosion has ended. initObstacle() sets the box and
 * adds body and lights as children, startMove() registers the per-frame step, and both ways out
 * meet in leaveBattle(). initObstacle() only adds children, so unused() must have cleared the old
 * ones before the next use.
 */
#include "hostiles/Obstacle.h"

#include "common/GameUIHelp.h"
#include "common/GameInfo.h"
#include "battle/BattleFx.h"
#include "battle/FightLayer.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/SkeletonAnimation.h"
#include "engine/Sprite.h"
#include "engine/ui/LayoutLoader.h"
#include "gamedata/UserDataManager.h"
#include "player/GameSkeletonCache.h"

#include <map>
#include <string>

using namespace eng;

namespace {
constexpr int kBoomFrames = 13;

const std::map<int, Obstacle::LightInfo>& lightTable() {
    static const std::map<int, Obstacle::LightInfo> table = {
        {6001, {1, {363}}},
        {6005, {2, {481}}},
        {6009, {1, {355}}},
        {6011, {1, {75}}},
        {6012, {1, {840, 1071, 1299}}},
        {6013, {2, {722, 967}}},
        {6014, {1, {645, 1032}}},
        {6016, {1, {665, 1032}}},
    };
    return table;
}
} // namespace

const Obstacle::LightInfo* Obstacle::getLightInfo(int id) {
    auto it = lightTable().find(id);
    return it == lightTable().end() ? nullptr : &it->second;
}

Obstacle::~Obstacle() {
    // An explosion's end calls back into this obstacle; it must not outlive it.
    if (directorExists())
        for (Node* c : getChildren()) c->stopAllActions();
}

bool Obstacle::init() { return true; }

void Obstacle::initObstacle(int id) {
    m_obstacleId = id;
    m_dead = false;

    const std::vector<int> data = UserDataManager::getInstance()->getObstacleData(id);
    // The list holds width, height and y offset in that order. Entries missing from a short list
    // count as 0, so an empty list gives a box without area.
    const float width = data.size() > 0 ? static_cast<float>(data[0]) : 0.f;
    const float height = data.size() > 1 ? static_cast<float>(data[1]) : 0.f;
    m_rectOffsetY = data.size() > 2 ? data[2] : 0;
    m_size = Size(width, height);
    m_rect = Rect(0, 0, width, height);

    const std::string layout = "obstacle_" + std::to_string(id) + ".csb";
    m_body = ui::LayoutLoader::createNode(layout);
    if (!m_body) {
        // The loader has logged the missing layout; show the obstacle's own picture where the
        // layout would put it, so the player still sees what kills the car.
        Sprite* picture = Sprite::createWithSpriteFrameName("obstacle/obstacle_" + std::to_string(id) + ".png");
        picture->setAnchorPoint(Vec2(0.5f, 0));
        picture->setPosition(0, static_cast<float>(m_rectOffsetY) - 10.f);
        m_body = picture;
    }
    addChild(m_body);
    addLights();
}

void Obstacle::addLights() {
    const LightInfo* info = getLightInfo(m_obstacleId);
    if (!info) return;
    GameSkeletonCache* cache = GameSkeletonCache::getInstance();
    SkeletonData* data = info->lightKind == 1 ? cache->getLightData_1() : cache->getLightData_2();
    // The lights are children, so they scroll with the obstacle and go when its children are
    // removed. Id 6012, for example, gets three lights of kind 1.
    for (float y : info->ys) {
        auto* light = SkeletonAnimation::createWithData(data);
        light->setPosition(0, y);
        light->setAnimation(0, "animation", true);
        addChild(light);
    }
}

void Obstacle::startMove() { scheduleUpdate(); }

void Obstacle::stopMove() { unscheduleUpdate(); }

void Obstacle::update(float dt) {
    // The speed is scaled by dt, so it counts points per second: at 600, a step of 1/60 s moves
    // the obstacle down 10 points.
    setPositionY(getPositionY() - g_GameInfo.moveSpeed * dt);
    if (getPositionY() <= kRemoveY) {
        unscheduleUpdate();
        leaveBattle();
    }
}

Rect Obstacle::getObstacleRect() {
    // The box is centred on x but not on y: at (360, 500) with size 100 by 80 and offset 10 it
    // spans 310 to 410 and 510 to 590.
    m_rect = Rect(getPositionX() - m_size.width / 2, getPositionY() + static_cast<float>(m_rectOffsetY), m_size.width,
                  m_size.height);
    return m_rect;
}

// The scroll step is not stopped here, so the explosion keeps moving with the road.
void Obstacle::obstacleBoom(const Vec2& p) {
    m_dead = true;
    // Also ends an explosion already running, so its end cannot hand the obstacle back twice.
    removeAllChildren();
    m_body = nullptr;
    Sprite* boom = Sprite::createWithSpriteFrameName("effect/car_boom_0.png");
    if (p.y < 0) boom->setPosition(0, m_size.height / 2 + static_cast<float>(m_rectOffsetY));
    else boom->setPosition(0, convertToNodeSpace(p).y);
    addChild(boom, 0, kBoomTag);
    if (FightLayer* fight = getFightLayer())
        fight->getFx()->explosion(fight->getObjectLayer()->convertToNodeSpace(convertToWorldSpace(boom->getPosition())), 1.1f);
    const uint32_t use = getPoolUse();
    boom->runAction(Sequence::create({GameUIHelp::getAnimation("effect/car_boom_%d.png", kBoomFrames), CallFunc::create([this, use] {
        // The obstacle can scroll out and be reused while the frames play; a changed use number
        // then leaves the new use alone.
        if (!isPoolUse(use)) return;
        removeChildByTag(kBoomTag);
        leaveBattle();
    })}));
}

void Obstacle::leaveBattle() {
    if (FightLayer* fight = getFightLayer()) fight->removeObstacle(this);
    else removeFromParent();
}

void Obstacle::unused() {
    removeAllChildren();
    m_body = nullptr;
    unscheduleUpdate();
}
