#include "WebPlatform.h"

#include "GLRenderDevice.h"
#include "NullRenderDevice.h"
#include "WebAudioEngine.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/FileUtils.h"
#include "engine/FramePacer.h"
#include "engine/InputMapper.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/TextureCache.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

// The page's side of the platform (library_skarnwell.js).
extern "C" {
void skarnwell_web_install(void);
void skarnwell_web_persist(void);
void skarnwell_web_first_frame(void);
void skarnwell_web_set_paused(int paused);
double skarnwell_web_canvas_left(void);
double skarnwell_web_canvas_top(void);
}

namespace eng {

namespace {
constexpr const char* kCanvas = "#canvas";
// Above twice the design size a larger backing store shows nothing more (the pictures are made
// for 720 x 1280) and only costs fill rate.
constexpr double kMaxDesignScale = 2.0;
WebPlatform::Impl* s_impl = nullptr;
} // namespace

struct WebPlatform::Impl {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = 0;
    std::unique_ptr<GLRenderDevice> glDevice;
    std::unique_ptr<NullRenderDevice> nullDevice;
    RenderDevice* device = nullptr;
    PlatformCallbacks cb;
    float designW = 720, designH = 1280;
    int canvasW = 0, canvasH = 0;
    double cssW = 1, cssH = 1;
    /// The one finger that plays: the touch identifier, or -1. Further fingers are ignored,
    /// as the desktop ignores all but one.
    long finger = -1;
    bool mouseDown = false;
    bool liveInput = true;
    InputMapper* mapper = nullptr;
    bool hidden = false;
    bool firstFrameShown = false;
    uint64_t draws = 0;
    double busyMs = 0; ///< time spent stepping and drawing, for the page's own frame cost
    std::function<bool()> step;
    std::function<void()> draw;
    FramePacer pacer;

    void resizeCanvas() {
        double w = 0, h = 0;
        emscripten_get_element_css_size(kCanvas, &w, &h);
        if (w < 1 || h < 1) return;
        cssW = w;
        cssH = h;
        double ratio = emscripten_get_device_pixel_ratio();
        if (!(ratio > 0)) ratio = 1;
        // The viewport is the largest design-shaped box in the canvas; keep it within bounds.
        const double fit = std::min(w * ratio / designW, h * ratio / designH);
        if (fit > kMaxDesignScale) ratio *= kMaxDesignScale / fit;
        const int pw = std::max(1, int(std::lround(w * ratio)));
        const int ph = std::max(1, int(std::lround(h * ratio)));
        if (pw == canvasW && ph == canvasH) return;
        canvasW = pw;
        canvasH = ph;
        emscripten_set_canvas_element_size(kCanvas, pw, ph);
        Director::getInstance()->setFrameSize(pw, ph);
    }

    /// A point in the canvas's CSS pixels (y down) in design points.
    Vec2 toDesign(double x, double y) const {
        return Director::getInstance()->convertToGL(
            Vec2(float(x * double(canvasW) / cssW), float(y * double(canvasH) / cssH)));
    }

