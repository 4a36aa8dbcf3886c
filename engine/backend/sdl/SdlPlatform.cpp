/*
 * Runs the engine on SDL: it opens the window and GL context, turns SDL events into touches, keys
 * and controls, and paces the step and draw callbacks. init() comes first and settles on a GL or a
 * null device; later methods look at the window, the GL device and headless_ to decide what they
 * can do. run() pumps events, steps and presents until quit_ is set or a step returns false, while
 * pollInput() pumps without stepping. Image decoding, PNG writing and the audio engine are offered
 * from here too.
 */
#include "SdlPlatform.h"

#include "GLRenderDevice.h"
#include "NullRenderDevice.h"
#include "SdlAudioEngine.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/FileUtils.h"
#include "engine/FramePacer.h"
#include "engine/InputMapper.h"
#include "engine/Log.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <cstdlib>
#include <cstring>
#include <map>

namespace eng {

// SDL state behind the platform. `device` points at whichever of glDevice and nullDevice is in use
// and owns nothing; window, gl and the pads are raw handles that the destructor releases.
struct SdlPlatform::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    std::unique_ptr<GLRenderDevice> glDevice;
    std::unique_ptr<NullRenderDevice> nullDevice;
    RenderDevice* device = nullptr;
    // True once the driver has accepted a swap interval of 1; otherwise run() sleeps between
    // frames itself.
    bool vsync = false;
    bool mouseDown = false;
    bool focused = true;
    bool sdlUp = false;
    // What has been started so far, so that the destructor quits just that.
    Uint32 subsystems = 0;
    WindowPlace place;                            ///< last place outside fullscreen
    // Keyed by instance id, the number that button, axis and removal events carry.
    std::map<SDL_JoystickID, SDL_GameController*> pads;
};

SdlPlatform::SdlPlatform() : impl_(std::make_unique<Impl>()) {}

// The order matters. The current device is cleared before its object goes, the GL device goes
// while its context still exists (deleting GL objects needs one), the context goes before its
// window, and SDL itself comes last.
SdlPlatform::~SdlPlatform() {
    setCurrentDevice(nullptr);
    impl_->glDevice.reset();
    for (auto& [id, pad] : impl_->pads) SDL_GameControllerClose(pad);
    if (impl_->gl) SDL_GL_DeleteContext(impl_->gl);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    if (impl_->sdlUp) SDL_QuitSubSystem(impl_->subsystems);
}

RenderDevice* SdlPlatform::device() const { return impl_->device; }
bool SdlPlatform::hasGL() const { return impl_->glDevice != nullptr; }

