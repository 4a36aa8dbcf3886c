#pragma once
// The revive offer after the car is destroyed in a story level: five seconds to pay the price
// in diamonds and drive on. Paying doubles the next price and revives the car; a tap beside
// the button, or the count running out, ends the battle as lost. Opened by the battle layer
// only when the player can pay and the run is not a challenge.
#include "battle/BattleObject.h"
#include "engine/Scene.h"

#include <functional>

namespace eng {
class LayerColor;
namespace ui {
class Button;
class TextBMFont;
enum class TouchEventType;
}
}

class RelifeLayer : public eng::Layer, public BattleObject {
public:
    static constexpr int kConfirmTag = 100;
    static constexpr int kPriceTag = 100;   ///< child of the confirm button
    static constexpr int kCountdownTag = 101;
    static constexpr int kProgressTag = 102;
    static constexpr int kSeconds = 5;
    static constexpr const char* kLayoutFile = "relife_layer.csb";

    /// The offer of `battle`, which it revives or ends (none: only the callbacks below act).
    static RelifeLayer* create(FightLayer* battle = nullptr) { return createInBattle<RelifeLayer>(battle); }
    bool init() override;

    void createMaskLayer();
    void clickConfirmBtn(eng::Ref* sender, eng::ui::TouchEventType type);
    void countLeftTime(float dt);
    void cancelRelife();

    /// What accepting and refusing do; the battle layer's roleRelife / gameOver unless a
    /// caller (a tool, a test) says otherwise.
    void setOnRelife(std::function<void()> fn) { m_onRelife = std::move(fn); }
    void setOnGiveUp(std::function<void()> fn) { m_onGiveUp = std::move(fn); }

    int getSecondsLeft() const { return m_secondsLeft; }
    eng::ui::Button* getConfirmButton() const { return m_confirm; }
    eng::ui::TextBMFont* getCountdownLabel() const { return m_countdown; }
    eng::ui::TextBMFont* getProgressLabel() const { return m_progress; }
    eng::ui::TextBMFont* getPriceLabel() const { return m_price; }
    eng::LayerColor* getMask() const { return m_mask; }

private:
    /// The offer's controls when its layout file is missing, so a revive is still possible.
    eng::Node* buildFallbackLayout();
    void close();

    int m_secondsLeft = kSeconds;
    bool m_done = false;
    eng::LayerColor* m_mask = nullptr;
    eng::ui::Button* m_confirm = nullptr;
    eng::ui::TextBMFont* m_countdown = nullptr;
    eng::ui::TextBMFont* m_progress = nullptr;
    eng::ui::TextBMFont* m_price = nullptr;
    std::function<void()> m_onRelife;
    std::function<void()> m_onGiveUp;
};
