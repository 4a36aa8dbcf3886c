/*
 * Routes three notifications to loadingOver, addLayer and onClickBackBtn. A stacked layer carries
 * a retain of its own besides its parent's, so whatever takes it off stack_ must release it once.
 */
#include "app/LayerStackScene.h"

#include "common/Notifications.h"
#include "engine/NotificationCenter.h"
#include "engine/TextureCache.h"

#include <algorithm>

using namespace eng;

LayerStackScene::~LayerStackScene() {
    // The observers capture this scene, so they must not outlive it.
    if (NotificationCenter* nc = NotificationCenter::getInstance()) nc->removeAllObservers(this);
    clearStack();
}

void LayerStackScene::onEnter() {
    Scene::onEnter();
    TextureCache::getInstance()->removeUnusedTextures();
}

void LayerStackScene::clearStack() {
    for (Node* n : stack_) n->release();
    stack_.clear();
}

void LayerStackScene::registerNotification() {
    // Discards the whole centre, so anything registered before this call is lost.
    NotificationCenter::destroyInstance();
    NotificationCenter* nc = NotificationCenter::getInstance();
    nc->addObserver(this, [this](Ref* s) { loadingOver(s); }, note::loadingOver);
    nc->addObserver(this, [this](Ref* s) { onClickBackBtn(s); }, note::clickBackBtn);
    nc->addObserver(this, [this](Ref* l) { addLayer(l); }, note::popLayer);
}

void LayerStackScene::addLayer(Ref* obj) {
    auto* layer = dynamic_cast<Node*>(obj);
    if (!layer) return;
    layer->retain();
    stack_.push_back(layer);
    // Above everything added before, whatever depth the scene's own layers use.
    int z = topDepth_;
    // With the loading cover still at depth 1000, a new layer gets 1001. topDepth_ never drops
    // again when layers close.
    for (Node* c : getChildren()) z = std::max(z, c->getLocalZOrder() + 1);
    topDepth_ = z;
    addChild(layer, z);
}

void LayerStackScene::onClickBackBtn(Ref*) {
    if (stack_.empty()) return;
    Node* top = stack_.back();
    stack_.pop_back();
    top->removeFromParent();
    top->release();
}
