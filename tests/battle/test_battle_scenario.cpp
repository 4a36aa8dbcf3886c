// Whole battles in the real battle scene, driven frame by frame: the bot through a real level
// script to its result screen, the same battle twice for determinism, the win sequence's
// timing, and where a destroyed car leads.
#include "FlowFixture.h"

#include "app/FightScene.h"
#include "battle/AutoPlayer.h"
#include "battle/CreateEnemyCtr.h"
#include "engine/Event.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "hostiles/Enemy.h"
#include "hostiles/Obstacle.h"
#include "player/Bullet.h"
#include "player/RoleCar.h"
#include "ui/ChallengeResultLayer.h"
#include "ui/GameLoseLayer.h"
#include "ui/GameWinLayer.h"
#include "ui/RelifeLayer.h"
#include "ui/ScriptErrorLayer.h"

#include <cstring>

using namespace eng;

namespace {

// FNV-1a over raw bytes: each byte is xored in before the multiplication. The running hash is
// passed in and returned, so calls can be chained and their order counts. The unsigned product
// wraps around by design.
uint64_t fnv(uint64_t h, const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    return h;
}
// Hashes the value's bytes as they lie in memory, so it suits plain numbers. A struct with padding
// would bring in bytes that have no fixed value, and two floats match only if they are the same
// bit for bit.
template <class T> uint64_t mix(uint64_t h, T v) { return fnv(h, &v, sizeof v); }
uint64_t mixPos(uint64_t h, const Node* n) { return mix(mix(h, n->getPositionX()), n->getPositionY()); }

/// Everything that tells one battle's end from another's.
uint64_t battleHash(FightLayer* f) {
    uint64_t h = 1469598103934665603ull;
    const GameInfo& g = g_GameInfo;
    for (int v : {g.score, g.maxScore, g.moneyNum, g.diamondNum, g.killNum, g.moveDis, g.totalMoveDis, g.relifePrice})
        h = mix(h, v);
    h = mix(h, g.moveSpeed);
    h = mixPos(h, f->getRole());
    h = mix(h, f->getRole()->getHp());
    // Enemies, bullets and obstacles go in by list order, so the same objects in another order
    // give another hash. Items and decorations further down count only by their number.
    for (Enemy* e : f->getEnemies()) h = mix(mixPos(h, e), e->getHp());
    for (Bullet* b : f->getRoleBullets()) h = mixPos(h, b);
    for (Bullet* b : f->getEnemyBullets()) h = mixPos(h, b);
    for (Obstacle* o : f->getObstacles()) h = mixPos(h, o);
    h = mix(h, f->getItems().size());
    h = mix(h, f->getDecorates().size());
    return h;
}

// What one bot run leaves behind. When the battle could not be started the defaults stay: no
// frames, hash 0 and not paid. The hash also stays 0 if the battle layer is already gone when the
// run ends.
struct Result {
    std::string outcome;
    BattleSummary summary;
    uint64_t hash = 0;
    uint64_t frames = 0;
    bool paid = false;
};

class ScenarioTest : public FlowTest {
protected:
    // The base set-up comes first because it makes the folders and sets its own search paths,
    // which are then replaced. The overrides stay at the front, so a file from writeAsset still
    // wins over a shipped one.
    void SetUp() override {
        FlowTest::SetUp();
        // The result banners of the ui tests, so the result screens animate as in the game.
        FileUtils::getInstance()->setSearchPaths(
            {overrides.string(), std::string(SKARNWELL_UI_FIXTURES), SKARNWELL_ASSETS});
        GameSkeletonCache::getInstance()->initSkeletonData();
    }
    FightLayer* startBattle(int level, int mode) {
        // A fresh record keeps anything from an earlier battle out of this one. Level and mode
        // have to be set before the scene is created, since they decide which battle it prepares.
        g_GameInfo = GameInfo{};
        g_GameInfo.curLevel = level;
        g_GameInfo.gameMode = mode;
        FightScene* fs = FightScene::create();
        director()->replaceScene(fs);
        // The battle of the scene before leaves with it at the start of the next frame.
        for (int i = 0; i < 120; ++i) {
            director()->step(1);
            // Checking the parent rejects the layer of the scene that is just leaving. hasInstance
            // is asked first because getInstance would make a layer when there is none. After 120
            // frames without a match the caller gets null and has to check for it.
            if (FightLayer::hasInstance() && FightLayer::getInstance()->getParent() == fs) return FightLayer::getInstance();
        }
        return nullptr;
    }
    template <class T> T* findInScene() {
        Scene* s = director()->getRunningScene();
        if (!s) return nullptr;
        // Looks only at the scene's direct children, which is where the result and error screens
        // are put; something nested deeper, such as a revive offer inside the battle, is not
        // found.
        for (Node* c : s->getChildren())
            if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    // A battle can end on the win, lose or challenge screen. They are returned as their common
    // base, so that a caller can ask isPaid without knowing which one came, or null while none is
    // up.
    GameResultLayer* resultLayer() {
        if (auto* w = findInScene<GameWinLayer>()) return w;
        if (auto* l = findInScene<GameLoseLayer>()) return l;
        return findInScene<ChallengeResultLayer>();
    }
    /// The bot plays `level` from its script until the battle ends and the result is paid.
    /// `shielded` keeps the car invulnerable, so the script runs to its end.
    Result playWithBot(int level, uint32_t seed, bool shielded = false, int maxFrames = 60 * 60 * 6) {
        // Seeded before the battle is started, so that random draws made while it is being set up
        // are repeatable too.
        Random::seed(seed);
        Result r;
        FightLayer* f = startBattle(level, 1);
        if (!f) return r;
        AutoPlayer bot;
        // Counting begins once the battle is in its scene, so the frames spent on getting there
        // are not part of the result.
        const uint64_t start = director()->getTotalFrames();
        // The default limit of 60 * 60 * 6 is 21600 frames, six minutes of play, so a battle that
        // never ends fails its test instead of hanging it.
        while (director()->getTotalFrames() - start < uint64_t(maxFrames)) {
            // The protection is renewed before each frame, so it cannot lapse while the script is
            // still running.
            if (shielded && FightLayer::hasInstance()) FightLayer::getInstance()->getRole()->setInvulnerable(true);
            // The frame runs first and the bot then reacts to what it left, so its input takes
            // effect in the next frame. Keeping this order fixed is part of what makes two runs
            // alike.
            director()->step(1);
            bot.step();
            if (FightLayer::hasInstance() && FightLayer::getInstance()->isBattleOver()) break;
            // Turn down a revive offer, as a player out of patience would.
            if (FightLayer::hasInstance())
                for (Node* c : FightLayer::getInstance()->getChildren())
                    if (auto* offer = dynamic_cast<RelifeLayer*>(c)) offer->cancelRelife();
        }
        bot.release();
        r.frames = director()->getTotalFrames() - start;
        // Summary and hash are taken before the wait for the result screen, so they describe the
        // battle as it ended and not what happens while the screen is shown.
        r.summary = summarizeBattle();
        r.outcome = r.summary.outcome;
        if (FightLayer::hasInstance()) r.hash = battleHash(FightLayer::getInstance());
        // Payment happens on the result screen some time after the battle is over. Ten seconds of
        // frames are allowed for it, and paid stays false if it does not come.
        for (int i = 0; i < 600; ++i) {
            GameResultLayer* l = resultLayer();
            if (l && l->isPaid()) {
                r.paid = true;
                break;
            }
            director()->step(1);
        }
        return r;
    }
};

} // namespace

TEST_F(ScenarioTest, TheBotPlaysLevelOneToItsResultAndTheProfileIsPaid) {
    passTutorial();
    UserDataManager* user = UserDataManager::getInstance();
    user->saveUserData();
    // The balances before the battle are the base for the sums below; the profile has been saved
    // by now, so file and memory start out the same.
    const int money = user->getMoney(), diamonds = user->getDiamond();
    const int kills = AchieveDataManager::getInstance()->getAchieveNum(2);

    const Result r = playWithBot(1, 7);
    ASSERT_TRUE(r.outcome == "won" || r.outcome == "lost") << r.outcome << " after " << r.frames << " frames";
    EXPECT_GT(r.summary.maxScore, 0);
    EXPECT_GT(r.summary.kills, 0) << "the bot's guns met something";
    EXPECT_GT(r.summary.distance, 1000);
    ASSERT_TRUE(r.paid);
    // Whatever the outcome, what was picked up is in the saved profile, and the kills in the
    // saved achievements.
    user->reload();
    EXPECT_EQ(user->getMoney(), money + r.summary.coins);
    EXPECT_EQ(user->getDiamond(), diamonds + r.summary.diamonds);
    AchieveDataManager::getInstance()->reload();
    EXPECT_EQ(AchieveDataManager::getInstance()->getAchieveNum(2), kills + r.summary.kills);
    // Winning and losing are both accepted, but only a win has to leave a rating. The completed
    // level stays 1 because passTutorial had already recorded it.
    if (r.outcome == "won") {
        EXPECT_EQ(user->getCurHardCompleteLevel(), 1);
        EXPECT_GE(user->getLevelRating(1), 1);
    }
    std::printf("level 1 by the bot: %s in %llu frames, score %d of %d, %d coins, %d kills\n", r.outcome.c_str(),
                static_cast<unsigned long long>(r.frames), r.summary.score, r.summary.maxScore, r.summary.coins,
                r.summary.kills);
}

TEST_F(ScenarioTest, AShieldedBotWinsLevelTwoAndTheFirstCompletionIsRecorded) {
    passTutorial();
    UserDataManager* user = UserDataManager::getInstance();
    user->saveUserData();
    const int money = user->getMoney();
    // With the car shielded the script runs to its end, which is why a win can be demanded here
    // and not in the test before.
    const Result r = playWithBot(2, 11, true);
    ASSERT_EQ(r.outcome, "won") << "after " << r.frames << " frames";
    ASSERT_TRUE(r.paid);
    EXPECT_GT(r.summary.kills, 0);
    user->reload();
    EXPECT_EQ(user->getMoney(), money + r.summary.coins);
    EXPECT_EQ(user->getCurHardCompleteLevel(), 2);
    EXPECT_TRUE(user->getOpenNewLevel());
    // The stored rating has to agree with rateLevel for the same score and the same limits, which
    // still stand in g_GameInfo because no other battle has been started.
    EXPECT_EQ(user->getLevelRating(2),
              GameWinLayer::rateLevel(r.summary.score, r.summary.maxScore, g_GameInfo.ratingRate2, g_GameInfo.ratingRate3));
    // Achievement 1 follows the number of completed levels. It is compared in memory first and
    // then again from the file, where level 1 from passTutorial and level 2 from this battle make
    // 2.
    EXPECT_EQ(AchieveDataManager::getInstance()->getAchieveNum(1), user->getCompleteLvCount());
    AchieveDataManager::getInstance()->reload();
    EXPECT_EQ(AchieveDataManager::getInstance()->getAchieveNum(1), 2);
    std::printf("level 2, shielded: won in %llu frames, score %d of %d, %d kills\n",
                static_cast<unsigned long long>(r.frames), r.summary.score, r.summary.maxScore, r.summary.kills);
}

TEST_F(ScenarioTest, TheSameSeedAndInputGiveTheSameBattle) {
    passTutorial();
    UserDataManager::getInstance()->saveUserData();
    const Result a = playWithBot(3, 1234);
    // The first battle paid into the profile; the second starts from the same profile.
    std::filesystem::remove(saves / "userData.dat");
    // Deleting the files is not enough, since both managers still hold the paid figures; the
    // reloads make them forget. passTutorial has to come after the reloads, as they put the
    // profile back to a new player's.
    std::filesystem::remove(saves / "achData.dat");
    UserDataManager::getInstance()->reload();
    AchieveDataManager::getInstance()->reload();
    passTutorial();
    const Result b = playWithBot(3, 1234);
    ASSERT_NE(a.outcome, "not started");
    // The single figures are compared before the hash so that a difference shows up by name. The
    // hash then covers what they leave out, such as positions, health and bullets.
    EXPECT_EQ(a.outcome, b.outcome);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.summary.score, b.summary.score);
    EXPECT_EQ(a.summary.maxScore, b.summary.maxScore);
    EXPECT_EQ(a.summary.coins, b.summary.coins);
    EXPECT_EQ(a.summary.diamonds, b.summary.diamonds);
    EXPECT_EQ(a.summary.kills, b.summary.kills);
    EXPECT_EQ(a.summary.distance, b.summary.distance);
    EXPECT_EQ(a.hash, b.hash);
}

