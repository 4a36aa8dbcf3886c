/*
 * Plays one simulated player through the game with nothing drawn, and hands a BattleRecord to the
 * caller's sink after each battle. run starts the engine, then repeats: find the next level, spend
 * the player's money, let playBattle fight it with a bot, and sometimes let probe try a fight on a
 * copy of the save. The game's singletons and g_GameInfo are shared by all of these, so
 * startEngine comes first and battles run one at a time.
 */
#include "Campaign.h"

#include "Spender.h"

#include "NullRenderDevice.h"
#include "SdlPlatform.h"
#include "app/FightScene.h"
#include "app/GameReset.h"
#include "app/HomeScene.h"
#include "battle/CreateEnemyCtr.h"
#include "battle/FightLayer.h"
#include "battle/HumanlikeBot.h"
#include "common/GameInfo.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Random.h"
#include "engine/RenderDevice.h"
#include "engine/Scene.h"
#include "engine/TextureCache.h"
#include "gamedata/AchieveDataManager.h"
#include "gamedata/TecDataManager.h"
#include "gamedata/UserDataManager.h"
#include "hostiles/Enemy.h"
#include "hostiles/Obstacle.h"
#include "player/RoleCar.h"
#include "ui/GameResultLayer.h"
#include "ui/GameWinLayer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <utility>

using namespace eng;

namespace {

constexpr int kArmour = 2010;
// Frames a battle scene may take to load and show its result once the battle is over.
constexpr int kSlackFrames = 60 * 30;
const char* const kSaveFiles[] = {"userData.dat", "tecData.dat", "achData.dat"};

// Built on first use and kept until the program ends, so it outlives a Campaign and can serve the
// next one.
NullRenderDevice& device() {
    static NullRenderDevice d;
    return d;
}

// The SplitMix64 generator: the state moves on by a fixed step and the result is a scrambled copy
// of it, so even neighbouring seeds give unrelated numbers.
uint64_t splitmix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

/// The result screen a battle scene shows, if any.
GameResultLayer* resultLayerOf(Node* n) {
    // Searches depth first, testing a child before its own children; subclasses of GameResultLayer
    // match too.
    for (Node* c : n->getChildren()) {
        if (auto* r = dynamic_cast<GameResultLayer*>(c)) return r;
        if (GameResultLayer* r = resultLayerOf(c)) return r;
    }
    return nullptr;
}

/// Completed level on difficulty `d`, read the way the map reads it (through the current
/// difficulty), leaving the current difficulty as it was.
int completedOn(int d) {
    UserDataManager* user = UserDataManager::getInstance();
    const int keep = user->getGameCurHard();
    user->setGameCurHard(d);
    const int c = user->getCurHardCompleteLevel();
    user->setGameCurHard(keep);
    return c;
}

// Call it after the writable path has changed, as probe does both times, so that the managers go
// over to the profile in the new folder.
void reloadProfile() {
    UserDataManager::getInstance()->reload();
    TecDataManager::getInstance()->reload();
    AchieveDataManager::getInstance()->reload();
}

/// What the wrecked car is touching (see BattleRecord::killer).
std::string killerOf(FightLayer* battle) {
    RoleCar* car = battle->getRole();
    const Rect box = car->getRoleCarRect();
    // Grown by 4 on each side, so that something just short of contact still counts: a box 60 wide
    // is tested as 68.
    const Rect near(box.origin.x - 4, box.origin.y - 4, box.size.width + 8, box.size.height + 8);
    for (Obstacle* o : battle->getObstacles()) {
        if (o->getObstacleRect().intersectsRect(near)) return "obstacle";
    }
    std::vector<Sighting> seen;
    HumanlikeBot::look(battle, seen);
    const float carX = box.getMidX();
    for (const Sighting& s : seen) {
        const bool onLine = std::abs(s.lineX - carX) < box.size.width / 2 + s.lineWidth / 2;
        if (s.kind == Sighting::Kind::Beam && s.firing && onLine) return "beam";
        if (s.kind == Sighting::Kind::Flame && onLine) return "flame";
        if (s.kind == Sighting::Kind::Disc && s.box.intersectsRect(near)) return "disc";
    }
    for (Enemy* e : battle->getEnemies())
        if (e->getEnemyRect().intersectsRect(near))
            return e->getEnemySkinId() == FightLayer::kMissileSkinId ? "missile" : "ram";
    // Bullets are not tested for: this is the answer when nothing above matches. The order of the
    // tests settles the cases where several things touch the car.
    return "bullet";
}

} // namespace

