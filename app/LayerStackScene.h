#pragma once
// A scene with a stack of pop-up layers: "popLayer" pushes its object on top, each
// "clickBackBtn" closes the most recent one. Each new scene of this kind drops every
// observer of the scene before it.
#include "engine/Scene.h"

#include <vector>

class LayerStackScene : public eng::Scene {
public:
    ~LayerStackScene() override;
    /// Also drops the textures nothing uses any more: the scene before is gone only now (its
    /// exit let go of its sheets while its nodes still held their pictures), so the menu page
    /// does not stay through a battle, nor a battle's backgrounds through the menus.
    void onEnter() override;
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