// Returns true on every path: a failure on the way to a GL device ends in the null device, which
// runs headless. Callers learn which one they got from hasGL().
bool SdlPlatform::init(const PlatformConfig& cfg, const PlatformCallbacks& cb) {
    cb_ = cb;
#if defined(__GLIBC__)
    // Frame storage freed at the top of the heap (the software rasteriser's binning memory) would
    // be handed back to the system and faulted in again every frame: a fifth of a busy frame.
    // Keep what was freed, and take large blocks from the heap rather than fresh mappings.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    // The heap grows with 16 MiB to spare, and blocks below 32 MiB come from it rather than from
    // mappings of their own.
    mallopt(M_TOP_PAD, 16 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
    headless_ = cfg.headless;
    bool haveDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if (!headless_ && !haveDisplay) {
        logInfo("no display found: running headless");
        headless_ = true;
    }
    // SDL reads the driver name when video starts, so this has to come before SDL_Init. A driver
    // the user has set wins.
    if (headless_ && !cfg.nullDevice && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // A window tries GLX first: EGL on X11 costs Mesa about 2 ms a frame. Where GLX gives no ES
    // context (GLXBadFBConfig on some drivers) the window is made again through EGL, below.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, headless_ ? "1" : "0");
    // With both kinds of synthetic event off, a finger arrives as a finger and the mouse as a
    // mouse. Otherwise one press could reach the dispatcher as two touches.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");

    // Shared way out of init(). An empty reason means the null device was asked for, so nothing is
    // logged. headless_ becomes true even if a window was wanted, which sends run() into its loop
    // without pacing.
    auto fallBackToNull = [&](const std::string& why) {
        if (!why.empty()) logWarn("drawing disabled: " + why);
        impl_->nullDevice = std::make_unique<NullRenderDevice>();
        impl_->device = impl_->nullDevice.get();
        setCurrentDevice(impl_->device);
        headless_ = true;
        return true;
    };
    // Pads: what SDL's own database maps, plus the player's file of mappings.
    auto startPads = [&] {
        if (!cfg.gamepads) return;
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            logWarn(std::string("game pads unavailable: ") + SDL_GetError());
            return;
        }
        // Noted for the destructor. A failed start returns above and leaves the rest of the
        // platform working without pads.
        impl_->subsystems |= SDL_INIT_GAMECONTROLLER;
        std::vector<uint8_t> bytes;
        if (!cfg.gamepadMappingsFile.empty() && FileUtils::getInstance()->readWholeFile(cfg.gamepadMappingsFile, bytes, 4u << 20)) {
            // The mappings are parsed during the call and the closing 1 frees the stream, so the
            // bytes need not outlive this block.
            const int n = SDL_GameControllerAddMappingsFromRW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
            if (n < 0) logWarn("pad mappings " + cfg.gamepadMappingsFile + ": " + SDL_GetError());
            else logInfo("pad mappings: " + std::to_string(n) + " from " + cfg.gamepadMappingsFile);
        }
        // Pads already plugged in arrive as "added" events, like the ones plugged in later.
    };
    if (cfg.nullDevice) {
        // Events are started even with nothing to draw, so that pads and quit requests still
        // arrive. If that fails, sdlUp stays false and neither run() nor pollInput() polls SDL.
        if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) == 0) {
            impl_->sdlUp = true;
            impl_->subsystems = SDL_INIT_EVENTS | SDL_INIT_TIMER;
            startPads();
        }
        return fallBackToNull("");
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
        return fallBackToNull(std::string("SDL video failed: ") + SDL_GetError());
    impl_->sdlUp = true;
    impl_->subsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER;
    startPads();

    // SDL reads these attributes when it makes the window and the context, so they are set before
    // both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    // Depth is never used; the stencil only where asked for (see PlatformConfig::screenStencil).
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, cfg.screenStencil ? 8 : 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    int w = cfg.width, h = cfg.height;
    int x = cfg.x, y = cfg.y;
    if (headless_) {
        // A hidden window has no screen to fit: it takes the design size unless the caller gave
        // both sides, and a remembered position is ignored.
        if (w <= 0 || h <= 0) {
            w = int(cfg.designW);
            h = int(cfg.designH);
        }
        x = y = WindowPlace::kCentred;
    } else {
        // The display the remembered place lies on, or the first; a place on no display (a
        // monitor since unplugged) is forgotten.
        SDL_Rect usable{0, 0, int(cfg.designW), int(cfg.designH)};
        // If the query fails, the design size set above serves as the bounds.
        SDL_GetDisplayUsableBounds(0, &usable);
        bool placed = false;
        if (x != WindowPlace::kCentred && y != WindowPlace::kCentred && w > 0 && h > 0) {
            for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
                SDL_Rect b;
                if (SDL_GetDisplayUsableBounds(i, &b) != 0) continue;
                // Width of the overlap between window and display. A window at x 1800 and 400
                // wide, on a display from 0 to 1920, gives min(2200, 1920) - max(1800, 0) = 120; a
                // negative result means they are apart. The window counts as lying on a display
                // when the overlap is at least 64 both ways, and the first such display is taken.
                const int ox = std::min(x + w, b.x + b.w) - std::max(x, b.x);
                const int oy = std::min(y + h, b.y + b.h) - std::max(y, b.y);
                if (ox >= 64 && oy >= 64) {
                    usable = b;
                    placed = true;
                    break;
                }
            }
        }
        // The position alone is dropped. A remembered size is still used, clamped below to the
        // bounds of the first display.
        if (!placed) x = y = WindowPlace::kCentred;
        if (w <= 0 || h <= 0) {
            // Portrait, as tall as the screen allows, up to twice the design size.
            h = std::min(int(cfg.designH) * 2, int(float(usable.h) * 0.9f));
            // Keeps the design's proportions. For a 480 x 800 design and 1000 usable rows, h is
            // min(1600, 900) = 900 and w is 900 * 480 / 800 = 540.
            w = int(float(h) * cfg.designW / cfg.designH);
        }
        // The inner max keeps the upper bound from falling below 160, since std::clamp needs its
        // bounds in order.
        w = std::clamp(w, 160, std::max(160, usable.w));
        h = std::clamp(h, 160, std::max(160, usable.h));
    }
    const int posX = x == WindowPlace::kCentred ? int(SDL_WINDOWPOS_CENTERED) : x;
    const int posY = y == WindowPlace::kCentred ? int(SDL_WINDOWPOS_CENTERED) : y;
    // With high DPI allowed, the drawable can have more pixels than the window has points, so the
    // two sizes are asked for separately wherever they matter.
    Uint32 flags = SDL_WINDOW_OPENGL | (headless_ ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    impl_->window = SDL_CreateWindow(cfg.title.c_str(), posX, posY, w, h, flags);
    if (!impl_->window) return fallBackToNull(std::string("no window: ") + SDL_GetError());
    // The place and the icon again if the window is made a second time for another GL path.
    SDL_Surface* icon = nullptr;
    if (!headless_ && !cfg.iconFile.empty()) {
        const std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(cfg.iconFile);
        // Decoding fills a surface with pixels of its own, so the file's bytes may go at the end
        // of this block. The surface is kept until the context has been tried, as a second window
        // needs the icon too.
        icon = bytes.empty() ? nullptr : IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
        if (!icon) logWarn("window icon " + cfg.iconFile + " missing or unreadable");
    }
    // Recording the place here gives windowPlace() an answer even if no move or resize event
    // follows.
    auto dressWindow = [&] {
        if (icon) SDL_SetWindowIcon(impl_->window, icon);
        rememberPlace();
    };
    dressWindow();
    impl_->gl = SDL_GL_CreateContext(impl_->window);
    // SDL lets an environment variable override the hint set above. If that has already forced
    // EGL, a second try would repeat the first, so it is skipped.
    if (!impl_->gl && !headless_ && !SDL_GetHintBoolean(SDL_HINT_VIDEO_X11_FORCE_EGL, SDL_FALSE)) {
        logInfo(std::string("no GL ES context through GLX (") + SDL_GetError() + "): trying EGL");
        SDL_DestroyWindow(impl_->window); // unloads the GL library, so the next window loads EGL's
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
        impl_->window = SDL_CreateWindow(cfg.title.c_str(), posX, posY, w, h, flags);
        if (!impl_->window) {
            if (icon) SDL_FreeSurface(icon);
            return fallBackToNull(std::string("no window: ") + SDL_GetError());
        }
        dressWindow();
        impl_->gl = SDL_GL_CreateContext(impl_->window);
    }
    if (icon) SDL_FreeSurface(icon);
    if (!impl_->gl) return fallBackToNull(std::string("no GL context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(impl_->window, impl_->gl);
    // SDL answers 0 when the interval is accepted. A headless run leaves vsync false and does not
    // wait for a display.
    if (!headless_) impl_->vsync = SDL_GL_SetSwapInterval(1) == 0;
    impl_->glDevice = std::make_unique<GLRenderDevice>(cfg.designW, cfg.designH);
    if (!impl_->glDevice->init()) {
        // The half-built device goes while its context is still current. The window and context
        // stay until the destructor.
        impl_->glDevice.reset();
        return fallBackToNull("GL programs did not build");
    }
    impl_->device = impl_->glDevice.get();
    setCurrentDevice(impl_->device);
    // Done before the drawable size is read, so the Director ends up with the size of the window
    // as it will be shown.
    if (cfg.fullscreen && !headless_) setFullscreen(true);
    // The window size serves as the starting value; the drawable size in pixels replaces it and
    // can be larger on a dense display.
    int dw = w, dh = h;
    SDL_GL_GetDrawableSize(impl_->window, &dw, &dh);
    Director::getInstance()->setFrameSize(dw, dh);
    return true;
}

// Updates the stored place from a window in its ordinary state and otherwise leaves the earlier
// one, so quitting from fullscreen still yields the old window. It does nothing when headless.
void SdlPlatform::rememberPlace() {
    if (!impl_->window || headless_) return;
    const Uint32 f = SDL_GetWindowFlags(impl_->window);
    // A maximised or fullscreen window's size is not the one to come back to.
    if (f & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) return;
    SDL_GetWindowPosition(impl_->window, &impl_->place.x, &impl_->place.y);
    SDL_GetWindowSize(impl_->window, &impl_->place.width, &impl_->place.height);
    // The position is the picture's; a window is placed by its frame. Without this the window
    // would open a title bar lower at every start.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(impl_->window, &top, &left, &bottom, &right) == 0) {
        // With a title bar 30 high and the picture at y 130, the stored y is 100. If the border
        // sizes are unknown, the picture's position is kept.
        impl_->place.x -= left;
        impl_->place.y -= top;
    }
}

// Compares with the window's real state, so asking for the mode it is already in does nothing. A
// refusal by SDL is logged and leaves the frame size as it was.
void SdlPlatform::setFullscreen(bool on) {
    if (!impl_->window || headless_ || on == isFullscreen()) return;
    // Has to come before the switch: afterwards rememberPlace() would turn the fullscreen window
    // away.
    if (on) rememberPlace();
    if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        logWarn(std::string("fullscreen: ") + SDL_GetError());
        return;
    }
    int dw = 1, dh = 1;
    SDL_GL_GetDrawableSize(impl_->window, &dw, &dh);
    // Passed on at once, as the matching size event is not handled until the next pump.
    Director::getInstance()->setFrameSize(dw, dh);
}

