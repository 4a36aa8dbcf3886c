#pragma once
// A battle layer on a null-device director, with a fresh profile in a temporary folder, the
// generated battle atlases and a recording audio engine.
#include "../app/RecordingAudio.h"
#include "../engine/EngineFixture.h"

#include "app/GameReset.h"
#include "common/GameInfo.h"
#include "battle/FightLayer.h"
#include "engine/AudioEngine.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "gamedata/UserDataManager.h"
#include "hostiles/Enemy.h"
#include "player/Bullet.h"
#include "player/GameSkeletonCache.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

/// The null device draws nothing, so a picture only needs its size: read it from the PNG
/// header, which keeps the atlases' frames valid without decoding megabytes of pixels.
inline bool decodePngSizeOnly(const std::vector<uint8_t>& bytes, eng::Image& out, std::string& error) {
    static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 24 || !std::equal(kSig, kSig + 8, bytes.begin())) {
        error = "not a PNG";
        return false;
    }
    auto be32 = [&](size_t o) { return int(bytes[o]) << 24 | int(bytes[o + 1]) << 16 | int(bytes[o + 2]) << 8 | int(bytes[o + 3]); };
    out.width = be32(16);
    out.height = be32(20);
    out.rgba.assign(size_t(out.width) * size_t(out.height) * 4, 0);
    return true;
}

class HostilesTest : public EngineTest {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("sk_hostiles_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        eng::FileUtils::getInstance()->setWritablePath(dir.string());
        eng::FileUtils::getInstance()->setSearchPaths({SKARNWELL_ASSETS});
        eng::AudioEngine::setInstance(&audio);
        resetAllSingletons(1); // the spawner and the bot draw from the generator: every run the same
        EngineTest::SetUp();
        eng::TextureCache::getInstance()->setImageDecoder(decodePngSizeOnly);
        eng::setLogSink([this](eng::LogLevel, const std::string& line) { log.push_back(line); });
        for (const char* plist : {"ui_and_fight_common.plist", "car.plist", "obstacle.plist", "decorate.plist",
                                  "fight_layer.plist", "effect.plist"})
            eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist);
        GameSkeletonCache::getInstance()->initSkeletonData();
        g_GameInfo.resetForBattle();
        g_GameInfo.moveSpeed = 0;
        fight = FightLayer::getInstance();
        scene->addChild(fight);
        director()->setTimeScale(1.0f);
        audio.calls.clear();
        log.clear();
    }
    void TearDown() override {
        eng::setLogSink(nullptr);
        releaseAllSingletons();
        EngineTest::TearDown();
        eng::AudioEngine::setInstance(nullptr);
        std::filesystem::remove_all(dir);
    }

    /// An enemy from the pool, loaded, placed and on the battle, not yet moving.
    Enemy* spawnAt(int id, eng::Vec2 pos) {
        Enemy* e = fight->getEnemy();
        e->initEnemyData(id);
        e->setPosition(pos);
        e->setEnemyMoveSpeed(0);
        fight->addEnemy(e);
        return e;
    }
    bool alive(Enemy* e) const {
        auto& v = fight->getEnemies();
        return std::find(v.begin(), v.end(), e) != v.end();
    }
    size_t countLog(const std::string& part) const {
        return static_cast<size_t>(
            std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }
    /// Steps until `done` holds (at most `limit` frames); the frames it took, or -1.
    template <class F> int stepUntil(F done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            director()->step(1);
        }
        return done() ? limit : -1;
    }

    /// Steps up to `limit` frames and returns the first enemy bullet that was not on the battle
    /// the frame before (a pooled bullet coming back counts as new), or null.
    Bullet* stepUntilNewEnemyBullet(int limit) {
        std::vector<Bullet*> before = fight->getEnemyBullets();
        for (int i = 0; i < limit; ++i) {
            director()->step(1);
            for (Bullet* b : fight->getEnemyBullets())
                if (std::find(before.begin(), before.end(), b) == before.end()) return b;
            before = fight->getEnemyBullets();
        }
        return nullptr;
    }
    /// Enemy bullets fired over `frames` frames.
    int countEnemyShots(int frames) {
        int shots = 0;
        std::vector<Bullet*> before = fight->getEnemyBullets();
        for (int i = 0; i < frames; ++i) {
            director()->step(1);
            for (Bullet* b : fight->getEnemyBullets())
                shots += std::find(before.begin(), before.end(), b) == before.end();
            before = fight->getEnemyBullets();
        }
        return shots;
    }

    RecordingAudio audio;
    std::filesystem::path dir;
    std::vector<std::string> log;
    FightLayer* fight = nullptr;
};
