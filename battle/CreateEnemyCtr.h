#pragma once
// The level script and its spawner. A script is "data/levelData_%d.csv": a header whose third
// field holds the rating thresholds in percent ("60|80|95"), then one spawn row per wave:
// trigger distance (x100 points of road), six lane values, extra hit points (times the
// difficulty), the enemies' own speed, a special drop and a road speed (x100 points/s).
//
// The battle layer calls creatEnemy() once per frame from the first touch on; at most one row
// fires per frame, so rows of equal distance fire on consecutive frames. In challenge mode the
// battle chains random scripts with changeEndlessData().
//
// Reading and checking the file is LevelScript's (gamedata). A damaged script (missing, a CSV
// syntax error, a header of fewer than three fields, no spawn row, a spawn row of fewer than
// eleven fields) is never played: the spawner logs what is wrong, puts up a screen that leads
// back to the menu, and neither fires rows nor reports the script as over (which would
// otherwise hand the player a win for an empty level).
#include "engine/Types.h"

#include <string>
#include <vector>

namespace CSVParser { class Csv; }
class FightLayer;
class LevelScript;

class CreateEnemyCtr {
public:
    static constexpr int kLaneCount = 6;
    static constexpr float kBossSpawnY = 1480.f;
    static constexpr float kBossX = 360.f;
    static constexpr int kFirstLevel = 1;
    static constexpr int kLastLevel = 25;
    /// Challenge road: 1000 points/s, +10 for every 1000 points of the run, at most 1800.
    static constexpr float kChallengeMaxSpeed = 1800.f;

    enum class LaneKind { None, Enemy, LittleBoss, Boss, Obstacle, Decorate };

    /// Reads the script of the current level at once.
    CreateEnemyCtr();
    virtual ~CreateEnemyCtr();
    CreateEnemyCtr(const CreateEnemyCtr&) = delete;
    CreateEnemyCtr& operator=(const CreateEnemyCtr&) = delete;

    void setFightLayer(FightLayer* layer);
    FightLayer* getFightLayer() const { return m_fightLayer; }

    /// Reads the tutorial script for a player who has completed no level on difficulty 1,
    /// else the script of g_GameInfo.curLevel; sets the rating thresholds.
    void initEnemyInfo();
    /// Replaces the script with `csv` (already parsed) at difficulty `difficulty`. `name`
    /// names the script in messages. False (and the script marked broken) when malformed.
    bool loadScript(const CSVParser::Csv& csv, int difficulty, const std::string& name);

    /// One spawner step: fires the next row if the road has reached it.
    void creatEnemy();
    /// Every row has fired. A broken script is never over.
    bool isCreateOver() const;
    /// Percent of the rows fired.
    float getTotalDis() const;

    // What one row places. Virtual so that a test can watch the spawner's decisions
    // without building battle objects.
    virtual void createEnemy(int id, int lane, int dropLane, int dropId, int speed, int extraHp);
    virtual void createLittleBoss(int id);
    virtual void createBoss(int id);
    virtual void createObstacle(int id, int lane);
    /// A roadside decoration (10001..19999 left, 20000 and more right) and, for the first
    /// four kinds, its overhead partner.
    virtual void createDecorate(int value);
    virtual void createReallyDecorate(int type, int side);

    /// A uniform random level of 1..25 other than the current one.
    int getEndlessRandomLv() const;
    /// Challenge: the next stretch of the run, on a random other level's script.
    void changeEndlessData();
    /// The lane whose enemy gets the special drop, or -1 (no drop, or no enemy in the row).
    static int getChangeDropIdEnemyIndex(const std::vector<int>& laneValues, int dropId);

    static LaneKind laneKind(int value);
    static std::string scriptPath(int level);
    /// The challenge road speed after `totalMoveDis` points of the run.
    static float challengeSpeed(int totalMoveDis);

    // ---- state (HUD, tests, tools) ----
    bool isScriptBroken() const { return m_broken; }
    const std::string& getScriptError() const { return m_error; }
    const std::string& getScriptName() const { return m_scriptName; }
    int getRowIndex() const { return m_rowIndex; }
    size_t getRowCount() const { return m_distances.size(); }
    const std::vector<std::vector<int>>& getLaneLists() const { return m_lanes; }
    const std::vector<float>& getDistances() const { return m_distances; }
    const std::vector<int>& getExtraHps() const { return m_extraHps; }
    const std::vector<int>& getEnemySpeeds() const { return m_enemySpeeds; }
    const std::vector<int>& getSpecialDrops() const { return m_drops; }
    const std::vector<int>& getRoadSpeeds() const { return m_roadSpeeds; }

private:
    /// Takes a read script (or its refusal) as the one to play.
    bool takeScript(const LevelScript& script, const std::string& name);
    void clearScript();
    void markBroken(const std::string& why);
    void showBrokenScript();
    void setRoadSpeed(int rowSpeed);
    bool newPlayer() const;

    int m_rowIndex = 0;
    std::vector<std::vector<int>> m_lanes;
    std::vector<float> m_distances;
    std::vector<int> m_extraHps;
    std::vector<int> m_enemySpeeds;
    std::vector<int> m_drops;
    std::vector<int> m_roadSpeeds;
    FightLayer* m_fightLayer = nullptr;

    bool m_broken = false;
    bool m_brokenShown = false;
    std::string m_error;
    std::string m_scriptName;
};
