#pragma once
// A scene with a stack of pop-up layers: "popLayer" pushes its object on top, each
// "clickBackBtn" closes the most recent one. Each new scene of this kind drops every
// observer of the scene before it.
#include "engine/Scene.h"

#include <vector>

class LayerStackScene : public eng::Scene {
public:
    ~LayerStackScene() override;
    /// Push: on the stack and on top of everything added before.
    void addLayer(eng::Ref* layer);
    /// Pop: the last pushed layer leaves; nothing when the stack is empty.
    void onClickBackBtn(eng::Ref* sender);
    const std::vector<eng::Node*>& getLayerStack() const { return stack_; }
    /// Replaces every observer of the notification centre with this scene's own.
    virtual void registerNotification();
    virtual void loadingOver(eng::Ref* sender) = 0;

protected:
    void clearStack();
    std::vector<eng::Node*> stack_;
    int topDepth_ = 100;
};