TEST_F(ScenarioTest, TheWinScreenComesThreeSecondsAfterTheRoadIsEmpty) {
    passTutorial();
    // A script of scenery only: over as soon as its one row fires.
    writeAsset("data/levelData_2.csv",
               csv({"d,l,50|60|85,l,l,l,l,hp,s,drop,road", "1,0,0,0,0,0,20003,0,0,0,0"}));
    // The script has to be written before this call, because the battle reads it while it starts.
    FightLayer* f = startBattle(2, 1);
    ASSERT_NE(f, nullptr);
    // The first touch starts the battle. The finger is never lifted in this test, so time keeps
    // its normal speed.
    director()->getEventDispatcher()->dispatchTouchBegan(1, Vec2(360, 300));
    uint64_t wonAt = 0, shownAt = 0;
    for (int i = 0; i < 60 * 20 && !shownAt; ++i) {
        director()->step(1);
        // Each moment is noted once, in the first frame where it is seen, and the loop gives up
        // after 20 seconds.
        if (!wonAt && f->isBattleWon()) wonAt = director()->getTotalFrames();
        if (findInScene<GameWinLayer>()) shownAt = director()->getTotalFrames();
    }
    ASSERT_GT(wonAt, 0u);
    ASSERT_GT(shownAt, 0u);
    // Three seconds at 60 frames a second are 180 frames, with three frames of slack on either
    // side.
    EXPECT_NEAR(double(shownAt - wonAt), 180.0, 3.0) << "1 s of delay and 2 s of driving off";
    EXPECT_FALSE(f->isTouchControl());
}

