// The sprite scene through SDL2's own 2-D renderer (its default driver on this display, batched),
// vsync off. The last line is the median frame time (present to present) in milliseconds.
#include "PeerScene.h"

#include <SDL.h>

#include <chrono>

// Draws a.count blended copies of one generated picture per frame and times each frame from one
// present's return to the next. Warm-up frames run the same loop and are left out of the median. A
// failure to start SDL or to make the window or renderer ends the run with exit code 2.
int main(int argc, char** argv) {
    peer::Args a = peer::parseArgs(argc, argv);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "sdl_renderer: %s\n", SDL_GetError());
        return 2;
    }
    // SDL reads the filter hint when a texture is created and the batching hint when the renderer
    // is, so both are set before either exists.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, a.nearest ? "0" : "1");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_Window* win = SDL_CreateWindow("sdl_renderer", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, int(peer::kW),
                                       int(peer::kH), 0);
    SDL_Renderer* ren = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!ren) {
        std::fprintf(stderr, "sdl_renderer: %s\n", SDL_GetError());
        return 2;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(ren, &info);
    std::vector<uint8_t> px = peer::picture(a.size);
    // The surface borrows px's memory, so px must outlive it. The texture gets its own copy, which
    // lets the surface go at once.
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), a.size, a.size, 32, a.size * 4,
                                                           SDL_PIXELFORMAT_ABGR8888);
    SDL_Texture* tex = SDL_CreateTextureFromSurface(ren, surf);
    SDL_FreeSurface(surf);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    std::vector<peer::Sprite> sprites = peer::start(a.count);
    using Clock = std::chrono::steady_clock;
    std::vector<double> times;
    auto last = Clock::now();
    const float half = float(a.size) * 0.5f;
    for (int f = 0; f < a.warmup + a.frames; ++f) {
        SDL_PumpEvents();
        peer::move(sprites);
        SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
        SDL_RenderClear(ren);
        for (const peer::Sprite& s : sprites) {
            // Sprites are placed by their centre with y upwards; SDL wants the top-left corner
            // with y downwards. Size 64 at (100, 10) gives x 68 and y kH - 42.
            SDL_FRect dst{s.x - half, peer::kH - s.y - half, float(a.size), float(a.size)};
            SDL_RenderCopyF(ren, tex, nullptr, &dst);
        }
        SDL_RenderPresent(ren);
        auto now = Clock::now();
        if (f >= a.warmup) times.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        // Updated in warm-up too, so the first recorded sample covers a single frame.
        last = now;
    }
    std::printf("sdl_renderer (%s): %d sprites of %d px, %s filtering\n", info.name, a.count, a.size,
                a.nearest ? "nearest" : "linear");
    std::printf("median_frame_ms %.3f\n", peer::median(times));
    SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(ren);
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 0;
}
