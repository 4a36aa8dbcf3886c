#pragma once
// Shared fixture: every test runs with its own temporary save folder, and asset lookups
// go first to a temporary folder (for small hand-made tables), then to the shipped data.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

class DataTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Writes `bytes` as asset `name` (e.g. "data/car.csv") in the override folder.
    void writeAsset(const std::string& name, const std::string& bytes);
    /// Writes a save file into the temporary writable folder.
    void writeSave(const std::string& name, const std::vector<uint8_t>& bytes);
    std::vector<uint8_t> readSave(const std::string& name) const;
    bool saveExists(const std::string& name) const;

    std::filesystem::path root_;
    std::filesystem::path saves_;
    std::filesystem::path overrides_;
};

/// Little-endian int32 at `off`.
int le32(const std::vector<uint8_t>& b, size_t off);
void putLe32(std::vector<uint8_t>& b, size_t off, int v);
