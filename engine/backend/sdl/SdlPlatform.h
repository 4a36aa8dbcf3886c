#pragma once
// The desktop platform: an SDL window with a GL ES context (or SDL's offscreen driver when
// there is no display), input turned into engine touches and keys, focus changes turned into
// background/foreground callbacks, and the frame loop.
#include "engine/Texture2D.h"

#include <functional>
#include <memory>
#include <string>

namespace eng {

class RenderDevice;

struct PlatformConfig {
    std::string title = "Skarnwell";
    bool headless = false;   ///< no window: offscreen GL, or the null device
    bool nullDevice = false; ///< no drawing at all (fastest headless runs)
    int width = 0, height = 0; ///< window size; 0 picks a portrait size that fits the screen
    float designW = 720, designH = 1280;
};

struct PlatformCallbacks {
    std::function<void()> enterBackground;
    std::function<void()> enterForeground;
    std::function<void()> quitRequested;
};

class SdlPlatform {
public:
    SdlPlatform();
    ~SdlPlatform();
    /// Opens the window or offscreen surface and the drawing device; falls back to the null
    /// device (with a log line) when no GL context can be had.
    bool init(const PlatformConfig& cfg, const PlatformCallbacks& cb);
    /// The frame loop, until `step` returns false or the window closes. `step` advances the
    /// game one fixed 1/60 s; `draw` draws it as it stands. Headless runs go flat out, one
    /// step and one drawing per turn. Windowed runs step by elapsed real time (FramePacer)
    /// and draw once per displayed frame, so the game keeps its speed on any display.
    void run(const std::function<bool()>& step, const std::function<void()>& draw);
    /// Whether swaps wait for the display (when they do not, the loop sleeps instead).
    bool hasVsync() const;
    RenderDevice* device() const;
    bool isHeadless() const { return headless_; }
    bool hasGL() const;
    /// Reads the last drawn frame.
    bool readPixels(Image& out);

private:
    void pumpEvents(bool& quit);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool headless_ = false;
    PlatformCallbacks cb_;
};

/// Decodes PNG or JPEG bytes (installed into the texture cache at start-up).
bool decodeImageSdl(const std::vector<uint8_t>& bytes, Image& out, std::string& error);
/// Writes RGBA pixels as a PNG file.
bool writePng(const Image& img, const std::string& path);

} // namespace eng