bool SdlPlatform::isFullscreen() const {
    return impl_->window && (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN) != 0;
}

// The mode is asked for live, while position and size are the last ones outside fullscreen. The
// result can thus say fullscreen and still carry the window to return to.
WindowPlace SdlPlatform::windowPlace() const {
    WindowPlace p = impl_->place;
    p.fullscreen = isFullscreen();
    return p;
}

int SdlPlatform::gamepadCount() const { return int(impl_->pads.size()); }

// False before init() has set a device, and with the null device, which has no pixels to give.
bool SdlPlatform::readPixels(Image& out) { return impl_->device && impl_->device->readPixels(out); }

ImageDecoder SdlPlatform::imageDecoder() const { return decodeImageSdl; }

// Null when not even SDL's silent driver opens, so the caller has to allow for having no audio
// engine.
std::unique_ptr<AudioEngine> SdlPlatform::createAudioEngine() {
    auto audio = std::make_unique<SdlAudioEngine>();
    if (!audio->init()) return nullptr;
    return audio;
}

std::unique_ptr<Platform> createPlatform() { return std::make_unique<SdlPlatform>(); }

// Key codes for the event dispatcher, which handleKey() uses when there is no mapper. An unlisted
// key becomes Other and is still sent, whereas controlOfKey() refuses it.
static KeyCode keyOf(SDL_Keycode k) {
    switch (k) {
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE:
    case SDLK_AC_BACK: return KeyCode::Back;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Enter;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_LEFT: return KeyCode::Left;
    case SDLK_RIGHT: return KeyCode::Right;
    case SDLK_UP: return KeyCode::Up;
    case SDLK_DOWN: return KeyCode::Down;
    default: return KeyCode::Other;
    }
}

