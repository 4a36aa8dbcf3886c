/*
 * Parses skeleton files in groups and serves the results by file name. A group's init function
 * first loads an atlas, which binds a JSON reader to it, and then reads that atlas's skeletons
 * into one shared map. The getters only look in that map and never parse, so they return null
 * until their group has been loaded. The menu, home and boss groups are guarded by flags, while
 * the battle and guide groups are read again at each call.
 */
#include "player/GameSkeletonCache.h"

#include "gamedata/GameIds.h"

#include <cstdio>

using eng::SkeletonData;

namespace {

GameSkeletonCache* s_instance = nullptr;

const char* const kUiAtlas = "spine/ui_spine.atlas";
const char* const kHomeAtlas = "spine/home.atlas";
const char* const kUiSkeletons[] = {"spine/change_game_hard.json", "spine/level.json", "spine/level_boss.json",
                                    "spine/car_show.json"};
const char* const kRewardSkeletons[] = {"spine/lottery_reward.json", "spine/lottery_cd.json", "spine/ach_reward.json"};
const char* const kRewardAtlas = "spine/reward.atlas";
const char* const kResultAtlas = "spine/game_result_layer.atlas";
const char* const kWingmanAtlas = "spine/wingman.atlas";
const char* const kTankAtlas = "spine/tank.atlas";
const char* const kBossAtlas = "spine/boss.atlas";
const char* const kGuideAtlas = "spine/guide.atlas";

// The format must hold exactly one integer field. With "spine/boss_%d.json" and 4001 the result is
// "spine/boss_4001.json"; anything beyond 63 characters would be cut off.
std::string numbered(const char* fmt, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, n);
    return buf;
}

} // namespace

GameSkeletonCache* GameSkeletonCache::getInstance() {
    if (!s_instance) s_instance = new GameSkeletonCache();
    return s_instance;
}

// Resetting the pointer lets the next getInstance build an empty cache, whose groups must then be
// loaded again. A second call in a row does nothing, since deleting null has no effect.
void GameSkeletonCache::destoryGameSkeletonCache() {
    delete s_instance;
    s_instance = nullptr;
}

// Loading the same atlas again replaces the atlas and the reader inside the existing entry. The
// reader is built from a raw pointer to the atlas, so the atlas has to be set first and both are
// kept in one entry.
GameSkeletonCache::AtlasReader& GameSkeletonCache::loadAtlas(const std::string& atlasFile) {
    AtlasReader& a = atlases_[atlasFile];
    // A missing atlas is logged by the reader; its skeletons then draw stand-in pictures.
    a.atlas = eng::TextAtlas::createWithFile(atlasFile);
    a.reader = std::make_unique<eng::SkeletonJson>(a.atlas.get(), 1.0f);
    return a;
}

void GameSkeletonCache::releaseAtlas(const std::string& atlasFile) { atlases_.erase(atlasFile); }

// Does nothing unless loadAtlas has run for this atlas. The count goes up before the read, so
// failed files are counted too, and reading a file again replaces its earlier entry.
void GameSkeletonCache::read(const std::string& atlasFile, const std::string& jsonFile) {
    auto it = atlases_.find(atlasFile);
    if (it == atlases_.end() || !it->second.reader) return;
    ++parses_;
    data_[jsonFile] = it->second.reader->readSkeletonDataFile(jsonFile);
}

void GameSkeletonCache::release(const std::string& jsonFile) { data_.erase(jsonFile); }

// The pointer is borrowed from the cache's own reference. A caller that keeps it past a release or
// a second read must hold a reference itself.
SkeletonData* GameSkeletonCache::find(const std::string& jsonFile) const {
    auto it = data_.find(jsonFile);
    return it == data_.end() ? nullptr : it->second.get();
}

void GameSkeletonCache::initUISpine() {
    if (uiLoaded_) return;
    // removeUISpine clears this flag, so the group can be dropped and loaded any number of times.
    uiLoaded_ = true;
    loadAtlas(kUiAtlas);
    for (const char* f : kUiSkeletons) read(kUiAtlas, f);
    loadAtlas(kRewardAtlas);
    for (const char* f : kRewardSkeletons) read(kRewardAtlas, f);
}

void GameSkeletonCache::initHomeSpine() {
    if (homeLoaded_) return;
    homeLoaded_ = true;
    loadAtlas(kHomeAtlas);
    read(kHomeAtlas, "spine/home.json");
}

void GameSkeletonCache::initSkeletonData() {
    loadAtlas(kResultAtlas);
    for (const char* f : {"spine/game_win.json", "spine/game_lose.json", "spine/challenge_lose.json",
                          "spine/light_1.json", "spine/light_2.json"})
        read(kResultAtlas, f);
    loadAtlas(kWingmanAtlas);
    for (const char* f : {"spine/wingman_1.json", "spine/wingman_2.json", "spine/wingman_3.json",
                          "spine/missile_warning.json"})
        read(kWingmanAtlas, f);
    // The light skeletons resolve their pictures in the wingman atlas, so they must be read after
    // it is loaded. The loop needs the lit skins to have consecutive ids.
    for (int skin = EnemySkin::kLitVan; skin <= EnemySkin::kLitBus; ++skin) read(kWingmanAtlas, numbered("spine/car_%d_light.json", skin));
    loadAtlas(kTankAtlas);
    read(kTankAtlas, "spine/tank.json");
}

