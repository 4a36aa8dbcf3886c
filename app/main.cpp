// skarnwell: the game. Plays in a window; headless for tests, simulations and screenshots.
#include "app/AppDelegate.h"
#include "app/FightScene.h"
#include "app/GalleryScene.h"
#include "common/GameInfo.h"
#include "app/HomeScene.h"
#include "app/Options.h"
#include "app/RunDigest.h"
#include "app/SceneRoutes.h"
#include "battle/AutoPlayer.h"
#include "battle/CreateEnemyCtr.h"
#include "battle/FightLayer.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/RenderDevice.h"
#include "engine/TextureCache.h"
#include "SdlAudioEngine.h"
#include "SdlPlatform.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <filesystem>
#include <memory>
#include <unistd.h>

using namespace eng;

namespace {

std::string executableDir() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : p.parent_path().string();
}

/// The asset folder: the switch, beside the binary, the build tree, the installed share folder.
/// Made absolute here, once: readers hand full paths to one another, and a relative search
/// path would be prefixed a second time.
std::string findAssets(const std::string& chosen) {
    std::vector<std::string> candidates;
    if (!chosen.empty()) candidates.push_back(chosen);
    candidates.push_back(executableDir() + "/assets");
    candidates.push_back(SKARNWELL_BUILD_ASSETS);
    candidates.push_back(SKARNWELL_SHARE_ASSETS);
    auto absolute = [](const std::string& p) {
        std::error_code ec;
        std::filesystem::path a = std::filesystem::absolute(p, ec);
        return ec ? p : a.lexically_normal().string();
    };
    for (const auto& c : candidates) {
        std::error_code ec;
        if (std::filesystem::is_directory(c + "/data", ec) || (!chosen.empty() && c == chosen)) return absolute(c);
    }
    return absolute(candidates.front());
}

/// A different seed for every launch that names none.
uint32_t clockSeed() {
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    std::random_device rd;
    return uint32_t(uint64_t(ticks) ^ (uint64_t(ticks) >> 32)) ^ rd();
}

} // namespace

