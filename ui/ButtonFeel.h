#pragma once
// The press feel that menu buttons share: down to 0.9 over 0.1 s while pressed, back to 1.0
// over 0.1 s when released or cancelled. Only the feel's own action is replaced, so a button's
// other actions keep running.
namespace eng {
class Node;
}

namespace buttonfeel {
inline constexpr int kActionTag = 0x5ca1e;
void press(eng::Node* button);
void release(eng::Node* button);
} // namespace buttonfeel
