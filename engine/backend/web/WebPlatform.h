#pragma once
// The browser platform: a WebGL 1 context on the page's canvas, which fills the page at the
// device's pixel density; touches (one finger, as on the desktop), the mouse and keys through
// emscripten's html5 API; the back gesture and Escape as the back key; the frame loop on the
// page's animation frames, stepping the game 1/60 s per 1/60 s of real time; the game stopped
// while the tab is hidden. Saves live in IndexedDB (mounted before main, see pre.js) and are
// copied out after every save.
#include "engine/Platform.h"

#include <memory>

namespace eng {

class WebPlatform : public Platform {
public:
    WebPlatform();
    ~WebPlatform() override;
    bool init(const PlatformConfig& cfg, const PlatformCallbacks& cb) override;
    void run(const std::function<bool()>& step, const std::function<void()>& draw) override;
    void setInputMapper(InputMapper* mapper) override;
    void setLiveInput(bool on) override;
    /// The canvas's size in CSS pixels; a page has no place on the screen of its own.
    WindowPlace windowPlace() const override;
    RenderDevice* device() const override;
    bool isHeadless() const override { return false; }
    bool hasGL() const override;
    bool readPixels(Image& out) override;
    ImageDecoder imageDecoder() const override;
    std::unique_ptr<AudioEngine> createAudioEngine() override;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

/// Decodes PNG or JPEG bytes with stb_image.
bool decodeImageStb(const std::vector<uint8_t>& bytes, Image& out, std::string& error);

} // namespace eng