/// The control a key stands for, or false.
static bool controlOfKey(const SDL_Keysym& k, Control& out) {
    switch (k.sym) {
    case SDLK_SPACE: out = Control::Finger; return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: out = Control::Press; return true;
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE:
    case SDLK_AC_BACK: out = Control::Back; return true;
    case SDLK_LEFT:
    case SDLK_a: out = Control::Left; return true;
    case SDLK_RIGHT:
    case SDLK_d: out = Control::Right; return true;
    case SDLK_UP:
    case SDLK_w: out = Control::Up; return true;
    case SDLK_DOWN:
    case SDLK_s: out = Control::Down; return true;
    // Shift is read from the state stored with the event, so it is the one that held when Tab was
    // pressed or let go.
    case SDLK_TAB: out = (k.mod & KMOD_SHIFT) ? Control::Previous : Control::Next; return true;
    default: return false;
    }
}

// Counterpart of controlOfKey() for pads. On false `out` is left unset, so callers test the result
// before using it. The shoulder buttons do what Shift+Tab and Tab do on the keyboard.
static bool controlOfPadButton(Uint8 b, Control& out) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
    case SDL_CONTROLLER_BUTTON_START: out = Control::Press; return true;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK: out = Control::Back; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = Control::Left; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = Control::Right; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: out = Control::Up; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = Control::Down; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = Control::Previous; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = Control::Next; return true;
    default: return false;
    }
}

