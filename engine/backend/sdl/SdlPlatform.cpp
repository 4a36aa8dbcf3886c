#include "SdlPlatform.h"

#include "GLRenderDevice.h"
#include "NullRenderDevice.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/FramePacer.h"
#include "engine/Log.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <cstdlib>
#include <cstring>

namespace eng {

struct SdlPlatform::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    std::unique_ptr<GLRenderDevice> glDevice;
    std::unique_ptr<NullRenderDevice> nullDevice;
    RenderDevice* device = nullptr;
    bool vsync = false;
    bool mouseDown = false;
    bool focused = true;
    bool sdlUp = false;
};

SdlPlatform::SdlPlatform() : impl_(std::make_unique<Impl>()) {}

SdlPlatform::~SdlPlatform() {
    setCurrentDevice(nullptr);
    impl_->glDevice.reset();
    if (impl_->gl) SDL_GL_DeleteContext(impl_->gl);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    if (impl_->sdlUp) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
}

RenderDevice* SdlPlatform::device() const { return impl_->device; }
bool SdlPlatform::hasGL() const { return impl_->glDevice != nullptr; }

bool SdlPlatform::init(const PlatformConfig& cfg, const PlatformCallbacks& cb) {
    cb_ = cb;
#if defined(__GLIBC__)
    // Frame storage freed at the top of the heap (the software rasteriser's binning memory) would
    // be handed back to the system and faulted in again every frame: a fifth of a busy frame.
    // Keep what was freed, and take large blocks from the heap rather than fresh mappings.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, 16 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
    headless_ = cfg.headless;
    bool haveDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if (!headless_ && !haveDisplay) {
        logInfo("no display found: running headless");
        headless_ = true;
    }
    if (headless_ && !cfg.nullDevice && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // A window tries GLX first: EGL on X11 costs Mesa about 2 ms a frame. Where GLX gives no ES
    // context (GLXBadFBConfig on some drivers) the window is made again through EGL, below.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, headless_ ? "1" : "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");

    auto fallBackToNull = [&](const std::string& why) {
        if (!why.empty()) logWarn("drawing disabled: " + why);
        impl_->nullDevice = std::make_unique<NullRenderDevice>();
        impl_->device = impl_->nullDevice.get();
        setCurrentDevice(impl_->device);
        headless_ = true;
        return true;
    };
    if (cfg.nullDevice) {
        if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) == 0) impl_->sdlUp = true;
        return fallBackToNull("");
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
        return fallBackToNull(std::string("SDL video failed: ") + SDL_GetError());
    impl_->sdlUp = true;

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    int w = cfg.width, h = cfg.height;
    if (w <= 0 || h <= 0) {
        if (headless_) {
            w = int(cfg.designW);
            h = int(cfg.designH);
        } else {
            // Portrait, as tall as the screen allows.
            SDL_Rect usable{0, 0, 720, 1280};
            SDL_GetDisplayUsableBounds(0, &usable);
            h = std::min(int(cfg.designH), int(float(usable.h) * 0.9f));
            w = int(float(h) * cfg.designW / cfg.designH);
        }
    }
    Uint32 flags = SDL_WINDOW_OPENGL | (headless_ ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    impl_->window = SDL_CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!impl_->window) return fallBackToNull(std::string("no window: ") + SDL_GetError());
    impl_->gl = SDL_GL_CreateContext(impl_->window);
    if (!impl_->gl && !headless_ && !SDL_GetHintBoolean(SDL_HINT_VIDEO_X11_FORCE_EGL, SDL_FALSE)) {
        logInfo(std::string("no GL ES context through GLX (") + SDL_GetError() + "): trying EGL");
        SDL_DestroyWindow(impl_->window); // unloads the GL library, so the next window loads EGL's
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
        impl_->window = SDL_CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        if (!impl_->window) return fallBackToNull(std::string("no window: ") + SDL_GetError());
        impl_->gl = SDL_GL_CreateContext(impl_->window);
    }
    if (!impl_->gl) return fallBackToNull(std::string("no GL context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(impl_->window, impl_->gl);
    if (!headless_) impl_->vsync = SDL_GL_SetSwapInterval(1) == 0;
    impl_->glDevice = std::make_unique<GLRenderDevice>(cfg.designW, cfg.designH);
    if (!impl_->glDevice->init()) {
        impl_->glDevice.reset();
        return fallBackToNull("GL programs did not build");
    }
    impl_->device = impl_->glDevice.get();
    setCurrentDevice(impl_->device);
    int dw = w, dh = h;
    SDL_GL_GetDrawableSize(impl_->window, &dw, &dh);
    Director::getInstance()->setFrameSize(dw, dh);
    return true;
}

bool SdlPlatform::readPixels(Image& out) { return impl_->device && impl_->device->readPixels(out); }

static KeyCode keyOf(SDL_Keycode k) {
    switch (k) {
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE:
    case SDLK_AC_BACK: return KeyCode::Back;
    case SDLK_RETURN: return KeyCode::Enter;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_LEFT: return KeyCode::Left;
    case SDLK_RIGHT: return KeyCode::Right;
    case SDLK_UP: return KeyCode::Up;
    case SDLK_DOWN: return KeyCode::Down;
    default: return KeyCode::Other;
    }
}

void SdlPlatform::pumpEvents(bool& quit) {
    Director* d = Director::getInstance();
    EventDispatcher* ev = d->getEventDispatcher();
    SDL_Event e;
    auto toDesign = [&](int x, int y) {
        // Mouse coordinates are window points; the viewport is in drawable pixels.
        int ww = 1, wh = 1, dw = 1, dh = 1;
        SDL_GetWindowSize(impl_->window, &ww, &wh);
        SDL_GL_GetDrawableSize(impl_->window, &dw, &dh);
        return d->convertToGL(Vec2(float(x) * float(dw) / float(ww), float(y) * float(dh) / float(wh)));
    };
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            quit = true;
            if (cb_.quitRequested) cb_.quitRequested();
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && impl_->window) {
                impl_->mouseDown = true;
                ev->dispatchTouchBegan(0, toDesign(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (impl_->mouseDown && impl_->window) ev->dispatchTouchMoved(0, toDesign(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && impl_->mouseDown && impl_->window) {
                impl_->mouseDown = false;
                ev->dispatchTouchEnded(0, toDesign(e.button.x, e.button.y));
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            Rect vp = d->getViewport();
            int dw = 1, dh = 1;
            if (impl_->window) SDL_GL_GetDrawableSize(impl_->window, &dw, &dh);
            Vec2 p = d->convertToGL(Vec2(e.tfinger.x * float(dw), e.tfinger.y * float(dh)));
            (void)vp;
            int id = 1 + int(e.tfinger.fingerId & 0xFFFF);
            if (e.type == SDL_FINGERDOWN) ev->dispatchTouchBegan(id, p);
            else if (e.type == SDL_FINGERMOTION) ev->dispatchTouchMoved(id, p);
            else ev->dispatchTouchEnded(id, p);
            break;
        }
        case SDL_KEYDOWN:
            if (!e.key.repeat) ev->dispatchKey(keyOf(e.key.keysym.sym), true);
            break;
        case SDL_KEYUP: ev->dispatchKey(keyOf(e.key.keysym.sym), false); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                if (impl_->focused && !headless_) {
                    impl_->focused = false;
                    if (cb_.enterBackground) cb_.enterBackground();
                }
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
                if (!impl_->focused && !headless_) {
                    impl_->focused = true;
                    if (cb_.enterForeground) cb_.enterForeground();
                }
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED: {
                int dw = 1, dh = 1;
                SDL_GL_GetDrawableSize(impl_->window, &dw, &dh);
                d->setFrameSize(dw, dh);
                break;
            }
            default: break;
            }
            break;
        default: break;
        }
    }
}

bool SdlPlatform::hasVsync() const { return impl_->vsync; }

void SdlPlatform::run(const std::function<bool()>& step, const std::function<void()>& draw) {
    Director* d = Director::getInstance();
    auto present = [&] {
        draw();
        if (impl_->window && impl_->gl) SDL_GL_SwapWindow(impl_->window);
    };
    bool quit = false;
    if (headless_) {
        while (!quit) {
            if (impl_->sdlUp) pumpEvents(quit);
            if (quit || !step()) break;
            present();
        }
        return;
    }
    const double freq = double(SDL_GetPerformanceFrequency());
    auto seconds = [freq] { return double(SDL_GetPerformanceCounter()) / freq; };
    auto sleepFor = [](double s) { SDL_Delay(Uint32(std::clamp(s * 1000.0, 0.0, 100.0))); };
    FramePacer pacer(d->getAnimationInterval());
    while (!quit) {
        pumpEvents(quit);
        if (quit) break;
        if (!d->isAnimating()) {
            // Stopped in the background: nothing steps, and the time away is not caught up.
            sleepFor(pacer.stepSeconds());
            pacer.reset(seconds());
            continue;
        }
        const int due = pacer.advance(seconds());
        if (due == 0) {
            // Nothing changed since the last drawing: wait for the next step instead of
            // redrawing (a swap that does not wait would spin here).
            sleepFor(pacer.untilNextStep(seconds()));
            continue;
        }
        for (int i = 0; i < due; ++i)
            if (!step()) return;
        present();
        if (!impl_->vsync) sleepFor(pacer.untilNextStep(seconds()));
    }
}

bool decodeImageSdl(const std::vector<uint8_t>& bytes, Image& out, std::string& error) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) {
        error = SDL_GetError();
        return false;
    }
    SDL_Surface* s = IMG_Load_RW(rw, 1);
    if (!s) {
        error = IMG_GetError();
        return false;
    }
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    if (!c) {
        error = SDL_GetError();
        return false;
    }
    out.width = c->w;
    out.height = c->h;
    out.rgba.resize(size_t(c->w) * c->h * 4);
    SDL_LockSurface(c);
    for (int y = 0; y < c->h; ++y)
        std::memcpy(&out.rgba[size_t(y) * c->w * 4], static_cast<uint8_t*>(c->pixels) + size_t(y) * c->pitch,
                    size_t(c->w) * 4);
    SDL_UnlockSurface(c);
    SDL_FreeSurface(c);
    return true;
}

bool writePng(const Image& img, const std::string& path) {
    if (!img.valid()) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(img.rgba.data()), img.width, img.height,
                                                        32, img.width * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!s) return false;
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) logError("cannot write " + path + ": " + IMG_GetError());
    return rc == 0;
}

} // namespace eng
