#pragma once
// The set-up and tear-down the battle benchmarks share: a headless engine on the null device
// with a save folder of its own, and a battle in a plain scene with the car kept invulnerable.
#include "NullRenderDevice.h"
#include "engine/TextureCache.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>

class FightLayer;
namespace eng {
class Scene;
}

/// Makes `device` current, creates an empty save folder sk_bench_<name>_<pid> in the temp
/// folder as the writable path, searches `assets` and loads textures on the calling thread
/// (decoded by `decoder` where one is given). Returns the save folder.
std::filesystem::path startBenchEngine(eng::RenderDevice& device, const std::string& name, const char* assets,
                                       eng::ImageDecoder decoder = nullptr);
/// Releases every singleton that holds engine objects (releaseAllSingletons), drops the device
/// and removes the save folder.
void stopBenchEngine(const std::filesystem::path& saves);

/// Steps one frame per benchmark iteration with allocation counting on; returns the heap
/// allocations per frame.
double stepCountingAllocations(benchmark::State& state);

/// A battle of level 1 in story mode, started in a plain scene, on an engine of its own.
class BattleBench {
public:
    struct Battle {
        std::optional<float> moveSpeed; ///< road speed set before the battle is made
        bool skeletons = false;         ///< load the skeleton data the wingmen and lit vehicles use
        bool menu = false;              ///< add the battle menu layer
    };

    /// Starts the engine (see startBenchEngine) and seeds the random numbers with 7. `device`
    /// draws the battle (an offscreen GL device, to count what drawing costs); null: the bench's
    /// own null device.
    BattleBench(const std::string& name, const char* assets, eng::ImageDecoder decoder,
                eng::RenderDevice* device = nullptr);
    ~BattleBench();
    BattleBench(const BattleBench&) = delete;
    BattleBench& operator=(const BattleBench&) = delete;

    /// Sets up the game info, runs a plain scene, adds the battle resources and the battle with
    /// its car made invulnerable.
    FightLayer* startBattle(const Battle& how);
    /// Time at normal speed, then `frames` frames so the pools grow to their peak.
    void warmUp(int frames);

    FightLayer* battle() const { return battle_; }

private:
    eng::NullRenderDevice device_;
    std::filesystem::path dir_;
    eng::Scene* scene_ = nullptr;
    FightLayer* battle_ = nullptr;
};