void GameSkeletonCache::initBossSkeletonData() {
    if (bossLoaded_) return;
    bossLoaded_ = true;
    loadAtlas(kBossAtlas);
    // Little bosses and bosses share one atlas but have separate id ranges, five files each. The
    // range checks in getLittleBossData and getBossData must stay in step with these loops.
    for (int id = 4001; id <= 4005; ++id) read(kBossAtlas, numbered("spine/boss_%d.json", id));
    for (int id = 5001; id <= 5005; ++id) read(kBossAtlas, numbered("spine/boss_%d.json", id));
}

void GameSkeletonCache::initGuideSkeletonData() {
    loadAtlas(kGuideAtlas);
    read(kGuideAtlas, "spine/guide.json");
}

void GameSkeletonCache::removeUISpine() {
    // Without this reset the next initUISpine would return at once and leave the menu getters
    // returning null.
    uiLoaded_ = false;
    releaseAtlas(kUiAtlas);
    releaseAtlas(kRewardAtlas);
    for (const char* f : kUiSkeletons) release(f);
    for (const char* f : kRewardSkeletons) release(f);
}

// Erasing a name that is not in the map has no effect, so this may be called when the battle group
// was never loaded.
void GameSkeletonCache::removeSkeletonData() {
    releaseAtlas(kResultAtlas);
    releaseAtlas(kWingmanAtlas);
    releaseAtlas(kTankAtlas);
    for (const char* f : {"spine/game_win.json", "spine/game_lose.json", "spine/challenge_lose.json",
                          "spine/wingman_1.json", "spine/wingman_2.json", "spine/tank.json",
                          "spine/missile_warning.json"})
        release(f);
}

SkeletonData* GameSkeletonCache::getChangeHardData() const { return find("spine/change_game_hard.json"); }
SkeletonData* GameSkeletonCache::getLevelData() const { return find("spine/level.json"); }
SkeletonData* GameSkeletonCache::getLevelBossData() const { return find("spine/level_boss.json"); }
SkeletonData* GameSkeletonCache::getCarShowData() const { return find("spine/car_show.json"); }
SkeletonData* GameSkeletonCache::getHomeData() const { return find("spine/home.json"); }
SkeletonData* GameSkeletonCache::getLotteryRewardData() const { return find("spine/lottery_reward.json"); }
SkeletonData* GameSkeletonCache::getLotteryCDdata() const { return find("spine/lottery_cd.json"); }
SkeletonData* GameSkeletonCache::getAchRewardData() const { return find("spine/ach_reward.json"); }
SkeletonData* GameSkeletonCache::getGameWinData() const { return find("spine/game_win.json"); }
SkeletonData* GameSkeletonCache::getGameLoseData() const { return find("spine/game_lose.json"); }
SkeletonData* GameSkeletonCache::getChallengeData() const { return find("spine/challenge_lose.json"); }
SkeletonData* GameSkeletonCache::getLightData_1() const { return find("spine/light_1.json"); }
SkeletonData* GameSkeletonCache::getLightData_2() const { return find("spine/light_2.json"); }
SkeletonData* GameSkeletonCache::getMissileWarningData() const { return find("spine/missile_warning.json"); }
SkeletonData* GameSkeletonCache::getTankData() const { return find("spine/tank.json"); }
SkeletonData* GameSkeletonCache::getGuideData() const { return find("spine/guide.json"); }

// The file numbers are not the wingman ids, so the mapping is written out case by case.
SkeletonData* GameSkeletonCache::getWingmanData(int id) const {
    switch (id) {
    case WingmanId::kMissile: return find("spine/wingman_1.json");
    case WingmanId::kChainsaw: return find("spine/wingman_2.json");
    case WingmanId::kLaser: return find("spine/wingman_3.json");
    default: return nullptr;
    }
}

// The name must be built exactly as in initSkeletonData, because it is the map key. Skin 305, for
// example, looks up "spine/car_305_light.json".
SkeletonData* GameSkeletonCache::getCarLightData(int skinId) const {
    if (!EnemySkin::hasLight(skinId)) return nullptr;
    return find(numbered("spine/car_%d_light.json", skinId));
}

// An id from the other range gives null even when its data is loaded: 5003 is refused here and
// found by getBossData.
SkeletonData* GameSkeletonCache::getLittleBossData(int id) const {
    if (id < 4001 || id > 4005) return nullptr;
    return find(numbered("spine/boss_%d.json", id));
}

SkeletonData* GameSkeletonCache::getBossData(int id) const {
    if (id < 5001 || id > 5005) return nullptr;
    return find(numbered("spine/boss_%d.json", id));
}
