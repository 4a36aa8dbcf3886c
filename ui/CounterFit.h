#pragma once
// The coin and diamond counters of the top bars sit in a frame with their icon at its left: a
// large sum would run over the icon and out of the frame, so the label shrinks to what fits.
#include <string>

namespace eng {
class Node;
}

class CounterFit {
public:
    CounterFit() = default;
    /// Fits `label` between the icon `iconName` and the right end of the frame `frameName`,
    /// siblings of the label in its layout; the label's own scale is the largest it takes.
    /// Without them (a layout that lacks one) the label is left as it is.
    CounterFit(eng::Node* label, const std::string& iconName, const std::string& frameName);
    /// Shows `text`, shrunk to fit the room when it is wider.
    void show(const std::string& text);
    /// How wide the label may be, in its parent's points (0: no limit).
    float getRoom() const { return m_room; }

private:
    eng::Node* m_label = nullptr;
    float m_scale = 1.f;
    float m_room = 0.f;
};