TEST_F(ScenarioTest, WithTheFingerLiftedTheWinStillComesThreeSecondsAfterTheRoadIsEmpty) {
    passTutorial();
    writeAsset("data/levelData_2.csv",
               csv({"d,l,50|60|85,l,l,l,l,hp,s,drop,road", "1,0,0,0,0,0,20003,0,0,0,0"}));
    FightLayer* f = startBattle(2, 1);
    ASSERT_NE(f, nullptr);
    // One standing enemy keeps the road busy until the script is over and the finger is up.
    Enemy* last = f->getEnemy();
    last->initEnemyData(3001);
    last->setPosition(600, 1000);
    f->addEnemy(last);
    director()->getEventDispatcher()->dispatchTouchBegan(1, Vec2(360, 300));
    for (int i = 0; i < 600 && !f->getSpawner()->isCreateOver(); ++i) director()->step(1);
    ASSERT_TRUE(f->getSpawner()->isCreateOver());
    director()->step(2);
    // The script is over but the enemy still stands, so the battle must not be won yet. Otherwise
    // the win would come before the finger is lifted and the test would miss its case.
    ASSERT_FALSE(f->isBattleWon());
    director()->getEventDispatcher()->dispatchTouchEnded(1, Vec2(360, 300));
    // Makes sure that the lifted time scale is really in force when the last enemy goes.
    ASSERT_FLOAT_EQ(director()->getTimeScale(), FightLayer::kLiftedTimeScale);
    f->removeEnemy(last);
    uint64_t wonAt = 0, shownAt = 0;
    for (int i = 0; i < 60 * 60 && !shownAt; ++i) {
        director()->step(1);
        if (!wonAt && f->isBattleWon()) wonAt = director()->getTotalFrames();
        if (findInScene<GameWinLayer>()) shownAt = director()->getTotalFrames();
    }
    ASSERT_GT(wonAt, 0u);
    ASSERT_GT(shownAt, 0u) << "the win screen came within a minute";
    // The same 180 frames as with the finger down: the lifted time scale must not stretch the wait
    // for the win screen.
    EXPECT_NEAR(double(shownAt - wonAt), 180.0, 3.0);
}

