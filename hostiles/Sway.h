#pragma once
#include "battle/BattleObject.h"

namespace eng {
class Node;
}

/// One step of a boss's side-to-side sway: `node` moves by `speed` x `dt` and turns back at the
/// screen columns `minX` and `maxX` (checked on screen, as the road may pan under the battle).
/// Without a battle it only moves.
void swayAcrossScreen(eng::Node& node, const BattleObject& object, float& speed, float dt, float minX, float maxX);