int main(int argc, char** argv) {
    ParseResult pr = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!pr.ok) {
        std::fprintf(stderr, "skarnwell: %s\n%s", pr.error.c_str(), usageText().c_str());
        return 2;
    }
    const Options& opt = pr.options;
    if (opt.help) {
        std::printf("Skarnwell, a car shooter.\n%s", usageText().c_str());
        return 0;
    }
    if (opt.version) {
        std::printf("skarnwell %s\n", SKARNWELL_VERSION);
        return 0;
    }
    // A seed replays a run; without one every launch plays differently (levels, drops, draws).
    const uint32_t seed = opt.seed ? *opt.seed : clockSeed();
    Random::seed(seed);

    std::string assets = findAssets(opt.assetsDir);
    if (!std::filesystem::is_directory(assets)) {
        std::fprintf(stderr, "skarnwell: asset folder not found: %s\n", assets.c_str());
        return 2;
    }
    FileUtils::getInstance()->setSearchPaths({assets});
    if (!opt.saveDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(opt.saveDir, ec);
        if (ec) {
            std::fprintf(stderr, "skarnwell: cannot use save folder %s: %s\n", opt.saveDir.c_str(), ec.message().c_str());
            return 2;
        }
        FileUtils::getInstance()->setWritablePath(opt.saveDir);
    }

    AppDelegate app;
    SdlPlatform platform;
    PlatformConfig cfg;
    cfg.headless = opt.headless;
    PlatformCallbacks cb;
    cb.enterBackground = [&] { app.applicationDidEnterBackground(); };
    cb.enterForeground = [&] { app.applicationWillEnterForeground(); };
    platform.init(cfg, cb);
    TextureCache::getInstance()->setImageDecoder(decodeImageSdl);
    // Replayable runs: loads finish on a fixed frame, however fast the loader thread is, so
    // the battle starts on the same frame every time.
    TextureCache::getInstance()->setDeterministic(platform.isHeadless() || opt.seed.has_value());
    if (!opt.screenshot.empty() && !platform.hasGL()) {
        std::fprintf(stderr, "skarnwell: --screenshot needs a GL context, and none could be created\n");
        return 1;
    }
    auto audio = std::make_unique<SdlAudioEngine>();
    if (audio->init()) AudioEngine::setInstance(audio.get());

    const bool battleRun = opt.level > 0 || opt.challenge;
    if (battleRun) {
        g_GameInfo.curLevel = opt.level > 0 ? opt.level : Random::randomInt(1, 25);
        g_GameInfo.gameMode = opt.challenge ? 2 : 1;
        Director* d = Director::getInstance();
        d->setAnimationInterval(1.0f / 60.0f);
        d->setDesignResolution(720, 1280);
        // The result screens lead on to the menu or a new battle from a direct start too.
        installSceneRoutes();
        HomeScene::preloadShared();
        d->runWithScene(FightScene::create());
    } else if (opt.gallery) {
        Director* d = Director::getInstance();
        d->setAnimationInterval(1.0f / 60.0f);
        d->setDesignResolution(720, 1280);
        d->runWithScene(GalleryScene::create());
    } else {
        app.applicationDidFinishLaunching();
    }

    int frames = opt.frames;
    if (frames == 0 && !opt.screenshot.empty()) frames = 150;
    int rc = 0;
    Director* d = Director::getInstance();
    std::unique_ptr<AutoPlayer> bot;
    if (opt.autoplay) bot = std::make_unique<AutoPlayer>();
    bool reported = false;
    // What a direct battle came to, printed once: when it ends, or when the run stops.
    auto report = [&] {
        if (reported || !battleRun) return;
        reported = true;
        std::printf("%s", formatSummary(summarizeBattle()).c_str());
        if (bot) std::printf("revives: %d\n", bot->getReviveCount());
        std::printf("seed: %u\nstate: %016llx\n", seed,
                    static_cast<unsigned long long>(runDigest(d->getRunningScene())));
        std::fflush(stdout);
    };
    auto step = [&] {
        d->update();
        if (bot) bot->step();
        if (battleRun && FightLayer::hasInstance()) {
            FightLayer* battle = FightLayer::getInstance();
            CreateEnemyCtr* spawner = battle->getSpawner();
            // The player reads the error screen and goes back; nobody reads a headless one.
            if (platform.isHeadless() && spawner && spawner->isScriptBroken()) {
                std::fprintf(stderr, "skarnwell: the battle cannot start: %s\n", spawner->getScriptError().c_str());
                rc = 3;
                return false;
            }
            if (battle->isBattleOver()) {
                report();
                // A headless autoplayed battle ends the program once its result is known; in a
                // window the result screen stays up for the player.
                if (bot && platform.isHeadless()) return false;
            }
        }
        return !(frames > 0 && d->getTotalFrames() >= uint64_t(frames));
    };
    platform.run(step, [&] { d->drawScene(); });
    if (bot) bot->release();
    report();

    // The last frame, whatever ended the run: the frame count, the battle's end or the window.
    d->drawScene();
    if (RenderDevice* dev = currentDevice()) {
        const DeviceStats& st = dev->stats();
        std::printf("last frame: %d draw calls, %d texture binds, %d vertices (%s device)\n", st.drawCalls,
                    st.textureBinds, st.vertices, dev->name());
    }
    if (!opt.screenshot.empty()) {
        Image img;
        if (!platform.readPixels(img) || !writePng(img, opt.screenshot)) {
            std::fprintf(stderr, "skarnwell: could not write %s\n", opt.screenshot.c_str());
            if (rc == 0) rc = 1;
        } else {
            std::printf("screenshot: %s (%dx%d)\n", opt.screenshot.c_str(), img.width, img.height);
        }
    }
    Director::destroyInstance();
    AudioEngine::setInstance(nullptr);
    return rc;
}
