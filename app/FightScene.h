#pragma once
// The battle scene: resets the battle figures, loads the battle textures behind a cover,
// and builds the battle on "loadingOver".
#include "app/LayerStackScene.h"

class FightScene : public LayerStackScene {
public:
    static FightScene* create() { return eng::createWithInit<FightScene>(); }
    bool init() override;
    void loadingOver(eng::Ref* sender) override;
    void onExit() override;
    static void addRes();
    static void removeRes();
};
