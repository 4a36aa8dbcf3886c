/*
 * Gives each test its own folder tree under the system temp directory, points the FileUtils
 * singleton at it before the test body runs, and deletes the tree afterwards. The file helpers
 * work on that tree directly, and le32 and putLe32 read or patch integers inside the bytes that
 * readSave and writeSave carry.
 */
#include "TestEnv.h"

#include "engine/FileUtils.h"

#include <fstream>
#include <random>

namespace fs = std::filesystem;

void DataTest::SetUp() {
    std::random_device rd;
    root_ = fs::temp_directory_path() / ("sk_gamedata_" + std::to_string(rd()) + std::to_string(rd()));
    saves_ = root_ / "saves";
    overrides_ = root_ / "assets";
    fs::create_directories(saves_);
    fs::create_directories(overrides_ / "data");
    auto* fu = eng::FileUtils::getInstance();
    fu->setWritablePath(saves_.string());
    fu->setSearchPaths({overrides_.string(), SKARNWELL_ASSETS_SRC});
}

void DataTest::TearDown() {
    // With an error_code, remove_all reports failure instead of throwing, so a folder that cannot
    // be deleted does not fail the test.
    std::error_code ec;
    fs::remove_all(root_, ec);
}

void DataTest::writeAsset(const std::string& name, const std::string& bytes) {
    fs::path p = overrides_ / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

void DataTest::writeSave(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(saves_ / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> DataTest::readSave(const std::string& name) const {
    std::ifstream in(saves_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool DataTest::saveExists(const std::string& name) const { return fs::exists(saves_ / name); }

int le32(const std::vector<uint8_t>& b, size_t off) {
    // Widened to unsigned before shifting, so a top byte of 0x80 or more never shifts into a sign
    // bit. at() throws when fewer than four bytes remain.
    uint32_t u = uint32_t(b.at(off)) | uint32_t(b.at(off + 1)) << 8 | uint32_t(b.at(off + 2)) << 16 |
                 uint32_t(b.at(off + 3)) << 24;
    return static_cast<int>(u);
}

void putLe32(std::vector<uint8_t>& b, size_t off, int v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) b.at(off + size_t(i)) = uint8_t(u >> (8 * i));
}
