#include "ui/ButtonFeel.h"

#include "engine/Action.h"
#include "engine/Node.h"

using namespace eng;

namespace {
void scaleTo(Node* button, float s) {
    if (!button) return;
    button->stopAllActionsByTag(buttonfeel::kActionTag);
    Action* a = ScaleTo::create(0.1f, s);
    a->setTag(buttonfeel::kActionTag);
    button->runAction(a);
}
} // namespace

void buttonfeel::press(Node* button) { scaleTo(button, 0.9f); }
void buttonfeel::release(Node* button) { scaleTo(button, 1.0f); }
