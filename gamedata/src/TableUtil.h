#pragma once
// Shared bits of the table loaders (internal to sk_gamedata).
#include "gamedata/CSVParser.h"

#include "engine/Log.h"

#include <string>
#include <vector>

namespace gamedata_detail {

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
