#pragma once
// Road-side scenery (buildings, trees, bridges...) that scrolls past on the left or right verge
// and never interacts with anything. Overhead pieces are the same class in the battle's top
// layer, drawn above the car.
//
// Pooled by the battle layer: getDecorate(), initDecorate(kind, side), position, startMove(),
// addDecorate() or addReallyDecorate(); it hands itself to removeDecorate() below y -300.
#include "battle/BattleObject.h"
#include "common/NodePool.h"
#include "engine/Node.h"

namespace eng { class Sprite; }

class Decorate : public eng::Node, public Pooled, public BattleObject {
public:
    static constexpr int kLeftSide = 1;
    static constexpr float kRemoveY = -300.f;

    static Decorate* create(FightLayer* battle) { return createInBattle<Decorate>(battle); }
    /// Builds the sprite with the first decoration picture.
    bool init() override;
    /// Picture "decorate/drcorate_<kind>.png"; side 1 is the left verge (mirrored, anchored at
    /// its left edge), any other side the right verge (anchored at its right edge).
    void initDecorate(int kind, int side);
    void startMove();
    void stopMove();
    void update(float dt) override;

    int getKind() const { return m_kind; }
    int getSide() const { return m_side; }
    eng::Sprite* getSprite() const { return m_sprite; }

private:
    eng::Sprite* m_sprite = nullptr;
    int m_kind = 1;
    int m_side = kLeftSide;
};
