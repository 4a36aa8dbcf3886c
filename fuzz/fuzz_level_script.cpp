// Feeds arbitrary bytes to the level-script reader as the battle reads a script: it either
// refuses the script with a message or gives at least one spawn row whose every value lies in
// the range the battle's arithmetic can carry (distance x 100, extra hit points, road step).
#include "gamedata/LevelScript.h"

#include "engine/Log.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::setLogLevel(eng::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the difficulty (out-of-range ones included), the rest is the file.
    const int difficulty = static_cast<int8_t>(data[0]);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    eng::resetLogOnce(); // the once-keys name rows and columns: keep the set from growing
    LevelScript script;
    const bool ok = script.parse(text, difficulty, "fuzz");
    if (ok != script.error().empty()) std::abort();
    if (!ok) {
        if (!script.rows().empty()) std::abort();
        return 0;
    }
    if (script.rows().empty()) std::abort(); // an empty script would count as won
    for (float r : script.ratingRates())
        if (!(r >= 0.f && r <= 1.f)) std::abort();
    for (const LevelScriptRow& row : script.rows()) {
        if (!std::isfinite(row.distance) || row.distance < 0.f || row.distance > LevelScript::kMaxDistance)
            std::abort();
        if (row.distance * 100.f > static_cast<float>(INT_MAX)) std::abort();
        if (row.extraHp < 0 || row.extraHp > 3 * LevelScript::kMaxExtraHp) std::abort();
        if (row.enemySpeed < -LevelScript::kMaxEnemySpeed || row.enemySpeed > LevelScript::kMaxEnemySpeed)
            std::abort();
        if (row.roadSpeed < 0 || row.roadSpeed > LevelScript::kMaxRoadSpeed) std::abort();
    }
    // Reading the same bytes again gives the same script.
    LevelScript again;
    again.parse(text, difficulty, "fuzz");
    if (again.rows().size() != script.rows().size()) std::abort();
    return 0;
}
