// skarnwell: the game. Plays in a window; headless for tests, simulations and screenshots.
#include "app/AppDelegate.h"
#include "app/FightScene.h"
#include "app/GalleryScene.h"
#include "app/HomeScene.h"
#include "app/Options.h"
#include "app/ReplaySession.h"
#include "app/RunDigest.h"
#include "app/SceneRoutes.h"
#include "app/WindowSettings.h"
#include "battle/AutoPlayer.h"
#include "battle/CreateEnemyCtr.h"
#include "battle/FightLayer.h"
#include "common/GameInfo.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/FileUtils.h"
#include "engine/InputMapper.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Random.h"
#include "engine/RenderDevice.h"
#include "engine/TextureCache.h"
#include "engine/ui/FocusNavigator.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <unistd.h>

using namespace eng;

namespace {

/// Where an internal error in a battle leaves that battle's recording, beside the saves.
constexpr const char* kKeptBattleFile = "lastBattle.skreplay";

std::string executableDir() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : p.parent_path().string();
}

/// The asset folder: the switch, beside the binary, the share folder of the prefix the binary
/// is installed under (wherever that prefix was moved), the build tree, the configured prefix.
/// Made absolute here, once: readers hand full paths to one another, and a relative search
/// path would be prefixed a second time.
std::string findAssets(const std::string& chosen) {
    std::vector<std::string> candidates;
    if (!chosen.empty()) candidates.push_back(chosen);
    const std::string exe = executableDir();
    candidates.push_back(exe + "/assets");
    candidates.push_back(exe + "/../share/skarnwell");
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

/// Reads and checks a recording; a message for the player when it cannot be played.
std::optional<Replay> loadReplay(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::string why;
    Replay r;
    if (!FileUtils::getInstance()->readWholeFile(path, bytes, Replay::kMaxFileBytes))
        why = "it cannot be read";
    else if (decodeReplay(bytes, SKARNWELL_VERSION, r, why))
        return r;
    std::fprintf(stderr, "skarnwell: the recording %s cannot be played: %s; starting normally\n", path.c_str(), why.c_str());
    return std::nullopt;
}

/// A folder of the run's own for a replay's saves, so that the player's are never touched.
std::string makeReplaySaveDir() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "skarnwell-replay-XXXXXX").string();
    if (ec) pattern = "/tmp/skarnwell-replay-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    return ::mkdtemp(buf.data()) ? std::string(buf.data()) : std::string();
}

