#pragma once
// The pieces of "ui_and_fight_common" (shared by the battle and the menus), one function per family.
#include "core/Atlas.h"

namespace fightcommon {
void addPlayerCars(ag::Atlas& a);   ///< car_1001..1012, main_armament_1..4, side guns, launchers, rotating gun
void addBullets(ag::Atlas& a);      ///< bullet_1..33 and the animated frames, missile flames
void addItems(ag::Atlas& a);        ///< item_3001..3012, magnet effect
void addHostileParts(ag::Atlas& a); ///< enemy guns, boss bars, little-boss turrets, beams, disc
} // namespace fightcommon
