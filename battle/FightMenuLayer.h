#pragma once
// The battle's heads-up display: health bar, coins and score of this battle, the start tip
// (until the first touch) and the continue tip (whenever the finger is lifted). No buttons,
// no touch handling; the battle layer drives it.
#include "engine/Scene.h"

#include "engine/Types.h"

namespace eng { class Node; namespace ui { class TextBMFont; class LoadingBar; } }

class FightMenuLayer : public eng::Layer {
public:
    static constexpr int kStartTipTag = 100;
    static constexpr int kContinueTipTag = 101;
    static constexpr int kMoneyTextTag = 102;
    static constexpr int kScoreTextTag = 103;
    static constexpr int kHpBarTag = 104;
    static constexpr const char* kLayoutFile = "fight_menu_layer.csb";

    static FightMenuLayer* create() { return eng::createWithInit<FightMenuLayer>(); }
    bool init() override;
    /// Shows the battle's coins, less those still flying to the counter.
    void updateMoney();
    /// Coins picked up but not yet landed in the counter (they count in as they land).
    void setMoneyInFlight(int amount);
    /// The coin beside the counter, where flying coins land (null in a HUD without one).
    eng::Node* getCoinIcon() const { return m_coinIcon; }
    /// Where flying coins land, in this layer's space.
    eng::Vec2 getCoinTarget() const;
    void updateScore();
    void updateHp(float percent);
    void hideStartTip();
    void showContinueTip();
    void hideContinueTip();

    eng::Node* getStartTip() const { return m_startTip; }
    eng::Node* getContinueTip() const { return m_continueTip; }
    eng::ui::TextBMFont* getMoneyText() const { return m_moneyText; }
    eng::ui::TextBMFont* getScoreText() const { return m_scoreText; }
    eng::ui::LoadingBar* getHpBar() const { return m_hpBar; }
    /// True when the HUD came from the layout file, false when it was built in code.
    bool isFromLayout() const { return m_fromLayout; }

private:
    eng::Node* buildInCode();

    eng::Node* m_startTip = nullptr;
    eng::Node* m_continueTip = nullptr;
    eng::ui::TextBMFont* m_moneyText = nullptr;
    eng::ui::TextBMFont* m_scoreText = nullptr;
    eng::ui::LoadingBar* m_hpBar = nullptr;
    eng::Node* m_coinIcon = nullptr;
    int m_moneyInFlight = 0;
    bool m_fromLayout = false;
};
