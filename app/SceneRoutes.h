#pragma once
// The shell's answer to SceneRouter (common/): which scenes the game's menu and battle are.
/// Installs the menu scene (ChooseLevelScene) and the battle scene (FightScene) as the routes.
void installSceneRoutes();
