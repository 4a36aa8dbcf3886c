/*
 * Gives menu buttons a shared press animation by scaling them, and turns touch events into a
 * simple "was tapped" answer for the caller.
 */
#include "ui/ButtonFeel.h"

#include "common/GameSound.h"
#include "engine/Action.h"
#include "engine/Node.h"

using namespace eng;

namespace {
void scaleTo(Node* button, float s) {
    if (!button) return;
    // A quick tap releases while the press is still shrinking the button; without this, two
    // scalings would pull against each other.
    button->stopAllActionsByTag(buttonfeel::kActionTag);
    Action* a = ScaleTo::create(0.1f, s);
    a->setTag(buttonfeel::kActionTag);
    button->runAction(a);
}
} // namespace

void buttonfeel::press(Node* button) { scaleTo(button, 0.9f); }
void buttonfeel::release(Node* button) { scaleTo(button, 1.0f); }

bool buttonfeel::tapped(Node* button, ui::TouchEventType type, const char* sound) {
    switch (type) {
    case ui::TouchEventType::Began:
        if (sound) GameSound::getInstance()->playEffect(sound);
        press(button);
        return false;
    case ui::TouchEventType::Moved: return false;
    case ui::TouchEventType::Canceled: release(button); return false;
    case ui::TouchEventType::Ended: release(button); return true;
    }
    return false;
}
