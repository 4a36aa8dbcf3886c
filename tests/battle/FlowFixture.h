#pragma once
// A battle test bench on the null device: its own save folder, hand-made data files that
// take precedence over the shipped ones, every singleton of the engine and the game fresh
// (tables, profile, technologies and achievements read from those folders), a fixed random
// seed and an audio engine that only listens.
#include "../app/RecordingAudio.h"
#include "../engine/EngineFixture.h"

#include "app/GameReset.h"
#include "common/GameInfo.h"
#include "battle/FightLayer.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "gamedata/AchieveDataManager.h"
#include "gamedata/TecDataManager.h"
#include "gamedata/UserDataManager.h"
#include "player/GameSkeletonCache.h"

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

class FlowTest : public EngineTest {
protected:
    void SetUp() override {
        std::random_device rd;
        root = std::filesystem::temp_directory_path() / ("sk_flow_" + std::to_string(rd()) + std::to_string(rd()));
        saves = root / "saves";
        overrides = root / "assets";
        std::filesystem::create_directories(saves);
        std::filesystem::create_directories(overrides / "data");
        eng::FileUtils::getInstance()->setWritablePath(saves.string() + "/");
        eng::FileUtils::getInstance()->setSearchPaths({overrides.string(), SKARNWELL_TEST_FIXTURES, SKARNWELL_ASSETS});
        eng::AudioEngine::setInstance(&audio);
        eng::setLogSink([this](eng::LogLevel, const std::string& l) { logLines.push_back(l); });
        resetAllSingletons(1);
        EngineTest::SetUp();
    }
    void TearDown() override {
        releaseAllSingletons();
        EngineTest::TearDown();
        eng::setLogSink(nullptr);
        eng::AudioEngine::setInstance(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    /// Rows joined with the tables' CR LF.
    static std::string csv(std::initializer_list<const char*> rows) {
        std::string s;
        for (const char* r : rows) s += std::string(r) + "\r\n";
        return s;
    }
    /// Writes an asset (e.g. "data/levelData_3.csv") that shadows the shipped one.
    void writeAsset(const std::string& name, const std::string& bytes) {
        std::filesystem::path p = overrides / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    /// A player past the tutorial: level 1 completed on difficulty 1 and the tutorial finished.
    static void passTutorial() {
        UserDataManager::getInstance()->setCompleteLevel(1);
        UserDataManager::getInstance()->setGuideOver();
    }
    bool logMentions(const std::string& s) const {
        for (const std::string& l : logLines)
            if (l.find(s) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path root, saves, overrides;
    RecordingAudio audio;
    std::vector<std::string> logLines;
};
