#pragma once
// Shared bits of the table loaders (internal to sk_gamedata).
#include "gamedata/CSVParser.h"

#include "engine/Log.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace gamedata_detail {

// Ranges the loaders hold columns to: far beyond any shipped value, close enough that the
// sums and products built on them (hit points times difficulty, a level's total score, a
// loop over an animation's frames) stay well inside an int and a frame.
constexpr int kMaxAmount = 1'000'000'000; ///< prices, coin and diamond amounts
constexpr int kMaxStat = 10'000'000;      ///< hit points, attack values
constexpr int kMaxScore = 100'000;        ///< score of one enemy or boss
constexpr int kMaxExtent = 10'000;        ///< sizes, offsets and speeds in points
constexpr int kMaxFrames = 100;           ///< frames of one animation
constexpr int kMaxDropCount = 10'000;     ///< pickups of one drop
constexpr float kMaxSeconds = 3600.f;     ///< cool-downs and intervals
constexpr float kMaxScale = 100.f;        ///< scales and multipliers

/// Field `col` of row `row`. A row too short for the columns a loader reads is a data
/// fault: it is logged with the file and row, and the field reads as empty (0), so one
/// bad row neither aborts the game nor shifts the rows after it.
inline const std::string& field(const CSVParser::Csv& csv, unsigned row, unsigned col, const std::string& file) {
    static const std::string empty;
    try {
        return csv[row][col];
    } catch (const CSVParser::Error& e) {
        eng::logOnce("short:" + file + ":" + std::to_string(row) + ":" + std::to_string(col),
                     file + " row " + std::to_string(row) + " column " + std::to_string(col) + ": " + e.what());
        return empty;
    }
}

inline int intField(const CSVParser::Csv& csv, unsigned row, unsigned col, const std::string& file) {
    return CSVParser::Csv::toInt(field(csv, row, col, file));
}

inline float floatField(const CSVParser::Csv& csv, unsigned row, unsigned col, const std::string& file) {
    return CSVParser::Csv::toFloat(field(csv, row, col, file));
}

/// `v` clamped to lo..hi. A value outside is a data fault: logged once for the file, row and
/// column (with the field's own text), so a typo neither overflows the arithmetic built on
/// it nor passes silently.
inline int clampLogged(int v, int lo, int hi, const std::string& text, const std::string& file, unsigned row,
                       unsigned col) {
    const int c = std::clamp(v, lo, hi);
    if (c != v)
        eng::logOnce("range:" + file + ":" + std::to_string(row) + ":" + std::to_string(col),
                     file + " row " + std::to_string(row) + " column " + std::to_string(col) + ": \"" + text +
                         "\" is outside " + std::to_string(lo) + ".." + std::to_string(hi) + ", set to " +
                         std::to_string(c));
    return c;
}

/// As above for a real number; a value that is not finite counts as outside (NaN takes `lo`).
inline float clampLogged(float v, float lo, float hi, const std::string& text, const std::string& file, unsigned row,
                         unsigned col) {
    const float c = std::isnan(v) ? lo : std::clamp(v, lo, hi);
    if (!(c == v)) {
        char range[96];
        std::snprintf(range, sizeof range, "%g..%g, set to %g", static_cast<double>(lo), static_cast<double>(hi),
                      static_cast<double>(c));
        eng::logOnce("range:" + file + ":" + std::to_string(row) + ":" + std::to_string(col),
                     file + " row " + std::to_string(row) + " column " + std::to_string(col) + ": \"" + text +
                         "\" is outside " + range);
    }
    return c;
}

/// Field `col` as an int within lo..hi (see clampLogged).
inline int intField(const CSVParser::Csv& csv, unsigned row, unsigned col, const std::string& file, int lo, int hi) {
    const std::string& f = field(csv, row, col, file);
    return clampLogged(CSVParser::Csv::toInt(f), lo, hi, f, file, row, col);
}

/// Field `col` as a float within lo..hi (see clampLogged).
inline float floatField(const CSVParser::Csv& csv, unsigned row, unsigned col, const std::string& file, float lo,
                        float hi) {
    const std::string& f = field(csv, row, col, file);
    return clampLogged(CSVParser::Csv::toFloat(f), lo, hi, f, file, row, col);
}

/// `v` saturated to the int range.
inline int saturateInt(long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

/// Position of `id` in a positional table whose first row is `base`: id - base, or -1 when
/// that is negative or beyond an int (an id from a damaged file may be anything).
inline int positionOf(int id, int base) {
    const long long i = static_cast<long long>(id) - base;
    return i < 0 || i > INT_MAX ? -1 : static_cast<int>(i);
}

/// Index of `id` in `ids` (first match), or -1.
inline int findId(const std::vector<int>& ids, int id) {
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == id) return static_cast<int>(i);
    return -1;
}

/// One log line per table and id the game asked for but the table lacks.
inline void reportMissing(const std::string& table, int id) {
    eng::logOnce("noid:" + table + ":" + std::to_string(id), table + ": no entry for id " + std::to_string(id));
}

/// Element `i` of `v`, or `fallback` (reported once) when out of range.
template <class T>
T at(const std::vector<T>& v, int i, const std::string& table, int id, T fallback = T{}) {
    if (i < 0 || static_cast<size_t>(i) >= v.size()) {
        reportMissing(table, id);
        return fallback;
    }
    return v[static_cast<size_t>(i)];
}

} // namespace gamedata_detail
