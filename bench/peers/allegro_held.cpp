// The sprite scene through Allegro 5 with held (deferred, batched) bitmap drawing, vsync off.
// The last line is the median frame time (flip to flip) in milliseconds.
#include "PeerScene.h"

#include <allegro5/allegro.h>

#include <chrono>

// Draws the shared peer scene with Allegro and prints the median frame time. The picture is copied
// into one video bitmap, then each frame moves the sprites, draws them in one held batch and
// flips. Exit code 2 means Allegro or the display could not start.
int main(int argc, char** argv) {
    peer::Args a = peer::parseArgs(argc, argv);
    if (!al_init()) {
        std::fprintf(stderr, "allegro_held: al_init failed\n");
        return 2;
    }
    // Display options affect only displays created later, so this precedes al_create_display.
    al_set_new_display_option(ALLEGRO_VSYNC, 2, ALLEGRO_REQUIRE); // 2: never wait
    ALLEGRO_DISPLAY* display = al_create_display(int(peer::kW), int(peer::kH));
    if (!display) {
        std::fprintf(stderr, "allegro_held: no display\n");
        return 2;
    }
    al_set_new_bitmap_flags(ALLEGRO_VIDEO_BITMAP | (a.nearest ? 0 : ALLEGRO_MIN_LINEAR | ALLEGRO_MAG_LINEAR));
    ALLEGRO_BITMAP* bmp = al_create_bitmap(a.size, a.size);
    std::vector<uint8_t> px = peer::picture(a.size);
    // This format lays bytes out as R, G, B, A in memory, matching peer::picture.
    ALLEGRO_LOCKED_REGION* lr = al_lock_bitmap(bmp, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_WRITEONLY);
    // Copied row by row because the locked pitch may differ from size * 4.
    for (int y = 0; y < a.size; ++y)
        std::memcpy(static_cast<uint8_t*>(lr->data) + y * lr->pitch, &px[size_t(y) * a.size * 4], size_t(a.size) * 4);
    al_unlock_bitmap(bmp);
    // Straight (not premultiplied) alpha, as the picture and the other drivers have it.
    al_set_blender(ALLEGRO_ADD, ALLEGRO_ALPHA, ALLEGRO_INVERSE_ALPHA);
    std::vector<peer::Sprite> sprites = peer::start(a.count);
    using Clock = std::chrono::steady_clock;
    std::vector<double> times;
    auto last = Clock::now();
    // Positions are sprite centres with y upwards, while Allegro wants the top-left corner with y
    // downwards: size 32 at y = 1280 draws from -16.
    const float half = float(a.size) * 0.5f;
    for (int f = 0; f < a.warmup + a.frames; ++f) {
        peer::move(sprites);
        al_clear_to_color(al_map_rgb(0, 0, 0));
        al_hold_bitmap_drawing(true);
        for (const peer::Sprite& s : sprites) al_draw_bitmap(bmp, s.x - half, peer::kH - s.y - half, 0);
        al_hold_bitmap_drawing(false);
        al_flip_display();
        auto now = Clock::now();
        if (f >= a.warmup) times.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        // Updated during warm-up too, so the first recorded time spans one frame only.
        last = now;
    }
    std::printf("allegro_held: %d sprites of %d px, %s filtering\n", a.count, a.size, a.nearest ? "nearest" : "linear");
    std::printf("median_frame_ms %.3f\n", peer::median(times));
    al_destroy_bitmap(bmp);
    al_destroy_display(display);
    return 0;
}