// Formats one line of key=value pairs; snprintf cuts a longer text at 447 characters.
std::string describeBattle(const BattleRecord& r) {
    char buf[448];
    std::snprintf(buf, sizeof buf,
                  "battle: player=%d n=%d kind=%s level=%d difficulty=%d car=%d gear=%d result=%s score=%d max=%d "
                  "rating=%d coins=%d diamonds=%d revives=%d seconds=%.2f seed=%u killer=%s",
                  r.player, r.battle, r.kind.c_str(), r.level, r.difficulty, r.car, r.gear(), r.result.c_str(), r.score,
                  r.maxScore, r.rating, r.coins, r.diamonds, r.revives, r.seconds, r.seed, r.killer.c_str());
    return buf;
}

// The seed state is computed from m_setup, because the parameter has been moved from; m_setup must
// therefore be declared before m_seedState in the class. Mixing in the player number gives players
// with the same seed different streams.
Campaign::Campaign(CampaignSetup setup)
    : m_setup(std::move(setup)), m_seedState(uint64_t(m_setup.seed) * 0x100000001B3ull ^ uint64_t(m_setup.player)) {}

Campaign::~Campaign() {
    // The singletons go while the device is still current, so anything they release through it
    // still finds one.
    releaseAllSingletons();
    setCurrentDevice(nullptr);
}

// Keeps the low 32 bits. Battles and probes draw from this one stream, so switching probes on or
// changing their stride also changes the seeds of the battles that follow.
uint32_t Campaign::nextSeed() { return uint32_t(splitmix(m_seedState)); }

void Campaign::startEngine() {
    setCurrentDevice(&device());
    FileUtils* files = FileUtils::getInstance();
    files->setSearchPaths({m_setup.assets});
    files->setWritablePath(m_setup.saveDir + "/");
    resetAllSingletons(m_setup.seed);
    // Pictures are decoded (the beams' reach and the sheets' frames are their sizes) but drawn
    // nowhere; loads finish on fixed frames, so a seed replays a battle.
    TextureCache* textures = TextureCache::getInstance();
    textures->setThreaded(false);
    textures->setImageDecoder(decodeImageSdl);
    textures->setDeterministic(true);
    Director* d = Director::getInstance();
    // playBattle divides its frame count by 60 to get seconds, and kSlackFrames is counted in the
    // same frames, so a new rate has to be carried through to both.
    d->setAnimationInterval(1.0f / 60.0f);
    d->setDesignResolution(720, 1280);
    HomeScene::preloadShared();
    // An empty scene gives playBattle a running scene to replace.
    d->runWithScene(Scene::create());
    d->step(1);
}

