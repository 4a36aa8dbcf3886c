#pragma once
// The director owns the frame: it steps the scheduler with a fixed 1/60 s (times the global
// time scale), draws the running scene, and swaps scenes. A window runs as many steps as
// real time calls for (FramePacer) and draws once per displayed frame; headless runs call
// tick() as fast as they like, and tests call step(n).
#include "engine/Types.h"

#include <functional>

namespace eng {

class Node;
class Scene;
class Scheduler;
class ActionManager;
class EventDispatcher;
class RenderDevice;

/// Whether the director exists (destructors must not create it).
bool directorExists();

class Director {
public:
    static Director* getInstance();
    /// Tears everything down (tests start from a clean director).
    static void destroyInstance();

    void runWithScene(Scene* s);
    /// The new scene takes over at the start of the next frame; the old one leaves then.
    void replaceScene(Scene* s);
    Scene* getRunningScene() const { return running_; }

    /// One frame: update() then drawScene().
    void tick();
    /// One fixed step of the game without drawing: scene swap, actions and scheduled steps,
    /// finished texture loads, autorelease. A paced loop may run several per displayed frame.
    void update();
    /// Draws the running scene as it stands (once per displayed frame).
    void drawScene();
    /// `n` frames (tests).
    void step(int n);
    /// Steps run since start.
    uint64_t getTotalFrames() const { return frames_; }

    /// Stops and restarts ticking (the app going to the background and back).
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    void setAnimationInterval(float seconds) { frameDt_ = seconds; }
    float getAnimationInterval() const { return frameDt_; }
    /// One global time scale for every step and action.
    void setTimeScale(float s);
    float getTimeScale() const;

    /// Design space (720 x 1280): every position the game uses.
    void setDesignResolution(float w, float h);
    Size getWinSize() const { return design_; }
    Size getVisibleSize() const { return design_; }
    Vec2 getVisibleOrigin() const { return {}; }
    /// Window size in pixels; computes the show-all viewport (letterbox on two sides).
    void setFrameSize(int w, int h);
    Rect getViewport() const { return viewport_; }
    /// Window pixels per design point (1 headless; 2 in a 1440 x 2560 window).
    float getFrameScale() const { return viewport_.size.width / design_.width; }
    /// Window pixel (y down) -> design point (y up).
    Vec2 convertToGL(Vec2 windowPixel) const;

    /// A node drawn above the running scene on every frame without being part of it (keyboard
    /// focus, debugging aids): it never runs, takes no input and is no part of the scene's
    /// state. Retained; null removes it.
    void setOverlay(Node* overlay);
    Node* getOverlay() const { return overlay_; }

    /// Skip drawing entirely (null device runs).
    void setDrawingEnabled(bool on) { drawing_ = on; }
    /// Called after each drawn frame (screenshots).
    void setAfterDrawHook(std::function<void()> fn) { afterDraw_ = std::move(fn); }
    void setClearColor(Color4F c) { clear_ = c; }

    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actions_; }
    EventDispatcher* getEventDispatcher() const { return events_; }

private:
    Director();
    ~Director();
    void applyPendingScene();
    void draw();

    Scene* running_ = nullptr;
    Scene* next_ = nullptr;
    Node* overlay_ = nullptr;
    Scheduler* scheduler_;
    ActionManager* actions_;
    EventDispatcher* events_;
    bool animating_ = true;
    bool drawing_ = true;
    float frameDt_ = 1.0f / 60.0f;
    Size design_{720, 1280};
    int frameW_ = 720, frameH_ = 1280;
    Rect viewport_{0, 0, 720, 1280};
    uint64_t frames_ = 0;
    Color4F clear_{0, 0, 0, 1};
    std::function<void()> afterDraw_;
};

} // namespace eng
