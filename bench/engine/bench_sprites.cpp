// N bouncing blended sprites in a 720 x 1280 window, each a game node that moves itself in its
// scheduled step, drawn by the engine and swapped without vsync. The same scene as the peer
// drivers in bench/peers (same picture, same random start, same motion), so frame times compare.
//
//   bench_sprites [--count N] [--size PX] [--frames F] [--warmup W] [--nearest]
//
// The last line is the median frame time (swap to swap) in milliseconds.
#include "SdlPlatform.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/RenderDevice.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace eng;

namespace {

// The peers use the same generator (Park-Miller), exact in a Lua double too.
struct MinStd {
    double seed = 1;
    double next() {
        seed = std::fmod(seed * 16807.0, 2147483647.0);
        return seed / 2147483647.0;
    }
};

// The picture every driver builds: a disc of alpha 200 with a colour ramp, transparent corners.
Image spritePicture(int size) {
    Image img;
    img.width = img.height = size;
    img.rgba.resize(size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double cx = (x + 0.5) / size * 2 - 1, cy = (y + 0.5) / size * 2 - 1;
            uint8_t* p = &img.rgba[(size_t(y) * size + x) * 4];
            p[0] = 255;
            p[1] = uint8_t(255 * x / size);
            p[2] = uint8_t(255 * y / size);
            p[3] = cx * cx + cy * cy < 1.0 ? 200 : 0;
        }
    return img;
}

constexpr float kW = 720, kH = 1280;

struct Bouncer : Sprite {
    float vx = 0, vy = 0, x = 0, y = 0;
    void update(float dt) override {
        x += vx * dt;
        y += vy * dt;
        if (x < 0 || x > kW) vx = -vx;
        if (y < 0 || y > kH) vy = -vy;
        setPosition(x, y);
    }
};

int argInt(int argc, char** argv, const char* name, int dflt) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return std::atoi(argv[i + 1]);
    return dflt;
}

bool argFlag(int argc, char** argv, const char* name) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    const int count = argInt(argc, argv, "--count", 2000);
    const int size = argInt(argc, argv, "--size", 32);
    const int frames = argInt(argc, argv, "--frames", 300);
    const int warmup = argInt(argc, argv, "--warmup", 30);
    const bool nearest = argFlag(argc, argv, "--nearest");
    int errors = 0;
    setLogSink([&](LogLevel level, const std::string& text) {
        std::fprintf(stderr, "%s\n", text.c_str());
        if (level == LogLevel::Error) ++errors;
    });

    SdlPlatform platform;
    PlatformConfig cfg;
    cfg.title = "bench_sprites";
    cfg.width = int(kW);
    cfg.height = int(kH);
    platform.init(cfg, {});
    if (!platform.hasGL() || platform.isHeadless()) {
        std::fprintf(stderr, "bench_sprites: needs a display with GL (set DISPLAY, e.g. an Xvfb)\n");
        return 2;
    }
    SDL_GL_SetSwapInterval(0);
    SDL_Window* window = SDL_GL_GetCurrentWindow();

    Texture2D* tex = Texture2D::createWithImage(spritePicture(size), "bench_sprite");
    tex->setAntiAlias(!nearest);
    SpriteFrame* frame = SpriteFrame::create(tex);
    Scene* scene = Scene::create();
    MinStd rnd;
    for (int i = 0; i < count; ++i) {
        auto* b = new Bouncer();
        b->initWithSpriteFrame(frame);
        b->autorelease();
        b->x = float(rnd.next() * kW);
        b->y = float(rnd.next() * kH);
        b->vx = float(rnd.next() * 400 - 200);
        b->vy = float(rnd.next() * 400 - 200);
        b->setPosition(b->x, b->y);
        scene->addChild(b);
        b->scheduleUpdate();
    }
    Director* d = Director::getInstance();
    d->runWithScene(scene);

    using Clock = std::chrono::steady_clock;
    std::vector<double> times;
    auto last = Clock::now();
    for (int f = 0; f < warmup + frames; ++f) {
        SDL_PumpEvents();
        d->tick();
        SDL_GL_SwapWindow(window);
        auto now = Clock::now();
        if (f >= warmup) times.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    }
    const DeviceStats& st = currentDevice()->stats();
    std::printf("engine: %d sprites of %d px, %s filtering, %d draw calls, %d texture binds per frame\n", count, size,
                nearest ? "nearest" : "linear", st.drawCalls, st.textureBinds);
    Director::destroyInstance();
    if (errors) {
        std::fprintf(stderr, "bench_sprites: the engine logged %d error(s)\n", errors);
        return 1;
    }
    std::sort(times.begin(), times.end());
    std::printf("median_frame_ms %.3f\n", times[times.size() / 2]);
    return 0;
}
