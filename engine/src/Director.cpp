/*
 * Drives the frame loop and owns the scheduler, the action manager and the event dispatcher.
 * tick() updates and then draws: a pending scene is swapped in, actions and scheduled steps
 * advance, finished loads are delivered, and the scene and overlay are visited and flushed to the
 * device. Replacing a running scene is deferred through next_, so the old scene is not torn down
 * inside its own callbacks. The director holds a reference to the running scene, the pending one
 * and the overlay.
 */
#include "engine/Director.h"

#include "engine/ActionManager.h"
#include "engine/Node.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/RenderDevice.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/TextureCache.h"

#include <algorithm>

namespace eng {

static Director* s_director = nullptr;

Director* Director::getInstance() {
    if (!s_director) s_director = new Director();
    return s_director;
}

bool directorExists() { return s_director != nullptr; }

void Director::destroyInstance() {
    if (!s_director) return;
    Director* d = s_director;
    // The pending scene was never entered, so it is released without onExit() or cleanup().
    if (d->next_) {
        d->next_->release();
        d->next_ = nullptr;
    }
    if (d->running_) {
        d->running_->onExit();
        d->running_->cleanup();
        d->running_->release();
        d->running_ = nullptr;
    }
    d->setOverlay(nullptr);
    d->events_->removeAllEventListeners();
    AutoreleasePool::current().drain();
    d->actions_->removeAllActions();
    // A second drain frees what was autoreleased while the actions were being removed.
    AutoreleasePool::current().drain();
    delete d;
    // The pointer is cleared last, so getInstance() calls made during teardown still reach this
    // object instead of creating a new one.
    s_director = nullptr;
}

Director::Director() : scheduler_(new Scheduler()), actions_(new ActionManager()), events_(new EventDispatcher()) {
    // Actions advance with the scheduler so that they share its time scale.
}

Director::~Director() {
    delete events_;
    delete actions_;
    delete scheduler_;
}

void Director::runWithScene(Scene* s) {
    if (!s) return;
    if (running_) {
        replaceScene(s);
        return;
    }
    s->retain();
    running_ = s;
    running_->onEnter();
}

void Director::replaceScene(Scene* s) {
    if (!s) return;
    if (!running_) {
        runWithScene(s);
        return;
    }
    // Retaining before releasing matters when the same scene is requested twice. With two
    // different requests in one frame, the later one wins.
    s->retain();
    if (next_) next_->release();
    next_ = s;
}

void Director::applyPendingScene() {
    if (!next_) return;
    Scene* old = running_;
    running_ = next_;
    // Cleared before the scene callbacks run, so a replacement requested in onExit() or onEnter()
    // stays pending for the next call.
    next_ = nullptr;
    if (old) {
        old->onExit();
        old->cleanup();
        old->release();
    }
    running_->onEnter();
}

void Director::setOverlay(Node* overlay) {
    if (overlay == overlay_) return;
    if (overlay) overlay->retain();
    if (overlay_) overlay_->release();
    overlay_ = overlay;
}

void Director::setTimeScale(float s) { scheduler_->setTimeScale(s); }
float Director::getTimeScale() const { return scheduler_->getTimeScale(); }

void Director::setDesignResolution(float w, float h) {
    design_ = Size(w, h);
    setFrameSize(frameW_, frameH_);
}

void Director::setFrameSize(int w, int h) {
    frameW_ = std::max(1, w);
    frameH_ = std::max(1, h);
    // Show-all: the whole design area, uniformly scaled, borders on two sides.
    float s = std::min(float(frameW_) / design_.width, float(frameH_) / design_.height);
    // A 480x320 design in a 1920x1080 frame gives s = min(4, 3.375) = 3.375, so the viewport is
    // 1620x1080 with a border of 150 on the left and right.
    float vw = design_.width * s, vh = design_.height * s;
    viewport_ = Rect((float(frameW_) - vw) * 0.5f, (float(frameH_) - vh) * 0.5f, vw, vh);
    if (RenderDevice* dev = currentDevice()) dev->setViewport(frameW_, frameH_, viewport_);
}

// Undoes the viewport scale and flips y, as pixels count down from the top. With a 480x320 design
// in a 1920x1080 frame, pixel (150, 0) becomes (0, 320).
Vec2 Director::convertToGL(Vec2 px) const {
    float s = viewport_.size.width / design_.width;
    float x = (px.x - viewport_.origin.x) / s;
    float yFromTop = (px.y - viewport_.origin.y) / s;
    return {x, design_.height - yFromTop};
}

void Director::tick() {
    update();
    drawScene();
}

void Director::update() {
    if (!animating_) return;
    applyPendingScene();
    float dt = frameDt_ * scheduler_->getTimeScale();
    // Actions step before the scheduled steps, so an action started by a step (or by a
    // finished load) gets its first time slice in the next frame.
    actions_->update(dt);
    scheduler_->update(dt);
    // Finished texture loads are fetched from here; the loader thread never calls back in.
    if (TextureCache::hasInstance()) TextureCache::getInstance()->drainCompletions();
    // Applied again so that a scene requested during this update is the one drawn in the same
    // frame.
    applyPendingScene();
    ++frames_;
    AutoreleasePool::current().drain();
}

void Director::drawScene() {
    if (!animating_) return;
    draw();
    AutoreleasePool::current().drain();
}

void Director::step(int n) {
    for (int i = 0; i < n; ++i) tick();
}

void Director::draw() {
    RenderDevice* dev = currentDevice();
    Renderer* r = Renderer::getInstance();
    if (!running_) return;
    Node::s_visitGlobalZ = 0;
    running_->visit(Affine{}, false);
    if (overlay_) overlay_->visit(Affine{}, false);
    if (!drawing_ || !dev) {
        // The visits above run even when nothing is shown, so what they queued has to be dropped
        // here.
        r->discard();
        return;
    }
    r->setScreen(design_.width, design_.height);
    dev->beginFrame(clear_, r->clips());
    r->flush(dev);
    dev->endFrame();
    if (afterDraw_) afterDraw_();
}

} // namespace eng
