// skarnwell: the game. Plays in a window; headless for tests, simulations and screenshots.
#include "app/AppDelegate.h"
#include "app/FightScene.h"
#include "common/GameInfo.h"
#include "app/HomeScene.h"
#include "app/Options.h"
#include "battle/AutoPlayer.h"
#include "battle/FightLayer.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/RenderDevice.h"
#include "engine/TextureCache.h"
#include "SdlAudioEngine.h"
#include "SdlPlatform.h"

#include <cstdio>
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
    if (opt.seed) Random::seed(*opt.seed);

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
    if (!opt.screenshot.empty() && !platform.hasGL()) {
        std::fprintf(stderr, "skarnwell: --screenshot needs a GL context, and none could be created\n");
        return 1;
    }
    auto audio = std::make_unique<SdlAudioEngine>();
    if (audio->init()) AudioEngine::setInstance(audio.get());

    if (opt.level > 0 || opt.challenge) {
        g_GameInfo.curLevel = opt.level > 0 ? opt.level : Random::randomInt(1, 25);
        g_GameInfo.gameMode = opt.challenge ? 2 : 1;
        Director* d = Director::getInstance();
        d->setDesignResolution(720, 1280);
        HomeScene::preloadShared();
        d->runWithScene(FightScene::create());
    } else {
        app.applicationDidFinishLaunching();
    }

    int frames = opt.frames;
    if (frames == 0 && !opt.screenshot.empty()) frames = 150;
    int rc = 0;
    Director* d = Director::getInstance();
    const bool battleRun = opt.level > 0 || opt.challenge;
    std::unique_ptr<AutoPlayer> bot;
    if (opt.autoplay) bot = std::make_unique<AutoPlayer>();
    bool reported = false;
    // What a direct battle came to, printed once: when it ends, or when the frames run out.
    auto report = [&] {
        if (reported || !battleRun) return;
        reported = true;
        std::printf("%s", formatSummary(summarizeBattle()).c_str());
        if (bot) std::printf("revives: %d\n", bot->getReviveCount());
        std::fflush(stdout);
    };
    platform.run([&] {
        d->tick();
        if (bot) bot->step();
        if (battleRun && FightLayer::hasInstance() && FightLayer::getInstance()->isBattleOver()) {
            report();
            // An autoplayed battle ends the program once its result is known.
            if (bot) return false;
        }
        if (frames > 0 && d->getTotalFrames() >= uint64_t(frames)) {
            if (RenderDevice* dev = currentDevice()) {
                const DeviceStats& st = dev->stats();
                std::printf("last frame: %d draw calls, %d texture binds, %d vertices (%s device)\n", st.drawCalls,
                            st.textureBinds, st.vertices, dev->name());
            }
            if (!opt.screenshot.empty()) {
                Image img;
                if (!platform.readPixels(img) || !writePng(img, opt.screenshot)) {
                    std::fprintf(stderr, "skarnwell: could not write %s\n", opt.screenshot.c_str());
                    rc = 1;
                } else {
                    std::printf("screenshot: %s (%dx%d)\n", opt.screenshot.c_str(), img.width, img.height);
                }
            }
            return false;
        }
        return true;
    });
    if (bot) bot->release();
    report();
    Director::destroyInstance();
    AudioEngine::setInstance(nullptr);
    return rc;
}
