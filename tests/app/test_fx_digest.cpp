// The battle's effects change nothing of a battle: the same seeded bot battle, played with the
// effects on and with them off, ends on the same frame with the same figures and the same state
// digest. The levels are chosen to run every effect: a boss level (hits on armour, weapons
// breaking off, the boss going up, its coins flying to the counter) and the last level with the
// starting car (car hits, deaths, revives, blasts of big vehicles).
#include "NullRenderDevice.h"
#include "SdlPlatform.h"

#include "app/FightScene.h"
#include "app/GameReset.h"
#include "app/RunDigest.h"
#include "battle/AutoPlayer.h"
#include "battle/BattleFx.h"
#include "battle/FightLayer.h"
#include "common/GameInfo.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/FxBatch.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"
#include "gamedata/UserDataManager.h"
#include "player/GameSkeletonCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>

using namespace eng;

namespace {

struct BattleRun {
    std::string summary;
    uint64_t digest = 0;
    int revives = 0;
    int mostPieces = 0;     ///< effect pieces alive at once, at the busiest frame
    int coinFlights = 0;    ///< coins seen flying to the counter
    bool shook = false;
    bool showedDeath = false;
};

class FxDigestTest : public ::testing::Test {
protected:
    void TearDown() override {
        BattleFx::setEnabled(true);
        releaseAllSingletons();
        setCurrentDevice(nullptr);
        setLogSink(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    /// Plays story level `level` with the bot, seed 7, on a profile that has finished the
    /// tutorial and 24 levels and holds diamonds for revives, until the battle is over.
    BattleRun play(int level, bool effects) {
        setCurrentDevice(&device);
        dir = std::filesystem::temp_directory_path() / ("sk_fx_digest_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        FileUtils::getInstance()->setWritablePath(dir.string() + "/");
        FileUtils::getInstance()->setSearchPaths({SKARNWELL_ASSETS});
        setLogSink([](LogLevel, const std::string&) {});
        resetAllSingletons(7);
        TextureCache::getInstance()->setThreaded(false);
        TextureCache::getInstance()->setImageDecoder(decodeImageSdl);
        UserDataManager* user = UserDataManager::getInstance();
        user->setCompleteLevel(24);
        user->setGuideOver();
        user->addDiamond(450);
        GameSkeletonCache::getInstance()->initSkeletonData();
        GameSkeletonCache::getInstance()->initBossSkeletonData();
        BattleFx::setEnabled(effects);
        g_GameInfo.curLevel = level;
        g_GameInfo.gameMode = 1;

        Director* d = Director::getInstance();
        FightScene* scene = FightScene::create();
        d->runWithScene(scene);
        for (int i = 0; i < 600 && !scene->isBattleBuilt(); ++i) d->step(1);
        EXPECT_TRUE(scene->isBattleBuilt());
        BattleRun r;
        if (!scene->isBattleBuilt()) return r;
        FightLayer* battle = FightLayer::getInstance();
        BattleFx* fx = battle->getFx();
        AutoPlayer bot;
        for (int n = 0; n < 60 * 300 && !battle->isBattleOver(); ++n) {
            d->step(1);
            bot.step();
            if (FxBatch* air = fx->getAirLayer())
                r.mostPieces = std::max(r.mostPieces, air->count() + fx->getGroundLayer()->count() +
                                                           fx->getOverlayLayer()->count());
            r.coinFlights = std::max(r.coinFlights, fx->getCoinFlightCount());
            r.shook = r.shook || fx->getShake() > 0;
            r.showedDeath = r.showedDeath || fx->isShowingDeath();
        }
        EXPECT_TRUE(battle->isBattleOver());
        r.summary = formatSummary(summarizeBattle());
        r.digest = runDigest(d->getRunningScene());
        r.revives = bot.getReviveCount();
        bot.release();
        return r;
    }

    NullRenderDevice device;
    std::filesystem::path dir;
};

} // namespace

TEST_F(FxDigestTest, ABotBattlePlaysTheSameWithAndWithoutEffects) {
    struct Case {
        int level;
        bool dies;
    };
    for (Case c : {Case{5, false}, Case{25, true}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        const BattleRun off = play(c.level, false);
        const BattleRun on = play(c.level, true);
        EXPECT_EQ(on.summary, off.summary);
        EXPECT_EQ(on.digest, off.digest);
        EXPECT_EQ(on.revives, off.revives);
        // The effects did play, and only when on.
        EXPECT_EQ(off.mostPieces, 0);
        EXPECT_GT(on.mostPieces, 40);
        EXPECT_TRUE(on.shook);
        EXPECT_GT(on.coinFlights, 0);
        EXPECT_EQ(on.showedDeath, c.dies);
        if (c.dies) {
            EXPECT_GT(on.revives, 0) << on.summary;
        }
    }
}
