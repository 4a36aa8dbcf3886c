/*
 * Builds engine nodes and actions for screens to share; the pop-up mask is the touch blocker at a
 * fixed alpha.
 */
#include "common/GameUIHelp.h"

#include "engine/Action.h"
#include "engine/Event.h"
#include "engine/Log.h"
#include "engine/Scene.h"

using namespace eng;

Node* GameUIHelp::createTouchBlocker(int alpha) {
    LayerColor* mask = LayerColor::create(Color4B{0, 0, 0, static_cast<uint8_t>(alpha)}, 720, 1280);
    auto* l = EventListenerTouchOneByOne::create();
    // Swallowing applies only to a touch this listener claims, so onTouchBegan must also return
    // true.
    l->setSwallowTouches(true);
    l->onTouchBegan = [](Touch*) { return true; };
    l->onTouchEnded = [](Touch*) { logDebug("click mask layer"); };
    mask->addEventListener(l);
    return mask;
}

void GameUIHelp::addMask(Node* layer) {
    if (!layer) return;
    // Order -1 keeps the mask beneath children added at 0 or above.
    layer->addChild(createTouchBlocker(200), -1);
}

ActionInterval* GameUIHelp::getAnimation(const std::string& format, int count) {
    Animation* anim = Animation::createWithFrameFormat(format, count, 1.0f / 24.0f);
    return Animate::create(anim);
}