// `event` must point at an SDL_KeyboardEvent. The fullscreen keys come before the liveInput_
// check, so they work even while live input is off. Other keys go to the mapper if there is one
// and to the event dispatcher if not, but not to both.
void SdlPlatform::handleKey(const void* event) {
    const SDL_KeyboardEvent& k = *static_cast<const SDL_KeyboardEvent*>(event);
    const bool down = k.type == SDL_KEYDOWN;
    // The window's own keys, whoever else listens.
    const bool altEnter = (k.keysym.sym == SDLK_RETURN || k.keysym.sym == SDLK_KP_ENTER) && (k.keysym.mod & KMOD_ALT);
    // Enter let go with Alt held still ends a press that began without it.
    if (k.keysym.sym == SDLK_F11 || (altEnter && down)) {
        // A held key repeats its event; without the check the window would flip back and forth.
        if (down && !k.repeat) setFullscreen(!isFullscreen());
        return;
    }
    if (!liveInput_) return;
    if (!mapper_) {
        if (!k.repeat) Director::getInstance()->getEventDispatcher()->dispatchKey(keyOf(k.keysym.sym), down);
        return;
    }
    Control c;
    // Repeats are passed on and marked as such, so the mapper can tell them from a fresh press;
    // the dispatcher path above drops them.
    if (controlOfKey(k.keysym, c)) mapper_->control(c, down, k.repeat != 0);
}

// Handles waiting input without running a step. Nothing here clears quit_, so once a quit has been
// seen the answer stays false.
bool SdlPlatform::pollInput() {
    if (impl_->sdlUp) pumpEvents(quit_);
    return !quit_;
}

