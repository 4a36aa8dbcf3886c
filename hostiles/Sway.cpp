/*
 * Steps a node sideways in its own layer, tests the limits on screen, and flips the caller's speed
 * at a limit.
 */
#include "hostiles/Sway.h"

#include "battle/FightLayer.h"
#include "engine/Node.h"

void swayAcrossScreen(eng::Node& node, const BattleObject& object, float& speed, float dt, float minX, float maxX) {
    eng::Vec2 p = node.getPosition();
    p.x += dt * speed;
    FightLayer* battle = object.getFightLayer();
    if (!battle) {
        node.setPosition(p);
        return;
    }
    eng::Vec2 screen = battle->getObjectWorldPos(p);
    if (screen.x < minX) {
        // With minX 100, a step to 96 is put back at 100.
        screen.x = minX;
        speed = -speed;
    } else if (screen.x > maxX) {
        screen.x = maxX;
        speed = -speed;
    }
    node.setPosition(battle->getObjectNodePos(screen));
}
