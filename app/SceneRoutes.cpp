/*
 * Gives SceneRouter two captureless factories; each calls its scene's create() only when its route
 * is invoked.
 */
#include "app/SceneRoutes.h"

#include "app/ChooseLevelScene.h"
#include "app/FightScene.h"
#include "common/SceneRouter.h"

void installSceneRoutes() {
    SceneRouter::install({.menu = [] { return static_cast<eng::Scene*>(ChooseLevelScene::create()); },
                          .battle = [] { return static_cast<eng::Scene*>(FightScene::create()); }});
}
