#pragma once
// Where the game's screens lead when they leave their scene: the menu scene (level map and its
// pop-ups) or a new battle scene. The scenes themselves belong to the shell on top (app/), which
// installs how to make them at start-up; everything below the shell switches scenes through
// here and never includes the shell.
//
//   SceneRouter::install({.menu = [] { return ChooseLevelScene::create(); },
//                         .battle = [] { return FightScene::create(); }});
//   SceneRouter::goToMenu();   // replaces the running scene at once
#include <functional>

namespace eng { class Scene; }

class SceneRouter {
public:
    /// Makes a new scene, initialised and autoreleased; null on failure.
    using Factory = std::function<eng::Scene*()>;
    struct Routes {
        Factory menu;    ///< the menu scene
        Factory battle;  ///< a battle scene for the level and mode in g_GameInfo
    };

    /// Replaces the installed routes (the shell at start-up, the test reset).
    static void install(Routes routes);
    /// Forgets the routes: scene switches then fail (logged) until the next install.
    static void reset();
    static bool hasRoutes();

    /// Replaces the running scene with a new menu scene. False, logged, when no route is
    /// installed or the scene could not be made; the running scene then stays.
    static bool goToMenu();
    /// Replaces the running scene with a new battle scene; false as goToMenu().
    static bool goToBattle();
};
