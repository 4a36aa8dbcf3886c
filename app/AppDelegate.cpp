/*
 * Starts the game at 60 frames a second on a 720 by 1280 design area, with the scene routes in
 * place before the first scene runs, and ties the frame loop to the application's visibility.
 */
#include "app/AppDelegate.h"

#include "app/HomeScene.h"
#include "app/SceneRoutes.h"
#include "engine/Director.h"
#include "engine/Log.h"

using namespace eng;

bool AppDelegate::applicationDidFinishLaunching() {
    Director* d = Director::getInstance();
    d->setAnimationInterval(1.0f / 60.0f);
    d->setDesignResolution(720, 1280);
    installSceneRoutes();
    d->runWithScene(HomeScene::create());
    return true;
}

void AppDelegate::applicationDidEnterBackground() { Director::getInstance()->stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
    logDebug("application returned to the foreground");
}