TEST_F(ScenarioTest, WithTheFingerLiftedTheReviveOfferFollowsTheExplosion) {
    passTutorial();
    // Gives the player something to pay with, so that a lack of diamonds cannot be the reason for
    // a missing offer.
    UserDataManager::getInstance()->addDiamond(100);
    FightLayer* f = startBattle(3, 1);
    ASSERT_NE(f, nullptr);
    director()->getEventDispatcher()->dispatchTouchBegan(1, Vec2(360, 300));
    director()->step(5);
    director()->getEventDispatcher()->dispatchTouchEnded(1, Vec2(360, 300));
    ASSERT_FLOAT_EQ(director()->getTimeScale(), FightLayer::kLiftedTimeScale);
    // The hit kills the car first, and roleDie then starts what follows a death.
    f->getRole()->beHit(9999999, true);
    f->roleDie();
    int frames = 0;
    bool offered = false;
    for (; frames < 60 * 60 && !offered; ++frames) {
        director()->step(1);
        // The offer is a child of the battle and not of the scene, so findInScene would miss it.
        for (Node* c : f->getChildren()) offered |= dynamic_cast<RelifeLayer*>(c) != nullptr;
    }
    ASSERT_TRUE(offered);
    // 8 / 24 is a third of a second, or 20 frames at 60 a second; five more are allowed. At the
    // lifted time scale the explosion must not take longer than this.
    EXPECT_LE(frames, 25) << "8 explosion frames at 1/24 s";
}

