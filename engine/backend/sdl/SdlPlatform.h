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
#include "engine/Platform.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace eng {

class InputMapper;
class RenderDevice;

class SdlPlatform : public Platform {
public:
    SdlPlatform();
    ~SdlPlatform() override;
    /// Opens the window or offscreen surface and the drawing device; falls back to the null
    /// device (with a log line) when no GL context can be had.
    bool init(const PlatformConfig& cfg, const PlatformCallbacks& cb) override;
    /// The frame loop, until `step` returns false or the window closes. `step` advances the
    /// game one fixed 1/60 s; `draw` draws it as it stands. Headless runs go flat out, one
    /// step and one drawing per turn. Windowed runs step by elapsed real time (FramePacer)
    /// and draw once per displayed frame, so the game keeps its speed on any display.
    void run(const std::function<bool()>& step, const std::function<void()>& draw) override;
    /// Handles every queued window and input event (the loop does this each turn); false once
    /// the window was closed.
    bool pollInput();
    /// Keys and pads go to `mapper` (not owned); without one, keys are dispatched as they are.
    void setInputMapper(InputMapper* mapper) override { mapper_ = mapper; }
    /// Off: the player's mouse, keys and pads reach nothing (a replay plays instead).
    void setLiveInput(bool on) override { liveInput_ = on; }

    void setFullscreen(bool on);
    bool isFullscreen() const;
    /// The window's last place and size outside fullscreen, and whether it is fullscreen now.
    WindowPlace windowPlace() const override;
    int gamepadCount() const;

    /// Whether swaps wait for the display (when they do not, the loop sleeps instead).
    bool hasVsync() const;
    RenderDevice* device() const override;
    bool isHeadless() const override { return headless_; }
    bool hasGL() const override;
    /// Reads the last drawn frame.
    bool readPixels(Image& out) override;
    ImageDecoder imageDecoder() const override;
    std::unique_ptr<AudioEngine> createAudioEngine() override;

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

} // namespace eng
