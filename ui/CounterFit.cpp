#include "ui/CounterFit.h"

#include "engine/Node.h"
#include "engine/ui/Text.h"

#include <algorithm>

using namespace eng;

namespace {
// Clear of the icon and of the frame's rounded end.
constexpr float kMargin = 8.f;
} // namespace

CounterFit::CounterFit(Node* label, const std::string& iconName, const std::string& frameName) : m_label(label) {
    if (!label) return;
    m_scale = label->getScaleX();
    Node* parent = label->getParent();
    Node* icon = parent ? parent->getChildByName(iconName) : nullptr;
    Node* frame = parent ? parent->getChildByName(frameName) : nullptr;
    if (!icon || !frame) return;
    const float x = label->getPositionX();
    const float left = icon->getBoundingBox().getMaxX() + kMargin;
    const float right = frame->getBoundingBox().getMaxX() - kMargin;
    // The label is centred on its place: the nearer side limits both.
    m_room = std::max(0.f, 2.f * std::min(x - left, right - x));
}

void CounterFit::show(const std::string& text) {
    auto* label = dynamic_cast<ui::TextBMFont*>(m_label);
    if (!label) return;
    label->setScale(m_scale);
    label->setString(text);
    const float width = label->getContentSize().width * m_scale;
    if (m_room > 0 && width > m_room) label->setScale(m_scale * m_room / width);
}
