#include "app/ChooseLevelScene.h"

#include "common/GameUIHelp.h"
#include "app/LoadingLayer.h"
#include "engine/Log.h"
#include "engine/Director.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/ui/BMFont.h"
#include "gamedata/UserDataManager.h"
#include "player/GameSkeletonCache.h"
#include "ui/ChooseLevelLayer.h"
#include "ui/ChooseLevelMenuLayer.h"
#include "ui/GuideLayer.h"

using namespace eng;

const char* const ChooseLevelScene::kAtlases[9] = {
    "icon.plist",     "car.plist",           "car_shop.plist",   "ui_and_fight_common.plist", "ui_common.plist",
    "setting_layer.plist", "map_line.plist", "map_line_2.plist", "map_line_3.plist"};

bool ChooseLevelScene::init() {
    if (!LayerStackScene::init()) return false;
    registerNotification();
    // A battle left with the finger lifted would otherwise slow this scene a hundredfold.
    eng::Director::getInstance()->setTimeScale(1.0f);
    clearStack();
    LoadingLayer* cover = LoadingLayer::create();
    cover->loadUIRes();
    addChild(cover, 1000);
    return true;
}

void ChooseLevelScene::addRes() {
    for (const char* a : kAtlases) SpriteFrameCache::getInstance()->addSpriteFramesWithFile(a);
    // Their pictures lie on the menu page, loaded with the sheets above.
    GameSkeletonCache::getInstance()->initUISpine();
}

void ChooseLevelScene::removeRes() {
    for (const char* a : kAtlases)
        if (std::string(a) != "ui_and_fight_common.plist") SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(a);
    // Kept, the menus' skeletons and fonts would keep the menu page alive through the battle.
    GameSkeletonCache::getInstance()->removeUISpine();
    BMFont::purge(ChooseLevelLayer::kUnlockedFont);
    BMFont::purge(ChooseLevelLayer::kLockedFont);
    SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    TextureCache::getInstance()->removeUnusedTextures();
}

void ChooseLevelScene::loadingOver(Ref*) {
    addRes();
    UserDataManager* user = UserDataManager::getInstance();
    if (user->getSimpleComLv() < 1) {
        // A player who has not won a level yet is led into the first battle.
        GuideLayer* guide = GuideLayer::create();
        guide->initOpenGuide();
        addChild(guide, 99);
    } else if (!user->isGuideOver() && user->getOpenNewLevel()) {
        // Nothing on the map may be touched while a newly opened level is revealed.
        Node* blocker = GameUIHelp::createTouchBlocker(0);
        blocker->setTag(ChooseLevelMenuLayer::kRevealBlockerTag);
        blocker->setLocalZOrder(999);
        addLayer(blocker);
    }
    if (ChooseLevelLayer* map = ChooseLevelLayer::create()) addChild(map);
    if (ChooseLevelMenuLayer* menu = ChooseLevelMenuLayer::create()) addChild(menu);
}

void ChooseLevelScene::onExit() {
    LayerStackScene::onExit();
    removeRes();
}
