#pragma once
// The menu scene: level map, menu frame and every menu pop-up, behind a loading cover.
#include "app/LayerStackScene.h"

class ChooseLevelScene : public LayerStackScene {
public:
    static ChooseLevelScene* create() { return eng::createWithInit<ChooseLevelScene>(); }
    bool init() override;
    void loadingOver(eng::Ref* sender) override;
    void onExit() override;
    static void addRes();
    static void removeRes();
    /// The menu atlases, in load order.
    static const char* const kAtlases[9];
};
