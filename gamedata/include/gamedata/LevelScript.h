#pragma once
// A level script as read from "data/levelData_%d.csv": a header whose third field holds the
// rating thresholds in percent ("60|80|95"), then one spawn row per wave. Reading checks it
// whole: a damaged script (syntax error, short header or row, no spawn row at all) is
// refused with a message, and every number is held to a range that the battle's arithmetic
// can carry (clamped with one log line per field, like any table).
#include "gamedata/CSVParser.h"

#include <array>
#include <string>
#include <vector>

struct LevelScriptRow {
    float distance = 0;       ///< trigger, in units of 100 points of road
    std::array<int, 6> lanes{}; ///< what each lane places (the spawner decodes the kinds)
    int extraHp = 0;          ///< extra hit points of the row's enemies, difficulty applied
    int enemySpeed = 0;       ///< the enemies' own speed, points per second
    int drop = 0;             ///< special drop item id, 0 for none
    int roadSpeed = 0;        ///< in units of 100 points per second; 0 keeps the speed
};

class LevelScript {
public:
    static constexpr size_t kHeaderFields = 3;
    static constexpr size_t kSpawnFields = 11;
    static constexpr int kLaneCount = 6;
    // Field ranges. Far beyond any playable level, close enough that distance x 100, extra hit
    // points x difficulty and the road's step per frame all stay inside an int.
    static constexpr float kMaxDistance = 1'000'000.f; ///< x100 points: a 1e8-point road
    static constexpr int kMaxExtraHp = 10'000'000;
    static constexpr int kMaxEnemySpeed = 10'000;
    static constexpr int kMaxRoadSpeed = 50;           ///< x100 points per second
    static constexpr int kMaxThreshold = 100;          ///< percent

    /// Reads a script's bytes. Line ends after the last row (a blank line, a lone CR) are not
    /// rows; anything else the reader's dialect refuses makes the script damaged.
    bool parse(const std::string& text, int difficulty, const std::string& name);
    /// Reads an already parsed table (its syntax error, if any, is not consulted).
    bool read(const CSVParser::Csv& csv, int difficulty, const std::string& name);

    /// Empty unless the last read refused the script; then it says why.
    const std::string& error() const { return error_; }
    const std::vector<LevelScriptRow>& rows() const { return rows_; }
    /// The three rating thresholds as fractions (percent / 100).
    const std::array<float, 3>& ratingRates() const { return rates_; }

private:
    bool fail(const std::string& why);

    std::vector<LevelScriptRow> rows_;
    std::array<float, 3> rates_{};
    std::string error_;
};