    void frame() {
        Director* d = Director::getInstance();
        const double now = emscripten_get_now() / 1000.0;
        if (!d->isAnimating()) {
            // Stopped in the background: nothing steps, and the time away is not caught up.
            pacer.reset(now);
            return;
        }
        const int due = pacer.advance(now);
        if (due == 0) return; // the canvas keeps the last drawing
        struct Busy {
            double& total;
            double start = emscripten_get_now();
            ~Busy() { total += emscripten_get_now() - start; }
        } busy{busyMs};
        for (int i = 0; i < due; ++i)
            if (!step()) {
                emscripten_cancel_main_loop();
                draw();
                return;
            }
        draw();
        ++draws;
        if (!firstFrameShown) {
            firstFrameShown = true;
            skarnwell_web_first_frame();
        }
    }
};

namespace {

EventDispatcher* events() { return Director::getInstance()->getEventDispatcher(); }

// The player's finger: touch identifiers are the browser's, engine ids start at 1 (0 is the
// mouse), as on the desktop.
constexpr int kFingerId = 1;
constexpr int kMouseId = 0;

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void*) {
    WebPlatform::Impl* p = s_impl;
    if (!p || !p->liveInput) return EM_FALSE;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const Vec2 at = p->toDesign(double(t.targetX), double(t.targetY));
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            if (p->finger != -1 || p->mouseDown) continue;
            p->finger = t.identifier;
            events()->dispatchTouchBegan(kFingerId, at);
        } else if (t.identifier == p->finger) {
            if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                events()->dispatchTouchMoved(kFingerId, at);
            } else {
                p->finger = -1;
                if (type == EMSCRIPTEN_EVENT_TOUCHEND) events()->dispatchTouchEnded(kFingerId, at);
                else events()->dispatchTouchCancelled(kFingerId, at);
            }
        }
    }
    // Claimed, so the browser neither scrolls, zooms nor sends the same press again as a mouse.
    return EM_TRUE;
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*) {
    WebPlatform::Impl* p = s_impl;
    if (!p || !p->liveInput) return EM_FALSE;
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        if (e->button != 0 || p->finger != -1) return EM_FALSE;
        p->mouseDown = true;
        events()->dispatchTouchBegan(kMouseId, p->toDesign(double(e->targetX), double(e->targetY)));
        return EM_TRUE;
    }
    if (!p->mouseDown) return EM_FALSE;
    // Moves and the release are heard on the whole window, so a drag that leaves the canvas
    // still ends; their coordinates are made the canvas's, as for the press.
    const Vec2 at = p->toDesign(double(e->clientX) - skarnwell_web_canvas_left(),
                                double(e->clientY) - skarnwell_web_canvas_top());
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        events()->dispatchTouchMoved(kMouseId, at);
    } else if (type == EMSCRIPTEN_EVENT_MOUSEUP && e->button == 0) {
        p->mouseDown = false;
        events()->dispatchTouchEnded(kMouseId, at);
    }
    return EM_FALSE;
}

KeyCode keyOf(const std::string& k) {
    if (k == "Escape" || k == "Backspace" || k == "GoBack" || k == "BrowserBack") return KeyCode::Back;
    if (k == "Enter") return KeyCode::Enter;
    if (k == " ") return KeyCode::Space;
    if (k == "ArrowLeft") return KeyCode::Left;
    if (k == "ArrowRight") return KeyCode::Right;
    if (k == "ArrowUp") return KeyCode::Up;
    if (k == "ArrowDown") return KeyCode::Down;
    return KeyCode::Other;
}

/// The same keys as the desktop's: Space the finger, Enter a press of the focused button,
/// Escape and Backspace the back key, the arrows and A/D/W/S steering or moving the focus, Tab
/// and Shift+Tab stepping through the buttons.
bool controlOf(const EmscriptenKeyboardEvent* e, Control& out) {
    const std::string k = e->key;
    if (k == " ") out = Control::Finger;
    else if (k == "Enter") out = Control::Press;
    else if (k == "Escape" || k == "Backspace" || k == "GoBack" || k == "BrowserBack") out = Control::Back;
    else if (k == "ArrowLeft" || k == "a" || k == "A") out = Control::Left;
    else if (k == "ArrowRight" || k == "d" || k == "D") out = Control::Right;
    else if (k == "ArrowUp" || k == "w" || k == "W") out = Control::Up;
    else if (k == "ArrowDown" || k == "s" || k == "S") out = Control::Down;
    else if (k == "Tab") out = e->shiftKey ? Control::Previous : Control::Next;
    else return false;
    return true;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    WebPlatform::Impl* p = s_impl;
    // The browser's own shortcuts (Ctrl+R, F5, ...) keep working.
    if (!p || !p->liveInput || e->ctrlKey || e->metaKey || e->altKey) return EM_FALSE;
    const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    if (p->mapper) {
        Control c;
        if (!controlOf(e, c)) return EM_FALSE;
        p->mapper->control(c, down, e->repeat != 0);
        return EM_TRUE; // no page scroll, and Backspace never navigates away
    }
    const KeyCode k = keyOf(e->key);
    if (k == KeyCode::Other) return EM_FALSE;
    if (!e->repeat || !down) events()->dispatchKey(k, down);
    return EM_TRUE;
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void*) {
    if (s_impl) s_impl->resizeCanvas();
    return EM_FALSE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    WebPlatform::Impl* p = s_impl;
    if (!p) return EM_FALSE;
    const bool hidden = e->hidden != 0;
    if (hidden == p->hidden) return EM_FALSE;
    p->hidden = hidden;
    skarnwell_web_set_paused(hidden ? 1 : 0);
    // Keys held when the tab went away are let go, as a window losing focus does.
    if (hidden && p->mapper) p->mapper->releaseAll();
    if (hidden && p->cb.enterBackground) p->cb.enterBackground();
    if (!hidden && p->cb.enterForeground) p->cb.enterForeground();
    return EM_FALSE;
}

