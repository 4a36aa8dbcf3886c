#pragma once
// What every sprite driver shares, so the engine and its peers draw the same scene: the arguments,
// the random start (Park-Miller, exact in a Lua double too), the picture, the motion and the
// median frame time. bench/engine/bench_sprites.cpp and love/main.lua follow the same rules.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace peer {

constexpr float kW = 720, kH = 1280;

struct Args {
    int count = 2000, size = 32, frames = 300, warmup = 30;
    bool nearest = false;
};

inline Args parseArgs(int argc, char** argv) {
    Args a;
    for (int i = 1; i < argc; ++i) {
        auto num = [&](int& out) {
            if (i + 1 < argc) out = std::atoi(argv[++i]);
        };
        if (!std::strcmp(argv[i], "--count")) num(a.count);
        else if (!std::strcmp(argv[i], "--size")) num(a.size);
        else if (!std::strcmp(argv[i], "--frames")) num(a.frames);
        else if (!std::strcmp(argv[i], "--warmup")) num(a.warmup);
        else if (!std::strcmp(argv[i], "--nearest")) a.nearest = true;
    }
    return a;
}

struct MinStd {
    double seed = 1;
    double next() {
        seed = std::fmod(seed * 16807.0, 2147483647.0);
        return seed / 2147483647.0;
    }
};

/// RGBA rows, top first: a disc of alpha 200 with a colour ramp, transparent corners.
inline std::vector<uint8_t> picture(int size) {
    std::vector<uint8_t> px(size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double cx = (x + 0.5) / size * 2 - 1, cy = (y + 0.5) / size * 2 - 1;
            uint8_t* p = &px[(size_t(y) * size + x) * 4];
            p[0] = 255;
            p[1] = uint8_t(255 * x / size);
            p[2] = uint8_t(255 * y / size);
            p[3] = cx * cx + cy * cy < 1.0 ? 200 : 0;
        }
    return px;
}

struct Sprite {
    float x, y, vx, vy;
};

inline std::vector<Sprite> start(int count) {
    MinStd rnd;
    std::vector<Sprite> s(static_cast<size_t>(count));
    for (Sprite& p : s) {
        p.x = float(rnd.next() * kW);
        p.y = float(rnd.next() * kH);
        p.vx = float(rnd.next() * 400 - 200);
        p.vy = float(rnd.next() * 400 - 200);
    }
    return s;
}

/// One fixed 1/60 s step, bouncing off the window's edges.
inline void move(std::vector<Sprite>& s) {
    const float dt = 1.0f / 60;
    for (Sprite& p : s) {
        p.x += p.vx * dt;
        p.y += p.vy * dt;
        if (p.x < 0 || p.x > kW) p.vx = -p.vx;
        if (p.y < 0 || p.y > kH) p.vy = -p.vy;
    }
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace peer
