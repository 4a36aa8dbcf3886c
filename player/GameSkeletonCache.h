#pragma once
// Parses every skeleton file of the game once and keeps the parsed data for the whole run;
// users create their animation nodes from it (SkeletonAnimation::createWithData) and set skin
// and animations themselves. The nodes share the data and hold their own reference to it.
//
// A missing or broken skeleton file is logged once by the engine's reader and its getter
// returns null; SkeletonAnimation::createWithData(nullptr) gives an empty node, so no caller
// crashes on a missing asset.
#include "engine/SkeletonData.h"
#include "engine/SkeletonJson.h"
#include "engine/TextAtlas.h"

#include <map>
#include <memory>
#include <string>

class GameSkeletonCache {
public:
    static GameSkeletonCache* getInstance();
    /// Deletes the cache object. Animation nodes already made keep their data alive.
    static void destoryGameSkeletonCache();

    /// Menu group: "spine/ui_spine.atlas" and "spine/reward.atlas" with their skeletons; does
    /// nothing while they are loaded. The menu page holds ui_spine's pictures: the menu scene
    /// loads the group with its sheets and drops it with them (removeUISpine), so that no
    /// battle keeps that page alive.
    void initUISpine();
    /// The title's shine: "spine/home.atlas" and its skeleton; does nothing after its first call.
    void initHomeSpine();
    /// Battle group: result banners and lights, wingmen, missile warning, car lights, tank.
    void initSkeletonData();
    /// Little bosses and bosses; does nothing after its first call.
    void initBossSkeletonData();
    /// The tutorial guide.
    void initGuideSkeletonData();

    /// Drops the menu group: both atlases, their readers and their skeletons (nodes made from
    /// them keep their own data).
    void removeUISpine();
    bool isUISpineLoaded() const { return uiLoaded_; }
    /// Drops the three battle atlases with their readers, and the win, lose, challenge,
    /// wingman 1 and 2, tank and missile-warning skeletons.
    void removeSkeletonData();

    eng::SkeletonData* getChangeHardData() const;
    eng::SkeletonData* getLevelData() const;
    eng::SkeletonData* getLevelBossData() const;
    eng::SkeletonData* getCarShowData() const;
    eng::SkeletonData* getHomeData() const;
    eng::SkeletonData* getLotteryRewardData() const;
    eng::SkeletonData* getLotteryCDdata() const;
    eng::SkeletonData* getAchRewardData() const;
    eng::SkeletonData* getGameWinData() const;
    eng::SkeletonData* getGameLoseData() const;
    eng::SkeletonData* getChallengeData() const;
    eng::SkeletonData* getLightData_1() const;
    eng::SkeletonData* getLightData_2() const;
    /// Wingman kinds 2001, 2013 and 2004; null for any other id.
    eng::SkeletonData* getWingmanData(int id) const;
    eng::SkeletonData* getMissileWarningData() const;
    /// Enemy skins 304 to 307; null otherwise.
    eng::SkeletonData* getCarLightData(int skinId) const;
    eng::SkeletonData* getTankData() const;
    /// Little bosses 4001 to 4005; null otherwise.
    eng::SkeletonData* getLittleBossData(int id) const;
    /// Bosses 5001 to 5005; null otherwise.
    eng::SkeletonData* getBossData(int id) const;
    eng::SkeletonData* getGuideData() const;

    /// Skeleton files read so far, successful or not (start-up accounting, tests).
    int getParseCount() const { return parses_; }
    bool isBossDataLoaded() const { return bossLoaded_; }

private:
    GameSkeletonCache() = default;
    /// An atlas and the reader bound to it (the reader resolves region attachments against the
    /// atlas, at scale 1.0).
    struct AtlasReader {
        eng::RefPtr<eng::TextAtlas> atlas;
        std::unique_ptr<eng::SkeletonJson> reader;
    };
    AtlasReader& loadAtlas(const std::string& atlasFile);
    void releaseAtlas(const std::string& atlasFile);
    void read(const std::string& atlasFile, const std::string& jsonFile);
    void release(const std::string& jsonFile);
    eng::SkeletonData* find(const std::string& jsonFile) const;

    std::map<std::string, AtlasReader> atlases_;
    std::map<std::string, eng::RefPtr<eng::SkeletonData>> data_;
    bool bossLoaded_ = false;
    bool uiLoaded_ = false;
    bool homeLoaded_ = false;
    int parses_ = 0;
};