void frameThunk(void* arg) { static_cast<WebPlatform::Impl*>(arg)->frame(); }

/// A node named `name` that shows in `n`'s tree, depth first.
const Node* findShown(const Node* n, const std::string& name) {
    if (!n->isVisible()) return nullptr;
    if (n->getName() == name) return n;
    for (const Node* c : n->getChildren())
        if (const Node* f = findShown(c, name)) return f;
    return nullptr;
}

} // namespace

WebPlatform::WebPlatform() : impl_(std::make_unique<Impl>()) {}

WebPlatform::~WebPlatform() {
    if (s_impl == impl_.get()) s_impl = nullptr;
    setCurrentDevice(nullptr);
    impl_->glDevice.reset();
    if (impl_->gl) emscripten_webgl_destroy_context(impl_->gl);
}

RenderDevice* WebPlatform::device() const { return impl_->device; }
void WebPlatform::setInputMapper(InputMapper* mapper) { impl_->mapper = mapper; }
void WebPlatform::setLiveInput(bool on) { impl_->liveInput = on; }

WindowPlace WebPlatform::windowPlace() const {
    WindowPlace place;
    place.width = int(std::lround(impl_->cssW));
    place.height = int(std::lround(impl_->cssH));
    return place;
}
bool WebPlatform::hasGL() const { return impl_->glDevice != nullptr; }
bool WebPlatform::readPixels(Image& out) { return impl_->device && impl_->device->readPixels(out); }
ImageDecoder WebPlatform::imageDecoder() const { return decodeImageStb; }

std::unique_ptr<AudioEngine> WebPlatform::createAudioEngine() {
    auto audio = std::make_unique<WebAudioEngine>();
    if (!audio->init()) return nullptr;
    return audio;
}

bool WebPlatform::init(const PlatformConfig& cfg, const PlatformCallbacks& cb) {
    s_impl = impl_.get();
    Impl& p = *impl_;
    p.cb = cb;
    p.designW = cfg.designW;
    p.designH = cfg.designH;
    // No loader thread in the page: loads still finish on the main thread in a later frame.
    TextureCache::getInstance()->setThreaded(false);
    // Every save is copied out to IndexedDB at once, so a closed tab keeps it.
    FileUtils::getInstance()->setAfterSaveHook([](const std::string&) { skarnwell_web_persist(); });
    skarnwell_web_install();

    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_TRUE; // clipping nodes
    attrs.antialias = EM_FALSE;
    attrs.premultipliedAlpha = EM_FALSE;
    attrs.majorVersion = 1;
    attrs.minorVersion = 0;
    p.gl = emscripten_webgl_create_context(kCanvas, &attrs);
    auto fallBackToNull = [&](const std::string& why) {
        logWarn("drawing disabled: " + why);
        p.nullDevice = std::make_unique<NullRenderDevice>();
        p.device = p.nullDevice.get();
        setCurrentDevice(p.device);
        return true;
    };
    if (p.gl <= 0) return fallBackToNull("the browser gave no WebGL context");
    emscripten_webgl_make_context_current(p.gl);
    p.glDevice = std::make_unique<GLRenderDevice>(cfg.designW, cfg.designH);
    if (!p.glDevice->init()) {
        p.glDevice.reset();
        return fallBackToNull("GL programs did not build");
    }
    p.device = p.glDevice.get();
    setCurrentDevice(p.device);
    p.resizeCanvas();

    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_FALSE, onTouch);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_FALSE, onTouch);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_FALSE, onTouch);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_FALSE, onTouch);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_FALSE, onMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onKey);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onResize);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
    return true;
}

