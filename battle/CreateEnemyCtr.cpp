/*
 * Plays a level script: its rows are held as parallel lists, and as the road travelled reaches a
 * row's distance, the row's lane codes are turned into enemies, bosses, obstacles and decorations.
 * Construction loads the script before a battle is known, so a loading error is kept and shown
 * once the battle layer is set. After that, repeated creatEnemy() calls play the rows in order,
 * with m_rowIndex marking the next one. A broken script spawns nothing and never counts as
 * finished. changeEndlessData() swaps in another level's script and starts its distances from
 * zero.
 */
#include "battle/CreateEnemyCtr.h"

#include "common/GameInfo.h"
#include "common/Notifications.h"
#include "battle/FightLayer.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Random.h"
#include "gamedata/CSVParser.h"
#include "gamedata/LevelScript.h"
#include "gamedata/UserDataManager.h"
#include "hostiles/HostileFactory.h"
#include "ui/ScriptErrorLayer.h"

#include <cstdio>

#include "hostiles/Boss.h"
#include "hostiles/BossFactory.h"
#include "hostiles/LittleBoss.h"

using namespace eng;

CreateEnemyCtr::CreateEnemyCtr() { initEnemyInfo(); }

CreateEnemyCtr::~CreateEnemyCtr() = default;

// The constructor has already loaded a script while m_fightLayer was null, so an error found then
// can first be shown here.
void CreateEnemyCtr::setFightLayer(FightLayer* layer) {
    m_fightLayer = layer;
    if (m_broken) showBrokenScript();
}

std::string CreateEnemyCtr::scriptPath(int level) {
    // 48 bytes are enough: the fixed text takes 19 characters, the longest int 11 and the
    // terminator 1, 31 in all.
    char buf[48];
    std::snprintf(buf, sizeof buf, "data/levelData_%d.csv", level);
    return buf;
}

// A challenge is never the tutorial: started directly on a fresh profile it still plays the
// real level scripts (the tutorial script has no end to chain from).
bool CreateEnemyCtr::newPlayer() const {
    return g_GameInfo.gameMode != 2 && UserDataManager::getInstance()->getSimpleComLv() == 0;
}

void CreateEnemyCtr::initEnemyInfo() {
    // Until the first level is won on difficulty 1 the tutorial script plays, whatever level
    // the menu chose.
    const int level = newPlayer() ? 0 : g_GameInfo.curLevel;
    const std::string path = scriptPath(level);
    std::string text;
    CSVParser::Csv::Load(path, text);
    LevelScript script;
    script.parse(text, UserDataManager::getInstance()->getGameCurHard(), path);
    takeScript(script, path);
}

bool CreateEnemyCtr::loadScript(const CSVParser::Csv& csv, int difficulty, const std::string& name) {
    LevelScript script;
    script.read(csv, difficulty, name);
    return takeScript(script, name);
}

// Returns false with the lists empty when the script has an error. The old rows and the error
// state are cleared first, so a good script can replace a broken one; the rating rates change only
// on success.
bool CreateEnemyCtr::takeScript(const LevelScript& script, const std::string& name) {
    clearScript();
    m_broken = false;
    m_brokenShown = false;
    m_error.clear();
    m_scriptName = name;
    if (!script.error().empty()) {
        markBroken(script.error());
        return false;
    }
    g_GameInfo.ratingRate1 = script.ratingRates()[0];
    g_GameInfo.ratingRate2 = script.ratingRates()[1];
    g_GameInfo.ratingRate3 = script.ratingRates()[2];

    const size_t rows = script.rows().size();
    m_distances.reserve(rows);
    m_lanes.reserve(rows);
    // Every list gets one entry per row, so a single index reads the whole row. A new column must
    // be filled here and emptied in clearScript() too.
    for (const LevelScriptRow& row : script.rows()) {
        m_distances.push_back(row.distance);
        m_lanes.emplace_back(row.lanes.begin(), row.lanes.end());
        m_extraHps.push_back(row.extraHp);
        m_enemySpeeds.push_back(row.enemySpeed);
        m_drops.push_back(row.drop);
        m_roadSpeeds.push_back(row.roadSpeed);
    }
    return true;
}

