/*
 * Turns a level script's CSV into spawn rows and three rates for a given difficulty. parse takes
 * text and hands the table to read, which checks the shape of the whole script before it converts
 * a single row. A malformed shape goes through fail and refuses the script, while a number out of
 * range in a limited column is clamped and logged.
 */
#include "gamedata/LevelScript.h"

#include "TableUtil.h"
#include "gamedata/GameMath.h"

#include <algorithm>

using namespace gamedata_detail;

namespace {
// An empty string counts as blank, because all_of is true for an empty range; so does a row
// without fields in isBlankRow.
bool isBlankText(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t'; });
}
bool isBlankRow(const CSVParser::Row& row) {
    return std::all_of(row.values().begin(), row.values().end(), isBlankText);
}
} // namespace

// Returns false so that callers can write "return fail(...)". Clearing rows_ keeps a refused
// script from leaving spawn rows behind.
bool LevelScript::fail(const std::string& why) {
    rows_.clear();
    error_ = why;
    return false;
}

bool LevelScript::parse(const std::string& text, int difficulty, const std::string& name) {
    // An editor's final newline (or two) after the last row is no blank line in the middle.
    size_t end = text.size();
    while (end > 0 && (text[end - 1] == '\r' || text[end - 1] == '\n')) --end;
    CSVParser::Csv csv;
    csv.ParseText(text.substr(0, end), name);
    if (!csv.getErrorMessage().empty()) return fail("level script " + name + ": " + csv.getErrorMessage());
    return read(csv, difficulty, name);
}

bool LevelScript::read(const CSVParser::Csv& csv, int difficulty, const std::string& name) {
    rows_.clear();
    rates_ = {};
    error_.clear();
    if (csv.getRowCount() == 0) return fail("level script " + name + " is missing or empty");
    // This has to come before the thresholds are taken from csv[0][2].
    if (csv[0].size() < kHeaderFields)
        return fail("level script " + name + ": the header has fewer than " + std::to_string(kHeaderFields) +
                    " fields");

    // Rows of nothing but separators (a spreadsheet's export) after the last wave are not waves.
    size_t last = csv.getRowCount();
    while (last > 1 && isBlankRow(csv[static_cast<unsigned>(last - 1)])) --last;
    if (last < csv.getRowCount())
        eng::logWarn("level script " + name + ": " + std::to_string(csv.getRowCount() - last) +
                     " empty rows at the end ignored");
    // The loop above stops at the header, so last is 1 here when no spawn row remains.
    if (last < 2) {
        // Only a header plays an empty level that counts as won: refuse it. A file whose line
        // ends are LF alone reads as one long header, so say so when that is the likely cause.
        bool lfOnly = false;
        for (const std::string& f : csv[0].values()) lfOnly = lfOnly || f.find('\n') != std::string::npos;
        return fail("level script " + name + " has no spawn row" +
                    (lfOnly ? " (its line ends are LF alone; the tables need CR LF)" : ""));
    }
    // Row numbers in the messages count the header as row 0. Blank rows between waves are not
    // skipped and must have the full field count too.
    for (unsigned r = 1; r < last; ++r)
        if (csv[r].size() < kSpawnFields)
            return fail("level script " + name + ": row " + std::to_string(r) + " has " +
                        std::to_string(csv[r].size()) + " fields, a spawn row needs " + std::to_string(kSpawnFields));

    const std::string& thresholds = csv[0][2];
    int pct[3] = {0, 0, 0};
    GameMath::splitStrToNum(thresholds, '|', 3, &pct[0], &pct[1], &pct[2]);
    // Percentages become fractions, so 75 is stored as 0.75. The trailing 0 and 2 are the row and
    // column named in the log.
    for (size_t i = 0; i < 3; ++i)
        rates_[i] = static_cast<float>(clampLogged(pct[i], 0, kMaxThreshold, thresholds, name, 0, 2)) / 100.f;

    // The difficulty multiplies extra hit points, with anything outside 1..3 pulled to the nearer
    // end: 200 extra at difficulty 5 gives 600. The long long makes the product 64 bits wide, so
    // saturateInt sees the true value.
    const long long hard = std::clamp(difficulty, 1, 3);
    rows_.reserve(last - 1);
    for (unsigned r = 1; r < last; ++r) {
        const CSVParser::Row& row = csv[r];
        LevelScriptRow s;
        s.distance = clampLogged(CSVParser::Csv::toFloat(row[0]), 0.f, kMaxDistance, row[0], name, r, 0);
        // Lane values, like the drop below, are taken as written, without a range check.
        for (unsigned k = 0; k < static_cast<unsigned>(kLaneCount); ++k) s.lanes[k] = CSVParser::Csv::toInt(row[1 + k]);
        const int extra = clampLogged(CSVParser::Csv::toInt(row[7]), 0, kMaxExtraHp, row[7], name, r, 7);
        s.extraHp = saturateInt(extra * hard);
        s.enemySpeed = clampLogged(CSVParser::Csv::toInt(row[8]), -kMaxEnemySpeed, kMaxEnemySpeed, row[8], name, r, 8);
        s.drop = CSVParser::Csv::toInt(row[9]);
        s.roadSpeed = clampLogged(CSVParser::Csv::toInt(row[10]), 0, kMaxRoadSpeed, row[10], name, r, 10);
        rows_.push_back(s);
    }
    return true;
}