void WebPlatform::run(const std::function<bool()>& step, const std::function<void()>& draw) {
    Impl& p = *impl_;
    p.step = step;
    p.draw = draw;
    p.pacer = FramePacer(Director::getInstance()->getAnimationInterval());
    // The page's animation frames drive the loop. Never returns: main's stack stays alive.
    emscripten_set_main_loop_arg(frameThunk, &p, 0, 1);
}

std::unique_ptr<Platform> createPlatform() { return std::make_unique<WebPlatform>(); }

} // namespace eng

// What the page calls back into.
extern "C" {

/// The browser's back gesture (library_skarnwell.js): the back key when the game listens for
/// one. Returns 0 when nothing would hear it, so the page lets the browser go back.
EMSCRIPTEN_KEEPALIVE int skarnwell_web_back(void) {
    if (!eng::s_impl) return 0;
    eng::EventDispatcher* ev = eng::events();
    if (!eng::s_impl->liveInput || !ev->hasKeyListeners()) return 0;
    if (eng::InputMapper* mapper = eng::s_impl->mapper) {
        mapper->control(eng::Control::Back, true);
        mapper->control(eng::Control::Back, false);
    } else {
        ev->dispatchKey(eng::KeyCode::Back, true);
        ev->dispatchKey(eng::KeyCode::Back, false);
    }
    return 1;
}

/// Steps run since start (tests and the page's own status line).
EMSCRIPTEN_KEEPALIVE double skarnwell_web_frames(void) { return double(eng::Director::getInstance()->getTotalFrames()); }

/// Frames drawn since start: the page's frame rate.
EMSCRIPTEN_KEEPALIVE double skarnwell_web_draws(void) { return eng::s_impl ? double(eng::s_impl->draws) : 0; }

/// Milliseconds spent stepping and drawing since start (WebGL's own work in the browser's GPU
/// process is not in it).
EMSCRIPTEN_KEEPALIVE double skarnwell_web_busy_ms(void) { return eng::s_impl ? eng::s_impl->busyMs : 0; }

/// The types of the nodes that show in the running scene, each once, space-separated, as the
/// compiler names them ("9HomeScene 9HomeLayer ..."), for tests to tell the screens apart.
EMSCRIPTEN_KEEPALIVE const char* skarnwell_web_shown_types(void) {
    static std::string out;
    out.clear();
    std::vector<std::string> seen;
    std::function<void(const eng::Node*)> walk = [&](const eng::Node* n) {
        if (!n->isVisible()) return;
        std::string t = typeid(*n).name();
        if (std::find(seen.begin(), seen.end(), t) == seen.end()) seen.push_back(t);
        for (const eng::Node* c : n->getChildren()) walk(c);
    };
    if (const eng::Scene* s = eng::Director::getInstance()->getRunningScene()) walk(s);
    for (const std::string& t : seen) out += (out.empty() ? "" : " ") + t;
    return out.c_str();
}

/// The running scene's type, as the compiler names it ("9HomeScene"), for tests.
EMSCRIPTEN_KEEPALIVE const char* skarnwell_web_scene(void) {
    static std::string name;
    const eng::Scene* s = eng::Director::getInstance()->getRunningScene();
    name = s ? typeid(*s).name() : "";
    return name.c_str();
}

/// Where a shown node of that name sits in the canvas, in CSS pixels ("x y"), or "" when no
/// such node shows: tests tap buttons where the player sees them.
EMSCRIPTEN_KEEPALIVE const char* skarnwell_web_node_position(const char* name) {
    static std::string out;
    out.clear();
    eng::Director* d = eng::Director::getInstance();
    const eng::Scene* s = d->getRunningScene();
    if (!s || !name || !eng::s_impl) return out.c_str();
    const eng::Node* n = eng::findShown(s, name);
    if (!n) return out.c_str();
    const eng::Vec2 w = n->convertToWorldSpaceAR(eng::Vec2());
    const eng::Rect vp = d->getViewport();
    const eng::Size design = d->getWinSize();
    const double scale = double(vp.size.width) / double(design.width);
    const eng::WebPlatform::Impl& p = *eng::s_impl;
    const double px = double(vp.origin.x) + double(w.x) * scale;
    const double py = double(vp.origin.y) + (double(design.height) - double(w.y)) * scale;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f %.1f", px * p.cssW / double(p.canvasW), py * p.cssH / double(p.canvasH));
    out = buf;
    return out.c_str();
}
}