void CreateEnemyCtr::clearScript() {
    m_rowIndex = 0;
    m_lanes.clear();
    m_distances.clear();
    m_extraHps.clear();
    m_enemySpeeds.clear();
    m_drops.clear();
    m_roadSpeeds.clear();
}

void CreateEnemyCtr::markBroken(const std::string& why) {
    m_broken = true;
    m_error = why;
    logError(why + "; the battle cannot start");
    // Without a battle yet, the message waits in m_error until setFightLayer() shows it.
    if (m_fightLayer) showBrokenScript();
}

void CreateEnemyCtr::showBrokenScript() {
    if (m_brokenShown) return;
    m_brokenShown = true;
    // The battle scene pushes it above everything: it swallows every touch, so the battle
    // never starts, and its button leads back to the menu.
    ScriptErrorLayer* layer = ScriptErrorLayer::create(m_error);
    if (layer) NotificationCenter::getInstance()->postNotification(note::popLayer, layer);
}

// A broken script has no rows, so 0 >= 0 would report it as finished without the m_broken test.
bool CreateEnemyCtr::isCreateOver() const {
    return !m_broken && static_cast<size_t>(m_rowIndex) >= m_distances.size();
}

// Progress in percent counted by rows played, not by road: 5 of 20 rows give 25. With no rows the
// division is skipped, giving 0 for a broken script and 100 for an empty one.
float CreateEnemyCtr::getTotalDis() const {
    if (m_distances.empty()) return m_broken ? 0.f : 100.f;
    return static_cast<float>(m_rowIndex) * 100.f / static_cast<float>(m_distances.size());
}

// The ranges leave gaps: 0, 1000, 4000 and 7000 to 10000, for example, give None and the lane
// stays empty.
CreateEnemyCtr::LaneKind CreateEnemyCtr::laneKind(int v) {
    if (v >= 1001 && v <= 3999) return LaneKind::Enemy;
    if (v >= 4001 && v <= 4999) return LaneKind::LittleBoss;
    if (v >= 5001 && v <= 5999) return LaneKind::Boss;
    if (v >= 6001 && v <= 6999) return LaneKind::Obstacle;
    if (v >= 10001 && v <= 19999) return LaneKind::Decorate;
    if (v >= 20000) return LaneKind::Decorate;
    return LaneKind::None;
}

// Picks one of the row's enemy lanes at random, or -1 when there is no drop or no enemy. With
// 1001, 6001 and 2002 in lanes 0 to 2, the obstacle is passed over and the choice is between 0 and
// 2.
int CreateEnemyCtr::getChangeDropIdEnemyIndex(const std::vector<int>& laneValues, int dropId) {
    if (dropId == 0) return -1;
    int lanes[kLaneCount];
    int n = 0;
    for (size_t k = 0; k < laneValues.size() && k < static_cast<size_t>(kLaneCount); ++k)
        if (laneKind(laneValues[k]) == LaneKind::Enemy) lanes[n++] = static_cast<int>(k);
    if (n == 0) return -1;
    return lanes[Random::randomInt(0, n - 1)];
}

float CreateEnemyCtr::challengeSpeed(int totalMoveDis) {
    // The integer division makes speed rise in steps of 10 per 1000 travelled: 2500 / 1000 is 2,
    // giving 1020.
    const float speed = (static_cast<float>(totalMoveDis / 1000) * 0.01f + 1.f) * 1000.f;
    return speed > kChallengeMaxSpeed ? kChallengeMaxSpeed : speed;
}

// A challenge ignores the row's own speed. Elsewhere 5 orders 500, and 0 leaves the current speed
// alone.
void CreateEnemyCtr::setRoadSpeed(int rowSpeed) {
    if (g_GameInfo.gameMode == 2) {
        g_GameInfo.orderSpeed(challengeSpeed(g_GameInfo.totalMoveDis));
    } else if (rowSpeed != 0) {
        g_GameInfo.orderSpeed(100.f * static_cast<float>(rowSpeed));
    }
}