// Empties SDL's event queue. Touches, keys and controls are passed on only while liveInput_ is
// set, whereas quitting, window changes and pads being plugged in or out are handled regardless. A
// quit does not stop the loop: events queued behind it are still handled.
void SdlPlatform::pumpEvents(bool& quit) {
    Director* d = Director::getInstance();
    EventDispatcher* ev = d->getEventDispatcher();
    SDL_Event e;
    auto toDesign = [&](int x, int y) {
        // Mouse coordinates are window points; the viewport is in drawable pixels.
        int ww = 1, wh = 1, dw = 1, dh = 1;
        SDL_GetWindowSize(impl_->window, &ww, &wh);
        SDL_GL_GetDrawableSize(impl_->window, &dw, &dh);
        // In a window 480 points wide with 960 pixels, a click at x 100 becomes pixel 200 before
        // the Director converts it to design coordinates.
        return d->convertToGL(Vec2(float(x) * float(dw) / float(ww), float(y) * float(dh) / float(wh)));
    };
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            quit = true;
            if (cb_.quitRequested) cb_.quitRequested();
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (liveInput_ && e.button.button == SDL_BUTTON_LEFT && impl_->window) {
                // Moves and the release are passed on only after a press seen here, so a drag
                // begun elsewhere does not turn into a touch without a beginning.
                impl_->mouseDown = true;
                ev->dispatchTouchBegan(0, toDesign(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (liveInput_ && impl_->mouseDown && impl_->window) ev->dispatchTouchMoved(0, toDesign(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (liveInput_ && e.button.button == SDL_BUTTON_LEFT && impl_->mouseDown && impl_->window) {
                impl_->mouseDown = false;
                ev->dispatchTouchEnded(0, toDesign(e.button.x, e.button.y));
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (!liveInput_) break;
            int dw = 1, dh = 1;
            if (impl_->window) SDL_GL_GetDrawableSize(impl_->window, &dw, &dh);
            // Finger positions are fractions of the window, not points: x 0.25 on a drawable 1080
            // pixels wide is pixel 270.
            Vec2 p = d->convertToGL(Vec2(e.tfinger.x * float(dw), e.tfinger.y * float(dh)));
            // The low 16 bits plus 1 give ids from 1 to 65536, clear of the mouse, which is touch
            // 0.
            int id = 1 + int(e.tfinger.fingerId & 0xFFFF);
            if (e.type == SDL_FINGERDOWN) ev->dispatchTouchBegan(id, p);
            else if (e.type == SDL_FINGERMOTION) ev->dispatchTouchMoved(id, p);
            else ev->dispatchTouchEnded(id, p);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: handleKey(&e.key); break;
        case SDL_CONTROLLERDEVICEADDED: {
            // `which` is a device index here; the pad's events carry its instance id.
            SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
            if (!pad) {
                logWarn(std::string("game pad could not be opened: ") + SDL_GetError());
                break;
            }
            const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
            // SDL can announce a pad that is already open. Closing here gives back the reference
            // just taken and leaves the stored handle valid.
            if (impl_->pads.count(id)) {
                SDL_GameControllerClose(pad); // already open: a second reference only
                break;
            }
            impl_->pads[id] = pad;
            const char* name = SDL_GameControllerName(pad);
            logInfo(std::string("game pad connected: ") + (name ? name : "unnamed"));
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = impl_->pads.find(e.cdevice.which);
            if (it == impl_->pads.end()) break;
            SDL_GameControllerClose(it->second);
            impl_->pads.erase(it);
            logInfo("game pad disconnected");
            // What the pad held is let go of, as a finger lifted.
            if (mapper_ && liveInput_) mapper_->releaseAll();
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            Control c;
            // Pads reach the game through the mapper alone; without one their buttons and sticks
            // have no effect.
            if (mapper_ && liveInput_ && controlOfPadButton(e.cbutton.button, c))
                mapper_->control(c, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            if (!mapper_ || !liveInput_) break;
            // Other axes, such as the right stick and the triggers, are ignored.
            if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) break;
            auto it = impl_->pads.find(e.caxis.which);
            if (it == impl_->pads.end()) break;
            auto axis = [&](SDL_GameControllerAxis a) {
                // SDL's axes go from -32768 to 32767. Dividing by 32767 makes the upper end
                // exactly 1, and the max brings the lower end, about -1.00003, back to -1.
                return std::max(-1.0f, float(SDL_GameControllerGetAxis(it->second, a)) / 32767.0f);
            };
            // Pads report y downwards; the engine's y is up.
            mapper_->setStick(axis(SDL_CONTROLLER_AXIS_LEFTX), -axis(SDL_CONTROLLER_AXIS_LEFTY));
            break;
        }
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                // Keys let go of while another window has the keyboard never arrive here.
                if (mapper_ && liveInput_) mapper_->releaseAll();
                // Losing focus and being minimised can arrive as separate events. The flag lets
                // enterBackground run once for them, and enterForeground once on return.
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
            case SDL_WINDOWEVENT_MOVED: rememberPlace(); break;
            // SDL sends this for resizes by the program as well as by the player, so a fullscreen
            // switch passes through here too.
            case SDL_WINDOWEVENT_SIZE_CHANGED: {
                int dw = 1, dh = 1;
                SDL_GL_GetDrawableSize(impl_->window, &dw, &dh);
                d->setFrameSize(dw, dh);
                rememberPlace();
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

// Calls `step` at the engine's animation interval and `draw` after it, until a quit or until
// `step` returns false, which ends the run without another drawing. A headless run takes one step
// per pass as fast as it can; a windowed one asks the pacer how many steps are due.
void SdlPlatform::run(const std::function<bool()>& step, const std::function<void()>& draw) {
    Director* d = Director::getInstance();
    auto present = [&] {
        draw();
        if (impl_->window && impl_->gl) SDL_GL_SwapWindow(impl_->window);
    };
    // A reference to the member: a quit already seen by pollInput() keeps the loop from starting,
    // and one seen here is still known after the return.
    bool& quit = quit_;
    if (headless_) {
        // Without GL nothing is drawn, so the frames are not visited for drawing either (the
        // caller can still draw the last one for its figures).
        const bool drawing = impl_->glDevice != nullptr;
        while (!quit) {
            if (impl_->sdlUp) pumpEvents(quit);
            if (quit || !step()) break;
            if (drawing) present();
        }
        return;
    }
    const double freq = double(SDL_GetPerformanceFrequency());
    auto seconds = [freq] { return double(SDL_GetPerformanceCounter()) / freq; };
    // A sleep lasts at most 100 ms, so events are not left waiting long, and a time already past
    // becomes 0 instead of wrapping round as an unsigned number. Fractions are cut: 16.7 ms sleeps
    // for 16.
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
        // Steps that have fallen behind are made up before a single drawing: with 3 due, three
        // steps run and one frame is shown.
        for (int i = 0; i < due; ++i)
            if (!step()) return;
        present();
        // With vsync the swap does the waiting; without it the loop would keep asking the pacer
        // until the next step came due.
        if (!impl_->vsync) sleepFor(pacer.untilNextStep(seconds()));
    }
}

// Decodes a file held in memory into tightly packed RGBA rows. On failure `error` holds the
// library's reason and `out` is left as it was, since it is written only after both the decoding
// and the conversion have succeeded.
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
    // The format is named after the packed 32-bit value, so on a little-endian machine the bytes
    // lie in memory as R, G, B, A. Converting first lets the copy below treat palette, grey and
    // RGB images alike.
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
    // Copied row by row because a surface may pad its rows: `pitch` is the step between source
    // rows, while row y of the result starts at y * width * 4.
    for (int y = 0; y < c->h; ++y)
        std::memcpy(&out.rgba[size_t(y) * c->w * 4], static_cast<uint8_t*>(c->pixels) + size_t(y) * c->pitch,
                    size_t(c->w) * 4);
    SDL_UnlockSurface(c);
    SDL_FreeSurface(c);
    return true;
}

// Returns false for an invalid image, or when the surface or the file cannot be made; the last of
// these is also logged.
bool writePng(const Image& img, const std::string& path) {
    if (!img.valid()) return false;
    // The surface borrows the image's pixels instead of copying them, so `img` has to outlive it.
    // Saving only reads them, which is why the const can be cast away.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(img.rgba.data()), img.width, img.height,
                                                        32, img.width * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!s) return false;
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) logError("cannot write " + path + ": " + IMG_GetError());
    return rc == 0;
}

} // namespace eng
