#include "app/GameReset.h"

#include "app/SceneRoutes.h"
#include "battle/FightLayer.h"
#include "common/GameInfo.h"
#include "common/GameSound.h"
#include "common/SceneRouter.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/ui/BMFont.h"
#include "gamedata/AchieveDataManager.h"
#include "gamedata/BossDataManager.h"
#include "gamedata/BulletDataManager.h"
#include "gamedata/EnemyDataManager.h"
#include "gamedata/LaserDataManager.h"
#include "gamedata/MoneyShopData.h"
#include "gamedata/RoleDataManager.h"
#include "gamedata/TecDataManager.h"
#include "gamedata/UserDataManager.h"
#include "player/GameSkeletonCache.h"

void releaseAllSingletons() {
    // The battle first: leaving its scene still needs the director.
    FightLayer::destroyInstance();
    eng::Director::destroyInstance();
    eng::SpriteFrameCache::destroyInstance();
    eng::TextureCache::destroyInstance();
    // Fonts hold their page textures: kept past the texture cache they would draw a dead
    // context's pictures (black boxes) in the next run.
    eng::BMFont::purgeCache();
    eng::ParticleSystem::purgeParsedFiles();
    eng::NotificationCenter::destroyInstance();
    GameSkeletonCache::destoryGameSkeletonCache();
    SceneRouter::reset();
}

void resetAllSingletons(uint32_t seed) {
    releaseAllSingletons();
    g_GameInfo = GameInfo{};
    eng::resetLogOnce();
    // The tables are read once and kept; read them again from the paths of this run.
    BossDataManager::getInstance()->initBossData();
    BulletDataManager::getInstance()->initBulletData();
    EnemyDataManager::getInstance()->initEnemyData();
    LaserDataManager::getInstance()->initLaserData();
    MoneyShopData::getInstance()->initData();
    RoleDataManager::getInstance()->initRoleData();
    UserDataManager::getInstance()->reload();
    TecDataManager::getInstance()->reload();
    AchieveDataManager::getInstance()->reload();
    GameSound::getInstance()->init();
    eng::Random::seed(seed);
    installSceneRoutes();
}
