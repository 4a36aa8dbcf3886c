/*
 * Brings a battle up in two stages. init only resets state and starts the cover's image loads; the
 * notification that ends them calls loadingOver, which registers the atlases before the battle and
 * its menu are made. addRes and removeRes walk the same list, so an atlas added there is also
 * dropped on exit.
 */
#include "app/FightScene.h"

#include "common/GameInfo.h"
#include "app/LoadingLayer.h"
#include "battle/FightLayer.h"
#include "battle/FightMenuLayer.h"
#include "engine/Director.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

using namespace eng;

namespace {
// One observer is shared by every battle scene, and it outlasts each of them.
std::function<void()>& buildObserver() {
    static std::function<void()> fn;
    return fn;
}
} // namespace

void FightScene::setBuildObserver(std::function<void()> fn) { buildObserver() = std::move(fn); }

const std::array<const char*, 15>& FightScene::battleAtlases() {
    static const std::array<const char*, 15> kAtlases = {
        "ui_and_fight_common.plist", "bullet_hit_effect.plist", "bullet_hit_effect_2.plist", "car.plist",
        "obstacle.plist",            "decorate.plist",          "fight_layer.plist",         "effect.plist",
        "effect_2.plist",            "effect_3.plist",          "effect_4.plist",            "effect_5.plist",
        "effect_6.plist",            "laser_effect_1.plist",    "laser_effect_2.plist"};
    return kAtlases;
}

bool FightScene::init() {
    if (!LayerStackScene::init()) return false;
    g_GameInfo.resetForBattle();
    // A battle left with the finger lifted would otherwise slow this scene a hundredfold.
    eng::Director::getInstance()->setTimeScale(1.0f);
    // Must come before the cover is made, so that the end of its loads finds this scene listening.
    registerNotification();
    LoadingLayer* cover = LoadingLayer::create();
    cover->loadFightRes();
    addChild(cover, 1000);
    clearStack();
    return true;
}

void FightScene::addRes() {
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    for (const char* atlas : battleAtlases()) frames->addSpriteFramesWithFile(atlas);
}

void FightScene::removeRes() {
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    for (const char* atlas : battleAtlases()) frames->removeSpriteFramesFromFile(atlas);
    // Frames go before textures: a frame still cached would keep its texture in use, and the purge
    // below would pass it over.
    frames->removeUnusedSpriteFrames();
    TextureCache::getInstance()->removeUnusedTextures();
}

void FightScene::loadingOver(Ref*) {
    // A repeated notification would otherwise add the battle layer again.
    if (m_battleBuilt) return;
    m_battleBuilt = true;
    if (buildObserver()) buildObserver()();
    addRes();
    FightLayer* battle = FightLayer::getInstance();
    addChild(battle);
    FightMenuLayer* menu = FightMenuLayer::create();
    addChild(menu, 1);
    battle->setMenuLayer(menu);
}

void FightScene::onExit() {
    LayerStackScene::onExit();
    removeRes();
}
