#pragma once
// A road block in one of the road's lanes. It has no hit points and player bullets pass it by;
// the car's touch kills the car unless a protection absorbs it, in which case the obstacle
// explodes. Its body is the UI layout "obstacle_%d.csb"; some carry looping lights.
//
// Pooled by the battle layer: getObstacle(), initObstacle(id), position, startMove(),
// addObstacle(); removeObstacle() calls unused().
#include "battle/BattleObject.h"
#include "common/NodePool.h"
#include "engine/Node.h"
#include "engine/Types.h"

#include <vector>

class Obstacle : public eng::Node, public Pooled, public BattleObject {
public:
    /// Child tag of the explosion picture.
    static constexpr int kBoomTag = 900;
    /// Below this y the obstacle has scrolled out (tall ones reach far above their position).
    static constexpr float kRemoveY = -1280.f;

    static Obstacle* create(FightLayer* battle) { return createInBattle<Obstacle>(battle); }
    ~Obstacle() override;
    bool init() override;

    /// Dresses a pooled obstacle for `id` (6001, 6002, ...): layout, box, lights.
    void initObstacle(int id);
    /// Starts / stops the per-frame scroll with the road.
    void startMove();
    void stopMove();
    void update(float dt) override;

    /// The box starts at the position plus the y offset and extends upwards.
    eng::Rect getObstacleRect();
    bool isDie() const { return m_dead; }
    /// Explodes and hands itself back to the battle afterwards. `p` is the car's position on
    /// screen, where the explosion shows; a negative y (the tank shell's blast) puts it in the
    /// middle of the box. Exploding again restarts the explosion.
    void obstacleBoom(const eng::Vec2& p);
    /// Clears a returned obstacle for the pool (removes all its children).
    void unused();

    int getObstacleId() const { return m_obstacleId; }
    int getRectOffsetY() const { return m_rectOffsetY; }
    eng::Size getSize() const { return m_size; }

    /// Light positions (y, at x 0) and which of the two light skeletons an obstacle carries.
    struct LightInfo {
        int lightKind; ///< 1 or 2: GameSkeletonCache::getLightData_1 / _2
        std::vector<float> ys;
    };
    /// Null for an obstacle without lights.
    static const LightInfo* getLightInfo(int id);

private:
    void addLights();
    void leaveBattle();

    int m_obstacleId = 0;
    int m_rectOffsetY = 0;
    bool m_dead = false;
    eng::Node* m_body = nullptr;
    eng::Size m_size;
    eng::Rect m_rect;
};