void CreateEnemyCtr::creatEnemy() {
    if (m_broken || isCreateOver()) return;
    const size_t i = static_cast<size_t>(m_rowIndex);
    // A row at distance 12 waits for moveDis 1200. One call plays at most one row, and a waiting
    // row holds back those after it, even ones with smaller distances.
    if (static_cast<float>(g_GameInfo.moveDis) < m_distances[i] * 100.f) return;

    // Copied: a create call may end the battle and with it this spawner's lists.
    const std::vector<int> lanes = m_lanes[i];
    const int drop = m_drops[i];
    const int speed = m_enemySpeeds[i];
    const int extraHp = m_extraHps[i];
    const int roadSpeed = m_roadSpeeds[i];
    // Drawn once for the whole row, so its enemies are all given the same drop lane to set against
    // their own.
    const int dropLane = getChangeDropIdEnemyIndex(lanes, drop);
    for (int k = 0; k < kLaneCount; ++k) {
        const int v = lanes[static_cast<size_t>(k)];
        switch (laneKind(v)) {
        case LaneKind::Enemy: createEnemy(v, k, dropLane, drop, speed, extraHp); break;
        case LaneKind::LittleBoss: createLittleBoss(v); break;
        case LaneKind::Boss: createBoss(v); break;
        case LaneKind::Obstacle: createObstacle(v, k); break;
        case LaneKind::Decorate: createDecorate(v); break;
        case LaneKind::None: break;
        }
    }
    setRoadSpeed(roadSpeed);
    ++m_rowIndex;
}

void CreateEnemyCtr::createEnemy(int id, int lane, int dropLane, int dropId, int speed, int extraHp) {
    if (m_fightLayer) HostileFactory::createEnemy(m_fightLayer, id, lane, dropLane, dropId, speed, extraHp);
}

void CreateEnemyCtr::createLittleBoss(int id) {
    if (!m_fightLayer) return;
    if (LittleBoss* boss = BossFactory::createLittleBoss(id, m_fightLayer)) {
        boss->setPosition(kBossX, kBossSpawnY);
        m_fightLayer->addLittleBoss(boss);
        // A new player first meets a boss through the tutorial, which starts its approach.
        if (newPlayer()) m_fightLayer->showBossGuide();
        else boss->move();
        return;
    }
    // The id is part of the key, so different unknown ids are kept apart.
    logOnce("littleboss:" + std::to_string(id),
            "level script names little boss " + std::to_string(id) + ", which the game does not know; the lane stays empty");
}

void CreateEnemyCtr::createBoss(int id) {
    if (!m_fightLayer) return;
    if (Boss* boss = BossFactory::createBoss(id, m_fightLayer)) {
        boss->setPosition(kBossX, kBossSpawnY);
        m_fightLayer->addBoss(boss);
        if (newPlayer()) m_fightLayer->showBossGuide();
        else boss->move();
        return;
    }
    logOnce("boss:" + std::to_string(id),
            "level script names boss " + std::to_string(id) + ", which the game does not know; the lane stays empty");
}

void CreateEnemyCtr::createObstacle(int id, int lane) {
    if (m_fightLayer) HostileFactory::createObstacle(m_fightLayer, id, lane);
}

void CreateEnemyCtr::createDecorate(int v) {
    if (m_fightLayer) HostileFactory::createDecorate(m_fightLayer, v);
}

void CreateEnemyCtr::createReallyDecorate(int t, int side) {
    if (m_fightLayer) HostileFactory::createReallyDecorate(m_fightLayer, t, side);
}

// Leaves out the current level so that a script never directly follows itself. The range must hold
// at least one other level, or there is nothing to index.
int CreateEnemyCtr::getEndlessRandomLv() const {
    std::vector<int> candidates;
    candidates.reserve(kLastLevel);
    for (int lv = kFirstLevel; lv <= kLastLevel; ++lv)
        if (lv != g_GameInfo.curLevel) candidates.push_back(lv);
    return candidates[static_cast<size_t>(Random::randomInt(0, static_cast<int>(candidates.size()) - 1))];
}

void CreateEnemyCtr::changeEndlessData() {
    clearScript();
    // Must be set before initEnemyInfo(), which builds the script's path from it.
    g_GameInfo.curLevel = getEndlessRandomLv();
    initEnemyInfo();
    // totalMoveDis carries on, so the challenge road keeps speeding up across scripts.
    g_GameInfo.moveDis = 0;
}
