#pragma once
// The title: the logo for 1.3 s, then the title layer with its play button.
#include "engine/Scene.h"
#include "engine/ui/Widget.h"

class HomeScene : public eng::Scene {
public:
    static HomeScene* create() { return eng::createWithInit<HomeScene>(); }
    bool init() override;
    /// What the whole game needs before any menu or battle: skeleton data, tutorial
    /// textures, music and effects.
    static void preloadShared();
};

class HomeLayer : public eng::Layer {
public:
    static HomeLayer* create() { return eng::createWithInit<HomeLayer>(); }
    bool init() override;
    void clickPlayBtn(eng::Ref* sender, eng::ui::TouchEventType type);
};