// Runs one fight frame by frame until the result screen has paid, the enemy script breaks or the
// frames run out, then collects the record. The battle number, the spending and the next price are
// left for the caller to fill in.
BattleRecord Campaign::playBattle(int level, int difficulty, uint32_t seed) {
    UserDataManager* user = UserDataManager::getInstance();
    TecDataManager* tec = TecDataManager::getInstance();
    user->setGameCurHard(difficulty);
    BattleRecord r;
    r.player = m_setup.player;
    r.seed = seed;
    // Kind, car and tech levels are read before the fight, so the record shows what the player
    // went in with.
    r.kind = user->getSimpleComLv() == 0 ? "tutorial" : "story";
    r.level = level;
    r.difficulty = difficulty;
    r.car = user->getFightCardId();
    for (int i = 0; i < kReportTechs; ++i) r.tech[size_t(i)] = tec->getTecLv(TecDataManager::kFirstId + i);

    g_GameInfo.curLevel = level;
    g_GameInfo.gameMode = 1;
    // Seeded before the scene is created, so that random draws made while building it repeat too.
    // The bot gets its own value derived from the same seed, and one seed thus fixes both sides.
    Random::seed(seed);
    HumanlikeBot bot(seed ^ 0x5BD1E995u);
    Director* d = Director::getInstance();
    Scene* scene = FightScene::create();
    d->replaceScene(scene);

    FightLayer* battle = nullptr;
    GameResultLayer* result = nullptr;
    int played = 0;
    // Stands unless the loop below finds another outcome.
    r.result = "timeout";
    bool wrecked = false;
    // There are two limits: played counts only fighting frames, while frame also counts loading
    // and the result screen. With a cap of 3600 the loop makes at most 5400 steps.
    for (int frame = 0; frame < m_setup.frameCap + kSlackFrames && played < m_setup.frameCap; ++frame) {
        d->step(1);
        if (battle) {
            RoleCar* car = battle->getRole();
            // Keeps the lowest health seen as a whole percentage, rounded down: 37 of 150 gives
            // 24. Nothing is sampled before the battle has started or while the maximum is zero.
            if (g_GameInfo.isStarted && car->getMaxHp() > 0)
                r.hpLow = std::min(r.hpLow, std::clamp(int(car->getHp() / car->getMaxHp() * 100.f), 0, 100));
            const bool dead = car->isDie();
            // Looks only on the frame the car goes from alive to dead, and before the bot acts on
            // it. After a revive wrecked is false again, so a later wreck replaces the killer.
            if (dead && !wrecked) r.killer = killerOf(battle);
            wrecked = dead;
        }
        bot.step();
        // The battle layer of this scene, not the one of the scene it replaced.
        if (!battle && FightLayer::hasInstance() && FightLayer::getInstance()->getParent() == scene)
            battle = FightLayer::getInstance();
        if (!battle) continue;
        if (CreateEnemyCtr* spawner = battle->getSpawner(); spawner && spawner->isScriptBroken()) {
            r.result = "broken";
            break;
        }
        if (g_GameInfo.isStarted && !battle->isBattleOver()) ++played;
        if (!battle->isBattleOver()) continue;
        if (!result) result = resultLayerOf(scene);
        // The end of the battle is not enough: stepping goes on until the screen has paid, so that
        // the coins and diamonds read below include the reward.
        if (result && result->isPaid()) {
            r.result = battle->isBattleWon() ? "won" : "lost";
            break;
        }
    }
    bot.release();
    r.score = g_GameInfo.score;
    r.maxScore = g_GameInfo.maxScore;
    r.kills = g_GameInfo.killNum;
    r.seconds = played / 60.0;
    r.revives = bot.getReviveCount();
    r.declined = bot.getDeclinedRevives();
    // battle is still null if the scene never got as far as its layer.
    if (battle) r.progress = std::clamp(battle->getFightPer(), 0, 100);
    // Only a result screen pays: a battle cut short by the cap earned nothing.
    if (r.result == "won" || r.result == "lost") {
        r.coins = g_GameInfo.moneyNum;
        r.diamonds = g_GameInfo.diamondNum;
    }
    // The cast gives null for a missing or a losing screen, so the rating then keeps its default.
    if (auto* win = dynamic_cast<GameWinLayer*>(result); win && r.result == "won") r.rating = win->getRating();
    r.coinsHeld = user->getMoney();
    r.diamondsHeld = user->getDiamond();
    return r;
}

// Plays a what-if battle without touching the campaign's own save: the save files are copied to a
// scratch folder, the game is pointed there for one fight, and then everything is switched back.
// The record carries the number of the campaign battle it follows.
void Campaign::probe(int level, int difficulty, uint32_t seed, int battle,
                     const std::function<void(const BattleRecord&)>& sink) {
    namespace fs = std::filesystem;
    const fs::path home = m_setup.saveDir;
    const fs::path copy = home / "probe";
    std::error_code ec;
    fs::remove_all(copy, ec);
    fs::create_directories(copy, ec);
    // Copies what is on disk, not what the managers hold in memory. The error_code overloads keep
    // a missing file from throwing.
    for (const char* f : kSaveFiles) fs::copy_file(home / f, copy / f, fs::copy_options::overwrite_existing, ec);
    FileUtils::getInstance()->setWritablePath(copy.string() + "/");
    reloadProfile();
    // The copy may play any difficulty: its result is thrown away with it.
    UserDataManager::getInstance()->setGameOpenHard(3);
    BattleRecord r = playBattle(level, difficulty, seed);
    r.kind = "probe";
    r.battle = battle;
    // Leave the probe's battle before the profile it paid into goes.
    Director::getInstance()->replaceScene(Scene::create());
    Director::getInstance()->step(2);
    // The path has to be back before the reload, or the managers would take up the probe's profile
    // again.
    FileUtils::getInstance()->setWritablePath(home.string() + "/");
    reloadProfile();
    fs::remove_all(copy, ec);
    // Called last, so the sink runs with the campaign's own profile in place.
    sink(r);
}

