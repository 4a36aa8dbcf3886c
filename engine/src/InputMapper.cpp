#include "engine/InputMapper.h"

#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/ui/FocusNavigator.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

EventDispatcher* events() { return Director::getInstance()->getEventDispatcher(); }

/// The key listeners hear for a control (the back key is the one the game uses).
KeyCode keyOf(Control c) {
    switch (c) {
    case Control::Finger: return KeyCode::Space;
    case Control::Press: return KeyCode::Enter;
    case Control::Back: return KeyCode::Back;
    case Control::Left: return KeyCode::Left;
    case Control::Right: return KeyCode::Right;
    case Control::Up: return KeyCode::Up;
    case Control::Down: return KeyCode::Down;
    default: return KeyCode::Other;
    }
}

ui::FocusAction focusActionOf(Control c) {
    switch (c) {
    case Control::Left: return ui::FocusAction::Left;
    case Control::Right: return ui::FocusAction::Right;
    case Control::Up: return ui::FocusAction::Up;
    case Control::Down: return ui::FocusAction::Down;
    case Control::Previous: return ui::FocusAction::Previous;
    default: return ui::FocusAction::Next;
    }
}

/// Stick travel past the dead zone, stretched back to 0..1.
float beyondDeadZone(float v) {
    if (!std::isfinite(v)) return 0;
    const float a = std::abs(v);
    if (a <= InputMapper::kStickDeadZone) return 0;
    return std::copysign(std::min(1.0f, (a - InputMapper::kStickDeadZone) / (1.0f - InputMapper::kStickDeadZone)), v);
}

constexpr int kStickFirstRepeat = 18; // steps before a held stick moves focus again
constexpr int kStickRepeat = 8;

} // namespace

InputMapper::InputMapper()
    : focus_(std::make_unique<ui::FocusNavigator>(std::vector<int>{kFingerTouchId, kPressTouchId})) {}

InputMapper::~InputMapper() = default;

float InputMapper::getSteer() const {
    const float keys = float(held_[size_t(Control::Right)] > 0) - float(held_[size_t(Control::Left)] > 0);
    return std::clamp(keys + beyondDeadZone(stick_.x), -1.0f, 1.0f);
}

void InputMapper::holdFinger(unsigned bit, bool down) {
    const bool was = fingerHolders_ != 0;
    fingerHolders_ = down ? (fingerHolders_ | bit) : (fingerHolders_ & ~bit);
    const bool now = fingerHolders_ != 0;
    if (now == was) return;
    if (now) {
        finger_ = kRestPoint;
        events()->dispatchTouchBegan(kFingerTouchId, finger_);
    } else {
        events()->dispatchTouchEnded(kFingerTouchId, finger_);
        finger_ = kRestPoint;
    }
}

void InputMapper::navigate(Control c) {
    if (focus_->candidates().empty()) return;
    focus_->perform(focusActionOf(c));
}

void InputMapper::control(Control c, bool down, bool repeat) {
    const size_t i = size_t(c);
    if (repeat) {
        // Only moves of the focus repeat; a finger held does not start again.
        if (down && held_[i] > 0 && c != Control::Finger && c != Control::Press && c != Control::Back &&
            !isFingerDown())
            navigate(c);
        return;
    }
    if (down) ++held_[i];
    else if (held_[i] > 0) --held_[i];
    else return; // an up without its down (the key went down before the window had focus)
    if (c != Control::Next && c != Control::Previous) events()->dispatchKey(keyOf(c), down);

    switch (c) {
    case Control::Finger: holdFinger(1, held_[i] > 0); break;
    case Control::Press:
        if (down) {
            if (held_[i] > 1 || pressing_ || (fingerHolders_ & 2)) break; // already held by another key
            const std::vector<ui::FocusTarget> all = focus_->candidates();
            if (all.empty()) {
                holdFinger(2, true);
                break;
            }
            // With several buttons and no focus shown, the first press shows where it stands.
            const bool shown = focus_->isShown();
            if (!shown) focus_->perform(ui::FocusAction::Show);
            if (!shown && all.size() > 1) break;
            const std::optional<ui::FocusTarget> t = focus_->target();
            if (!t) break;
            pressing_ = true;
            pressPoint_ = t->centre();
            events()->dispatchTouchBegan(kPressTouchId, pressPoint_);
        } else if (held_[i] == 0) {
            if (pressing_) {
                pressing_ = false;
                events()->dispatchTouchEnded(kPressTouchId, pressPoint_);
            }
            holdFinger(2, false);
        }
        break;
    case Control::Back: break;
    case Control::Left:
    case Control::Right:
    case Control::Up:
    case Control::Down:
    case Control::Next:
    case Control::Previous:
        // Held with the finger down, the arrows steer (update); otherwise they move the focus.
        if (down && !isFingerDown()) navigate(c);
        break;
    }
}

void InputMapper::setStick(float x, float y) {
    stick_ = {std::isfinite(x) ? std::clamp(x, -1.0f, 1.0f) : 0.0f, std::isfinite(y) ? std::clamp(y, -1.0f, 1.0f) : 0.0f};
}

void InputMapper::update() {
    if (isFingerDown()) {
        stickDir_ = -1;
        const float steer = getSteer();
        if (steer != 0) {
            finger_.x += steer * kSteerSpeed;
            events()->dispatchTouchMoved(kFingerTouchId, finger_);
        }
        return;
    }
    // In menus a deflected stick moves the focus, again and again while it is held.
    int dir = -1;
    if (std::abs(stick_.x) >= kStickNavigate || std::abs(stick_.y) >= kStickNavigate) {
        if (std::abs(stick_.x) >= std::abs(stick_.y)) dir = int(stick_.x > 0 ? Control::Right : Control::Left);
        else dir = int(stick_.y > 0 ? Control::Up : Control::Down);
    }
    if (dir != stickDir_) {
        stickDir_ = dir;
        stickWait_ = kStickFirstRepeat;
        if (dir >= 0) navigate(Control(dir));
    } else if (dir >= 0 && --stickWait_ <= 0) {
        stickWait_ = kStickRepeat;
        navigate(Control(dir));
    }
}

void InputMapper::releaseAll() {
    for (size_t i = 0; i < held_.size(); ++i)
        while (held_[i] > 0) control(Control(i), false);
    stick_ = {};
    stickDir_ = -1;
}

} // namespace eng