TEST_F(ScenarioTest, ANewPlayerIsOfferedAFreeReviveEvenWithoutDiamonds) {
    UserDataManager* user = UserDataManager::getInstance();
    // Takes away exactly what the profile holds, so the player has no diamonds whatever a new
    // profile starts with.
    user->addDiamond(-user->getDiamond());
    FightLayer* f = startBattle(6, 1);
    ASSERT_NE(f, nullptr);
    // passTutorial is left out here, so the tutorial script is loaded although level 6 was asked
    // for.
    EXPECT_EQ(f->getSpawner()->getScriptName(), "data/levelData_0.csv") << "the tutorial script";
    director()->getEventDispatcher()->dispatchTouchBegan(1, Vec2(360, 300));
    director()->step(5);
    f->getRole()->beHit(9999999, true);
    f->roleDie();
    RelifeLayer* offer = nullptr;
    for (int i = 0; i < 600 && !offer; ++i) {
        director()->step(1);
        for (Node* c : f->getChildren())
            if (auto* o = dynamic_cast<RelifeLayer*>(c)) offer = o;
    }
    ASSERT_NE(offer, nullptr);
    // The price has to be 0 both in the record the battle uses and on the label the player reads.
    EXPECT_EQ(g_GameInfo.relifePrice, 0);
    ASSERT_NE(offer->getPriceLabel(), nullptr);
    EXPECT_EQ(offer->getPriceLabel()->getString(), "0");
    // Calls the button's handler as the end of a tap. The revive takes effect within the call, so
    // the car can be checked without another frame.
    offer->clickConfirmBtn(offer->getConfirmButton(), ui::TouchEventType::Ended);
    EXPECT_FALSE(f->getRole()->isDie()) << "revived";
    EXPECT_TRUE(f->isTouchControl());
}

TEST_F(ScenarioTest, AChallengeRunEndsAtItsResultWhateverTheDiamonds) {
    passTutorial();
    UserDataManager* user = UserDataManager::getInstance();
    // With 5000 diamonds in hand, a missing offer comes from the challenge mode and not from an
    // empty purse.
    user->addDiamond(5000);
    FightLayer* f = startBattle(9, 2);
    ASSERT_NE(f, nullptr);
    director()->getEventDispatcher()->dispatchTouchBegan(1, Vec2(360, 300));
    director()->step(30);
    f->getRole()->beHit(9999999, true);
    f->roleDie();
    ChallengeResultLayer* result = nullptr;
    bool offered = false;
    for (int i = 0; i < 600 && !result; ++i) {
        director()->step(1);
        // Checked on each frame up to the result, because an offer that came and went would not be
        // seen at the end.
        for (Node* c : f->getChildren()) offered |= dynamic_cast<RelifeLayer*>(c) != nullptr;
        result = findInScene<ChallengeResultLayer>();
    }
    EXPECT_FALSE(offered);
    ASSERT_NE(result, nullptr);
}

TEST_F(ScenarioTest, ADamagedScriptStopsTheBattleAndLeadsBackToTheMenu) {
    passTutorial();
    // The row has 5 fields while the heading has 11, which is enough to have the script refused.
    writeAsset("data/levelData_5.csv", csv({"d,l,50|60|85,l,l,l,l,hp,s,drop,road", "1,3001,0,0,0"}));
    FightLayer* f = startBattle(5, 1);
    ASSERT_NE(f, nullptr);
    // The error screen has to be up by the time startBattle returns, without a further frame.
    ScriptErrorLayer* screen = findInScene<ScriptErrorLayer>();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(logMentions("data/levelData_5.csv: row 1 has 5 fields"));
    // Every touch lands on the screen, never on the battle.
    director()->getEventDispatcher()->dispatchTouchBegan(1, Vec2(360, 300));
    director()->getEventDispatcher()->dispatchTouchEnded(1, Vec2(360, 300));
    director()->step(60);
    // A touch that reached the battle would have started it, so a second later the flag shows that
    // the screen kept both touches to itself.
    EXPECT_FALSE(g_GameInfo.isStarted);
    EXPECT_FALSE(f->isBattleWon());
    screen->backToMenu();
    // The change of scene takes place in the next frame, and the battle layer has to go with the
    // old scene.
    director()->step(1);
    EXPECT_EQ(FightLayer::hasInstance(), false);
}
