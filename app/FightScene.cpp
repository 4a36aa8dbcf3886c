#include "app/FightScene.h"

#include "app/GameInfo.h"
#include "app/LoadingLayer.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

using namespace eng;

bool FightScene::init() {
    if (!LayerStackScene::init()) return false;
    g_GameInfo.resetForBattle();
    registerNotification();
    clearStack();
    LoadingLayer* cover = LoadingLayer::create();
    cover->loadFightRes();
    addChild(cover, 1000);
    return true;
}

void FightScene::addRes() {}

void FightScene::removeRes() {
    SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    TextureCache::getInstance()->removeUnusedTextures();
}

void FightScene::loadingOver(Ref*) { addRes(); }

void FightScene::onExit() {
    LayerStackScene::onExit();
    removeRes();
}