// Returns the number of campaign battles, probes not counted. m_finished becomes true only when
// every wanted difficulty is cleared up to the top level; reaching the battle cap or a difficulty
// that is still closed leaves it false.
int Campaign::run(const std::function<void(const BattleRecord&)>& sink) {
    startEngine();
    UserDataManager* user = UserDataManager::getInstance();
    GreedySpender spender;
    const int top = std::clamp(m_setup.levels, 1, kReportLevels);
    const int highest = std::clamp(m_setup.difficulty, 1, kReportDifficulties);
    int battles = 0;
    bool guided = !user->isGuideOver();
    m_finished = false;
    while (battles < m_setup.battleCap) {
        // The next open level: the first difficulty not yet cleared, if it is open.
        int difficulty = 0;
        // Takes the lowest difficulty with levels left. With top 15, 15 levels done on the first
        // and 4 on the second, the next battle is level 5 on difficulty 2.
        for (int k = 1; k <= highest && !difficulty; ++k)
            if (completedOn(k) < top) difficulty = k;
        if (!difficulty) {
            m_finished = true;
            break;
        }
        if (difficulty > user->getGameOpenHard()) break; // opened by winning level 15 (below: never)
        const int level = completedOn(difficulty) + 1;
        const double hit = typicalHit(level, difficulty);
        int spentCoins = 0, spentDiamonds = 0;
        // The tutorial walks a new player from the menu into the first battle, and from its
        // win through one guided upgrade into the second: the garage is free only after that.
        const std::vector<Purchase> bought = guided ? std::vector<Purchase>{} : spender.spend(hit);
        guided = false;
        for (const Purchase& p : bought) {
            // Rewards come in the same list as purchases but are not counted as spending.
            if (p.kind == Purchase::Kind::Reward) continue;
            spentCoins += p.coins;
            spentDiamonds += p.diamonds;
        }
        int nextPrice = 0;
        // Asked after the spending, so this is the price the player could not or did not pay yet.
        spender.nextUpgrade(hit, &nextPrice);

        const bool wasNew = completedOn(difficulty) < level;
        BattleRecord r = playBattle(level, difficulty, nextSeed());
        r.battle = ++battles;
        r.nextUpgradePrice = nextPrice;
        r.spentCoins = spentCoins;
        r.spentDiamonds = spentDiamonds;
        sink(r);
        // After a loss the completed level has not moved, so the next round tries the same level
        // again with a new seed and whatever the player can buy by then.
        if (!r.won() || !wasNew) continue;

        if (r.kind == "tutorial") {
            // The upgrade tutorial presses the armour's upgrade for the player, then ends.
            if (!user->isGuideOver()) {
                ShopRules::upgradeTec(kArmour);
                user->setGuideOver();
                // Makes the next round skip the spender once, since the guided upgrade took its
                // place.
                guided = true;
            }
            if (m_setup.probes) probe(1, 1, nextSeed(), battles, sink);
        } else if (m_setup.probes && difficulty == 1 && m_setup.probeStride > 0 &&
                   (level + m_setup.player) % m_setup.probeStride == 0) {
            // The player number shifts which levels are probed, so several players cover different
            // ones: with stride 5, player 2 probes after levels 3, 8 and 13. Each of the higher
            // difficulties gets its own battle and seed, whether or not the campaign plays it.
            for (int d = 2; d <= kReportDifficulties; ++d) probe(level, d, nextSeed(), battles, sink);
        }
    }
    return battles;
}
