#pragma once
// Small helpers every screen shares.
#include <string>

namespace eng {
class Node;
class ActionInterval;
} // namespace eng

class GameUIHelp {
public:
    /// A black mask (alpha 200) under a pop-up's content that swallows every touch.
    static void addMask(eng::Node* layer);
    /// Plays the frames format%d for 0..count-1 once, 1/24 s a frame.
    static eng::ActionInterval* getAnimation(const std::string& format, int count);
    /// A full-screen layer that takes every touch and does nothing with it.
    static eng::Node* createTouchBlocker(int alpha);
};