std::string absolutePath(const std::string& p) {
    std::error_code ec;
    const std::filesystem::path a = std::filesystem::absolute(p, ec);
    return ec ? p : a.lexically_normal().string();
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
    const std::string recordPath = opt.recordFile.empty() ? "" : absolutePath(opt.recordFile);
    if (!recordPath.empty()) {
        std::error_code ec;
        const std::filesystem::path folder = std::filesystem::path(recordPath).parent_path();
        if (!std::filesystem::is_directory(folder, ec)) {
            std::fprintf(stderr, "skarnwell: --record: no folder %s to write the recording in\n", folder.c_str());
            return 2;
        }
    }

    std::string assets = findAssets(opt.assetsDir);
    if (!std::filesystem::is_directory(assets)) {
        std::fprintf(stderr, "skarnwell: asset folder not found: %s\n", assets.c_str());
        return 2;
    }
    FileUtils::getInstance()->setSearchPaths({assets});
    logInfo("assets: " + assets);
    if (!opt.saveDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(opt.saveDir, ec);
        if (ec) {
            std::fprintf(stderr, "skarnwell: cannot use save folder %s: %s\n", opt.saveDir.c_str(), ec.message().c_str());
            return 2;
        }
        FileUtils::getInstance()->setWritablePath(opt.saveDir);
    }
    // The player's folder: the window's settings and kept recordings live there even while a
    // replay plays on saves of its own.
    const std::string saveDir = FileUtils::getInstance()->getWritablePath();

    std::optional<Replay> replay;
    if (!opt.replayFile.empty()) replay = loadReplay(opt.replayFile);
    std::string replaySaves;
    if (replay) {
        std::string why;
        replaySaves = makeReplaySaveDir();
        if (replaySaves.empty() || !writeSaves(*replay, replaySaves, why)) {
            std::fprintf(stderr, "skarnwell: the recording cannot be played: %s; starting normally\n",
                         replaySaves.empty() ? "no folder for its saves" : why.c_str());
            if (!replaySaves.empty()) std::filesystem::remove_all(replaySaves);
            replaySaves.clear();
            replay.reset();
        } else {
            FileUtils::getInstance()->setWritablePath(replaySaves);
            GameCalendar::setToday(replay->date);
        }
    }
    const bool replaying = replay.has_value();

    // A seed replays a run; without one every launch plays differently (levels, drops, draws).
    const uint32_t seed = replaying ? replay->seed : opt.seed ? *opt.seed : clockSeed();
    Random::seed(seed);

    AppDelegate app;
    std::unique_ptr<Platform> platformOwner = createPlatform();
    Platform& platform = *platformOwner;
    PlatformConfig cfg;
    cfg.headless = opt.headless;
    const std::string settingsPath = saveDir + window_settings::kFileName;
    if (!opt.headless) {
        const SavedWindow saved = window_settings::load(settingsPath);
        cfg.x = saved.x == SavedWindow::kUnset ? WindowPlace::kCentred : saved.x;
        cfg.y = saved.y == SavedWindow::kUnset ? WindowPlace::kCentred : saved.y;
        cfg.width = saved.width;
        cfg.height = saved.height;
        cfg.fullscreen = saved.fullscreen;
    }
    if (opt.fullscreen) cfg.fullscreen = true;
    // Live pads only where someone plays; recordings bring their own input.
    cfg.gamepads = !opt.headless && !replaying;
    cfg.gamepadMappingsFile = saveDir + "gamecontrollerdb.txt";
    cfg.iconFile = "desktop/skarnwell_64.png";
    PlatformCallbacks cb;
    cb.enterBackground = [&] { app.applicationDidEnterBackground(); };
    cb.enterForeground = [&] { app.applicationWillEnterForeground(); };
    platform.init(cfg, cb);
    TextureCache::getInstance()->setImageDecoder(platform.imageDecoder());
    // Replayable runs: loads finish on a fixed frame, however fast the loader thread is, so
    // the battle starts on the same frame every time.
    TextureCache::getInstance()->setDeterministic(platform.isHeadless() || opt.seed.has_value() || replaying ||
                                                  !recordPath.empty());
    if ((!opt.screenshot.empty() || !opt.shotDir.empty()) && !platform.hasGL()) {
        std::fprintf(stderr, "skarnwell: --screenshot and --shots need a GL context, and none could be created\n");
        if (!replaySaves.empty()) std::filesystem::remove_all(replaySaves);
        return 1;
    }
    if (!opt.shotDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(opt.shotDir, ec);
        if (ec) {
            std::fprintf(stderr, "skarnwell: cannot use shot folder %s: %s\n", opt.shotDir.c_str(), ec.message().c_str());
            return 2;
        }
    }
    std::unique_ptr<AudioEngine> audio = platform.createAudioEngine();
    if (audio) AudioEngine::setInstance(audio.get());

    Director* d = Director::getInstance();
    EventDispatcher* events = d->getEventDispatcher();
    auto mapperOwned = std::make_unique<InputMapper>();
    InputMapper& mapper = *mapperOwned;
    platform.setInputMapper(&mapper);
    platform.setLiveInput(!replaying);

    const bool battleRun = replaying ? replay->start != Replay::Start::Title : (opt.level > 0 || opt.challenge);
    // A challenge started without a level draws one, in a replay as in the run it replays.
    const int askedLevel = replaying ? replay->level : opt.level;
    const int mode = replaying ? replay->mode : opt.challenge ? 2 : 1;
    const int level = !battleRun ? 0 : askedLevel > 0 ? askedLevel : Random::randomInt(1, 25);

    // Recordings: the whole run's when asked for, and always the current battle's, kept
    // beside the saves when the battle meets an internal error.
    auto recorderOwned = std::make_unique<RunRecorder>(events, &mapper.focus());
    RunRecorder& recorder = *recorderOwned;
    std::unique_ptr<ReplayPlayer> player;
    if (replaying) player = std::make_unique<ReplayPlayer>(*replay);
    if (!recordPath.empty())
        recorder.beginSession(describeStart(SKARNWELL_VERSION, battleRun ? Replay::Start::Battle : Replay::Start::Title,
                                            seed, askedLevel, mode));
    const std::string keptBattlePath = saveDir + kKeptBattleFile;
    if (!replaying) recorder.keepOnCrash(recordPath, keptBattlePath);
    bool battleKept = false;
    int rc = 0;
    FightScene::setBuildObserver([&] {
        if (player && replay->start == Replay::Start::BattleSnapshot) {
            if (player->isStarted()) return;
            std::string why;
            if (!restoreBattleSnapshot(*replay, why)) {
                std::fprintf(stderr, "skarnwell: the recording cannot be played: %s\n", why.c_str());
                rc = 2;
            }
            player->startAt(d->getTotalFrames());
            return;
        }
        if (replaying) return;
        Replay header = describeStart(SKARNWELL_VERSION, Replay::Start::BattleSnapshot, seed, 0, 1);
        addBattleSnapshot(header);
        recorder.beginBattle(header);
        battleKept = false;
    });
    if (player && replay->start != Replay::Start::BattleSnapshot) player->startAt(0);
    // What went wrong in a battle keeps the battle's recording, so a bug report can carry it.
    auto keepBattle = [&](const std::string& what) {
        if (replaying || battleKept || !recorder.hasBattle()) return;
        battleKept = true;
        if (recorder.writeBattle(keptBattlePath, runDigest(d->getRunningScene())))
            logError("internal error in the battle: " + what + "; its recording is kept at " + keptBattlePath +
                     " (skarnwell --replay " + keptBattlePath + " plays it back)");
        else
            logError("internal error in the battle: " + what + "; its recording could not be kept");
    };

    if (battleRun) {
        g_GameInfo.curLevel = level;
        g_GameInfo.gameMode = mode;
        d->setAnimationInterval(1.0f / 60.0f);
        d->setDesignResolution(720, 1280);
        // The result screens lead on to the menu or a new battle from a direct start too.
        installSceneRoutes();
        HomeScene::preloadShared();
        d->runWithScene(FightScene::create());
    } else if (opt.gallery) {
        d->setAnimationInterval(1.0f / 60.0f);
        d->setDesignResolution(720, 1280);
        d->runWithScene(GalleryScene::create());
    } else {
        app.applicationDidFinishLaunching();
    }

    int frames = opt.frames;
    if (frames == 0 && !opt.screenshot.empty()) frames = 150;
    std::unique_ptr<AutoPlayer> bot;
    if (opt.autoplay) bot = std::make_unique<AutoPlayer>();
    bool reported = false;
    const auto loopStart = std::chrono::steady_clock::now();
    // What a direct battle came to, printed once: when it ends, or when the run stops.
    auto report = [&] {
        if (reported || !battleRun) return;
        reported = true;
        std::printf("%s", formatSummary(summarizeBattle()).c_str());
        // Game time (fixed 1/60 s frames) against the wall time of the frame loop; on standard
        // error, so that standard output stays the same from run to run.
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - loopStart).count();
        const double played = double(d->getTotalFrames()) / 60.0;
        std::fprintf(stderr, "speed: %.0fx real time (%.1f s of play in %.3f s)\n", wall > 0 ? played / wall : 0.0,
                     played, wall);
        if (bot) std::printf("revives: %d\n", bot->getReviveCount());
        std::printf("seed: %u\nstate: %016llx\n", seed,
                    static_cast<unsigned long long>(runDigest(d->getRunningScene())));
        std::fflush(stdout);
    };
    bool scriptReported = false;
    bool replayOver = false;
    bool internalError = false;
    auto stepOnce = [&] {
        if (player) {
            if (player->isOver(d->getTotalFrames())) {
                // What came after the last step (a bot's finger lifted as the run stopped).
                player->feed(d->getTotalFrames(), events, &mapper.focus());
                if (!replayOver && !platform.isHeadless()) logInfo("replay: the recording is over; close the window to quit");
                replayOver = true;
                // A window keeps the last picture up until it is closed.
                return !platform.isHeadless();
            }
            player->feed(d->getTotalFrames(), events, &mapper.focus());
        }
        mapper.update();
        d->update();
        recorder.setFrame(d->getTotalFrames());
        if (bot) bot->step();
        recorder.setInBattle(FightLayer::hasInstance());
        if (FightLayer::hasInstance()) {
            FightLayer* battle = FightLayer::getInstance();
            CreateEnemyCtr* spawner = battle->getSpawner();
            if (spawner && spawner->isScriptBroken() && !scriptReported) {
                scriptReported = true;
                keepBattle("the level script cannot be played: " + spawner->getScriptError());
                // The player reads the error screen and goes back; nobody reads a headless one.
                if (battleRun && platform.isHeadless()) {
                    std::fprintf(stderr, "skarnwell: the battle cannot start: %s\n", spawner->getScriptError().c_str());
                    rc = 3;
                    return false;
                }
            }
            if (battleRun && battle->isBattleOver()) {
                report();
                // A headless autoplayed battle ends the program once its result is known; in a
                // window the result screen stays up for the player.
                if (bot && platform.isHeadless()) return false;
            }
        }
        if (rc != 0) return false;
        return !(frames > 0 && d->getTotalFrames() >= uint64_t(frames));
    };
    auto step = [&] {
        if (replayOver && !platform.isHeadless()) return true;
        try {
            return stepOnce();
        } catch (const std::exception& e) {
            internalError = true;
            if (FightLayer::hasInstance()) keepBattle(e.what());
            else logError(std::string("internal error: ") + e.what());
        } catch (...) {
            internalError = true;
            if (FightLayer::hasInstance()) keepBattle("an unknown exception");
            else logError("internal error: an unknown exception");
        }
        rc = 4;
        return false;
    };
    // The frames of --shot-frames, each written right after it is drawn.
    size_t nextShot = 0;
    auto draw = [&] {
        d->drawScene();
        const uint64_t frame = d->getTotalFrames();
        while (nextShot < opt.shotFrames.size() && uint64_t(opt.shotFrames[nextShot]) < frame) ++nextShot;
        if (nextShot >= opt.shotFrames.size() || uint64_t(opt.shotFrames[nextShot]) != frame) return;
        ++nextShot;
        char name[32];
        std::snprintf(name, sizeof name, "/frame_%05llu.png", static_cast<unsigned long long>(frame));
        Image img;
        if (!platform.readPixels(img) || !writePng(img, opt.shotDir + name)) {
            std::fprintf(stderr, "skarnwell: could not write %s%s\n", opt.shotDir.c_str(), name);
            if (rc == 0) rc = 1;
        }
    };
    platform.run(step, draw);
    if (!platform.isHeadless()) {
        WindowPlace place = platform.windowPlace();
        SavedWindow saved;
        if (place.x != WindowPlace::kCentred) saved.x = place.x;
        if (place.y != WindowPlace::kCentred) saved.y = place.y;
        saved.width = place.width;
        saved.height = place.height;
        saved.fullscreen = place.fullscreen;
        window_settings::save(settingsPath, saved);
    }
    if (internalError) {
        // The scene may be half way through a step: nothing more is drawn or saved.
        if (!replaySaves.empty()) std::filesystem::remove_all(replaySaves);
        return rc;
    }
    if (bot) bot->release();
    report();

    // The last frame, whatever ended the run: the frame count, the battle's end or the window.
    d->drawScene();
    const uint64_t digest = runDigest(d->getRunningScene());
    if (!recordPath.empty()) {
        if (recorder.writeSession(recordPath, digest)) {
            std::printf("recording: %s (%zu events, %llu frames)\n", recordPath.c_str(), recorder.sessionEvents(),
                        static_cast<unsigned long long>(d->getTotalFrames()));
        } else {
            std::fprintf(stderr, "skarnwell: could not write the recording %s\n", recordPath.c_str());
            if (rc == 0) rc = 1;
        }
    }
    if (player && player->isStarted()) {
        const bool complete = player->isOver(d->getTotalFrames());
        if (!complete) {
            std::printf("replay: stopped before the recording's end\n");
        } else if (replay->endDigest && *replay->endDigest != digest) {
            std::printf("replay: the run ended differently from the recording (state %016llx, recorded %016llx)\n",
                        static_cast<unsigned long long>(digest), static_cast<unsigned long long>(*replay->endDigest));
            if (rc == 0) rc = 5;
        } else {
            std::printf("replay: the run ended as recorded (state %016llx)\n", static_cast<unsigned long long>(digest));
        }
    }
    if (RenderDevice* dev = currentDevice()) {
        const DeviceStats& st = dev->stats();
        std::printf("last frame: %d draw calls, %d texture binds of %d textures, %d vertices (%s device)\n",
                    st.drawCalls, st.textureBinds, st.textures, st.vertices, dev->name());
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
    FightScene::setBuildObserver(nullptr);
    // Both listen to the director's dispatcher: they go first.
    recorderOwned.reset();
    mapperOwned.reset();
    Director::destroyInstance();
    AudioEngine::setInstance(nullptr);
    if (!replaySaves.empty()) std::filesystem::remove_all(replaySaves);
    return rc;
}
