#pragma once
// The desktop platform: an SDL window with a GL ES context (or SDL's offscreen driver when
// there is no display), input turned into engine touches and keys, focus changes turned into
// background/foreground callbacks, and the frame loop.
//
// The mouse is a finger. Keys and game pads become InputMapper controls: Space the finger,
// Enter / pad A a press of the focused button, Escape / Backspace / pad B the back key, the
// arrows, A/D/W/S, the d-pad and the left stick steer or move the focus, Tab / Shift+Tab and
// the shoulder buttons step through the buttons. F11 and Alt+Enter toggle fullscreen. Pads
// are opened as they are plugged in, through SDL's game-controller database.
#include "engine/Texture2D.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace eng {

class InputMapper;
class RenderDevice;

/// Where a window stands when it is not fullscreen, in screen coordinates.
struct WindowPlace {
    static constexpr int kCentred = INT32_MIN;
    int x = kCentred, y = kCentred;
    int width = 0, height = 0;
    bool fullscreen = false;
    bool operator==(const WindowPlace&) const = default;
};

struct PlatformConfig {
    std::string title = "Skarnwell";
    bool headless = false;   ///< no window: offscreen GL, or the null device
    bool nullDevice = false; ///< no drawing at all (fastest headless runs)
    /// The window's size; 0 picks a portrait size that fits the screen.
    int width = 0, height = 0;
    /// Where it opens (a place that lies on no display is centred instead), and fullscreen.
    int x = WindowPlace::kCentred, y = WindowPlace::kCentred;
    bool fullscreen = false;
    float designW = 720, designH = 1280;
    /// Opens game pads (also with the null device, for tests that plug in a virtual pad).
    bool gamepads = true;
    /// More pad mappings in SDL's gamecontrollerdb.txt format, when the file exists.
    std::string gamepadMappingsFile;
    /// The window's icon, an asset name (PNG).
    std::string iconFile;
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
    /// Handles every queued window and input event (the loop does this each turn); false once
    /// the window was closed.
    bool pollInput();
    /// Keys and pads go to `mapper` (not owned); without one, keys are dispatched as they are.
    void setInputMapper(InputMapper* mapper) { mapper_ = mapper; }
    /// Off: the player's mouse, keys and pads reach nothing (a replay plays instead).
    void setLiveInput(bool on) { liveInput_ = on; }

    void setFullscreen(bool on);
    bool isFullscreen() const;
    /// The window's last place and size outside fullscreen, and whether it is fullscreen now.
    WindowPlace windowPlace() const;
    int gamepadCount() const;

    /// Whether swaps wait for the display (when they do not, the loop sleeps instead).
    bool hasVsync() const;
    RenderDevice* device() const;
    bool isHeadless() const { return headless_; }
    bool hasGL() const;
    /// Reads the last drawn frame.
    bool readPixels(Image& out);

private:
    void pumpEvents(bool& quit);
    void handleKey(const void* sdlKeyEvent);
    void rememberPlace();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool headless_ = false;
    bool liveInput_ = true;
    bool quit_ = false;
    InputMapper* mapper_ = nullptr;
    PlatformCallbacks cb_;
};

/// Decodes PNG or JPEG bytes (installed into the texture cache at start-up).
bool decodeImageSdl(const std::vector<uint8_t>& bytes, Image& out, std::string& error);
/// Writes RGBA pixels as a PNG file.
bool writePng(const Image& img, const std::string& path);

} // namespace eng
