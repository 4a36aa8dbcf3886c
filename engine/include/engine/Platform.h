#pragma once
// What the game needs of the machine it runs on: a drawing surface, input turned into engine
// touches and keys, focus changes, the frame loop, image decoding and sound. Exactly one
// backend is linked into a program (backend/sdl on the desktop, backend/web in the browser),
// and createPlatform() makes it; the game above never knows which.
#include "engine/AudioEngine.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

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
    /// Asks for a stencil on the screen itself. Without one (the default on the desktop, where a
    /// software rasteriser fills much faster) frames that clip are drawn off screen and copied.
    bool screenStencil = false;
};

struct PlatformCallbacks {
    std::function<void()> enterBackground;
    std::function<void()> enterForeground;
    std::function<void()> quitRequested;
};

class Platform {
public:
    virtual ~Platform() = default;
    /// Opens the window (or page canvas, or offscreen surface) and the drawing device; falls
    /// back to the null device (with a log line) when no GL context can be had.
    virtual bool init(const PlatformConfig& cfg, const PlatformCallbacks& cb) = 0;
    /// The frame loop. `step` advances the game one fixed 1/60 s and returns false to stop;
    /// `draw` draws it as it stands. On the desktop this returns when the loop ends. In the
    /// browser the page owns the loop: run() hands it the frame and never returns, and the
    /// caller's stack stays as it is, so whatever `step` and `draw` refer to stays alive.
    virtual void run(const std::function<bool()>& step, const std::function<void()>& draw) = 0;
    /// Keys (and pads, where there are any) go to `mapper` (not owned); without one, keys are
    /// dispatched as they are.
    virtual void setInputMapper(InputMapper* mapper) = 0;
    /// Off: the player's input reaches nothing (a replay plays instead).
    virtual void setLiveInput(bool on) = 0;
    /// The window's last place and size outside fullscreen (a page answers its canvas size).
    virtual WindowPlace windowPlace() const = 0;
    virtual RenderDevice* device() const = 0;
    virtual bool isHeadless() const = 0;
    virtual bool hasGL() const = 0;
    /// Reads the last drawn frame.
    virtual bool readPixels(Image& out) = 0;
    /// The platform's PNG and JPEG decoder, for TextureCache::setImageDecoder.
    virtual ImageDecoder imageDecoder() const = 0;
    /// The platform's sound, opened; null when there is no audio device (logged).
    virtual std::unique_ptr<AudioEngine> createAudioEngine() = 0;
};

/// The platform this program was built for.
std::unique_ptr<Platform> createPlatform();

/// Writes RGBA pixels as a PNG file.
bool writePng(const Image& img, const std::string& path);

} // namespace eng
