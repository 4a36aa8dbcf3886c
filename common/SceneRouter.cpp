/*
 * Holds the installed factories in one process-wide object and sends both scene switches through
 * one helper, which reaches the director only once a scene exists.
 */
#include "common/SceneRouter.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"

#include <utility>

namespace {
SceneRouter::Routes& routes() {
    // Built on first call, so routes can be installed even during static initialisation.
    static SceneRouter::Routes r;
    return r;
}

bool go(const SceneRouter::Factory& make, const char* what) {
    // Calling an empty std::function would throw, so a missing route is caught first.
    if (!make) {
        eng::logError(std::string("scene switch to the ") + what + " scene: no route installed; staying");
        return false;
    }
    eng::Scene* scene = make();
    if (!scene) {
        eng::logError(std::string("scene switch to the ") + what + " scene: it could not be made; staying");
        return false;
    }
    eng::Director::getInstance()->replaceScene(scene);
    return true;
}
} // namespace

void SceneRouter::install(Routes r) { routes() = std::move(r); }

void SceneRouter::reset() { routes() = Routes{}; }

bool SceneRouter::hasRoutes() { return routes().menu && routes().battle; }

bool SceneRouter::goToMenu() { return go(routes().menu, "menu"); }

bool SceneRouter::goToBattle() { return go(routes().battle, "battle"); }
