// "ui_and_fight_common.plist": the pictures both the battle and the menus show (player cars and
// their weapons, pickups, bullets, enemy guns, boss bars, beams). Menu-only pictures of this
// sheet may be added by another group through the same Atlas; see README.md.
#include "core/Recipe.h"
#include "ui_and_fight_common/Parts.h"

ASSETGEN_RECIPE(ui_and_fight_common) {
    ag::Atlas atlas("ui_and_fight_common");
    fightcommon::addPlayerCars(atlas);
    fightcommon::addBullets(atlas);
    fightcommon::addItems(atlas);
    fightcommon::addHostileParts(atlas);
    ag::applyAtlasParts("ui_and_fight_common", atlas); // menu-only frames from recipes/ui_and_fight_common/
    ctx.writeAtlas(atlas);
}
