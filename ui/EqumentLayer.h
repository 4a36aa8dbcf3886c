#pragma once
// The equipment screen: the header, the nine technologies of wingmen, gun, repair, shield,
// missiles and pickups as upgrade tiles, and a button to the money shop. The tiles' hints
// follow every coin change while the screen is on the stage.
#include "engine/Scene.h"

#include <vector>

namespace eng::ui {
class Button;
enum class TouchEventType;
} // namespace eng::ui

class CommonLayer;
class EquNode;

class EqumentLayer : public eng::Layer {
public:
    static constexpr int kFirstTec = 2001;
    static constexpr int kTileCount = 9;

    static EqumentLayer* create() { return eng::createWithInit<EqumentLayer>(); }
    ~EqumentLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void clickShopBtn(eng::Ref* sender, eng::ui::TouchEventType type);
    /// "updateMoney" handler.
    void checkShowUpEnableTip(eng::Ref* obj);
    void registerNotification();
    void removeNotification();

    CommonLayer* getHeader() const { return m_header; }
    const std::vector<EquNode*>& getEquNodes() const { return m_equNodes; }
    eng::ui::Button* getShopButton() const { return m_shop; }

private:
    CommonLayer* m_header = nullptr;
    std::vector<EquNode*> m_equNodes;
    eng::ui::Button* m_shop = nullptr;
};
