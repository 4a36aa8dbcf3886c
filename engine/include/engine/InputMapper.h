#pragma once
// The keyboard and game pads as a finger. The platform turns its keys and pad buttons into
// controls; this turns controls into the touches and keys a phone would give, through the
// director's event dispatcher, so the game needs no input code of its own:
// - Finger (Space): held, it is a finger down at the rest point (where the car starts). The
//   steering controls (Left/Right, the stick) slide it while it is held, kSteerSpeed points a
//   step at full deflection; the battle scales that by the player's sensitivity, as it does a
//   finger's slide.
// - Press (Enter, pad A): presses the focused button: a touch at its centre, held as long as
//   the control is. On a screen without buttons (the battle, a "touch anywhere" pop-up) it is
//   the finger instead.
// - Back (Escape, pad B): the back key.
// - Left/Right/Up/Down while no finger is held, Next/Previous: move the focus.
#include "engine/Types.h"

#include <array>
#include <memory>

namespace eng {

namespace ui {
class FocusNavigator;
}

enum class Control { Finger, Press, Back, Left, Right, Up, Down, Next, Previous };

class InputMapper {
public:
    static constexpr int kFingerTouchId = 90; ///< the keyboard's or pad's finger
    static constexpr int kPressTouchId = 91;  ///< presses of the focused button
    static constexpr float kSteerSpeed = 12.0f;
    static constexpr float kStickDeadZone = 0.25f;
    /// Stick deflection that moves the focus in menus.
    static constexpr float kStickNavigate = 0.6f;
    static constexpr Vec2 kRestPoint{360, 200};

    InputMapper();
    ~InputMapper();
    InputMapper(const InputMapper&) = delete;
    InputMapper& operator=(const InputMapper&) = delete;

    /// A control went down or up. `repeat` marks a held key's repeats: they move focus again
    /// and do nothing else.
    void control(Control c, bool down, bool repeat = false);
    /// The left stick, each axis -1..1, y up.
    void setStick(float x, float y);
    /// One fixed step of the game: slides a held finger, repeats stick moves of the focus.
    void update();
    /// Lets go of everything held (the window lost focus, a pad was pulled out).
    void releaseAll();

    ui::FocusNavigator& focus() { return *focus_; }
    bool isFingerDown() const { return fingerHolders_ != 0; }
    Vec2 getFingerPosition() const { return finger_; }
    /// -1..1: where the held steering controls and the stick point.
    float getSteer() const;

private:
    void holdFinger(unsigned bit, bool down);
    void navigate(Control c);

    std::unique_ptr<ui::FocusNavigator> focus_;
    std::array<int, 9> held_{};
    unsigned fingerHolders_ = 0; ///< 1: the Finger control, 2: Press standing in for it
    Vec2 finger_ = kRestPoint;
    bool pressing_ = false;
    Vec2 pressPoint_;
    Vec2 stick_;
    int stickDir_ = -1; ///< the Control the stick navigates toward, or -1
    int stickWait_ = 0;
};

} // namespace eng
