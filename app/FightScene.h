#pragma once
// The battle scene: resets the battle figures, loads the battle textures behind a cover,
// and builds the battle on "loadingOver".
#include "app/LayerStackScene.h"

#include <array>
#include <functional>

class FightScene : public LayerStackScene {
public:
    static FightScene* create() { return eng::createWithInit<FightScene>(); }
    bool init() override;
    void loadingOver(eng::Ref* sender) override;
    void onExit() override;
    /// The 15 battle atlases, in loading order.
    static const std::array<const char*, 15>& battleAtlases();
    static void addRes();
    static void removeRes();
    bool isBattleBuilt() const { return m_battleBuilt; }
    /// Called as every battle is about to be built, once its textures are in (recordings
    /// start there); an empty function removes it.
    static void setBuildObserver(std::function<void()> fn);

private:
    bool m_battleBuilt = false;
};
