#include "SaveFile.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <algorithm>
#include <cstring>

namespace gamedata_detail {

SaveFile readSaveFile(const std::string& path, size_t size, const std::string& consequence) {
    SaveFile f;
    eng::FileUtils* fu = eng::FileUtils::getInstance();
    fu->removeStaleTemporary(path);
    // Refused files (a folder, a pipe, a huge file) count as none: the caller starts afresh.
    f.found = fu->readWholeFile(path, f.bytes, size * kSaveSizeSlack);
    if (f.found && f.bytes.size() != size) {
        eng::logWarn(path + " holds " + std::to_string(f.bytes.size()) + " bytes instead of " + std::to_string(size) +
                     "; " + consequence);
        f.wrongSize = true;
    }
    return f;
}

int loadInt(const uint8_t* p) {
    uint32_t u = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
                 static_cast<uint32_t>(p[3]) << 24;
    int v;
    std::memcpy(&v, &u, 4);
    return v;
}

void storeInt(uint8_t* p, int v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    for (size_t b = 0; b < 4; ++b) p[b] = static_cast<uint8_t>(u >> (8 * b));
}

std::vector<int> loadInts(const std::vector<uint8_t>& bytes, size_t size) {
    std::vector<int> values(std::min(bytes.size(), size) / 4);
    for (size_t i = 0; i < values.size(); ++i) values[i] = loadInt(bytes.data() + 4 * i);
    return values;
}

void storeInts(uint8_t* out, std::span<const int> values) {
    for (size_t i = 0; i < values.size(); ++i) storeInt(out + 4 * i, values[i]);
}

} // namespace gamedata_detail
