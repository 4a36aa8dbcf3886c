#pragma once
// The press feel that menu buttons share: down to 0.9 over 0.1 s while pressed, back to 1.0
// over 0.1 s when released or cancelled. Only the feel's own action is replaced, so a button's
// other actions keep running.
#include "engine/ui/Widget.h"

namespace eng {
class Node;
}

namespace buttonfeel {
inline constexpr int kActionTag = 0x5ca1e;
void press(eng::Node* button);
void release(eng::Node* button);

/// One touch event of a button with the shared feel: on began its click `sound` (none when
/// null) and the press, on cancel and on end the release. True for the end, when the caller
/// acts on the tap.
bool tapped(eng::Node* button, eng::ui::TouchEventType type, const char* sound = nullptr);
} // namespace buttonfeel
