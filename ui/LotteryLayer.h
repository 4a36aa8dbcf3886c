#pragma once
// The prize wheel: twelve positions from data/lottery.csv, one free draw per calendar day and
// further draws for a luck coin each. A draw picks a position by weight, spins the pointer onto
// it and shows the prize in a LotteryRewardLayer.
//
// The prize is paid into the profile and saved together with the draw's cost as the draw
// starts; the spin only shows it. So a screen closed mid-spin (the back key) or a game that
// ends mid-spin never takes a luck coin or the day's free draw without paying.
#include "engine/Scene.h"

#include <array>

namespace eng {
class Sprite;
namespace ui {
class Button;
class Text;
class TextBMFont;
enum class TouchEventType;
} // namespace ui
} // namespace eng

class CommonLayer;

class LotteryLayer : public eng::Layer {
  public:
    static constexpr const char* kLayoutFile = "lottery_layer.csb";
    static constexpr const char* kTableFile = "data/lottery.csv";
    static constexpr int kPositions = 12;
    // Layout tags.
    static constexpr int kPanelTag = 100; ///< its children 101..112 are the amounts
    static constexpr int kDrawBtnTag = 101;
    static constexpr int kCostTag = 102; ///< child of the draw button
    static constexpr int kLuckCoinTag = 103;
    static constexpr int kTextTag = 104;
    static constexpr int kFreeTag = 105;
    static constexpr int kHighlightTag = 106;
    static constexpr int kWheelTag = 107;
    static constexpr int kSpinOverlayTag = 100; ///< child of the wheel
    /// The transparent blocker that takes every touch during a spin.
    static constexpr int kMaskTag = 9999;
    static constexpr int kMaskZ = 999;
    static constexpr int kCoinKind = 3001;
    static constexpr int kDiamondKind = 3004;
    /// Degrees between neighbouring positions.
    static constexpr float kStep = 30.0f;
    /// The highlight picture is drawn a quarter turn behind the pointer.
    static constexpr float kHighlightOffset = 90.0f;
    /// The draw is 1..kDrawRange against the running sum of the weights.
    static constexpr int kDrawRange = 100;

    /// One position of the wheel: the table's four columns.
    struct Row {
        int id = 0;
        int kind = 0;   ///< 3001 coins, 3004 diamonds, anything else pays nothing
        int amount = 0; ///< also the number on the wheel
        int weight = 0;
    };

    static LotteryLayer* create() { return eng::createWithInit<LotteryLayer>(); }
    bool init() override;

    /// Reads the twelve positions of the table (a missing row or field reads 0, logged once).
    void initlotteryData();
    /// Writes the amounts onto the wheel.
    void setRewardInfo();

    void clickLotteryBtn(eng::Ref* sender, eng::ui::TouchEventType type);
    /// The day's free draw: stores today's date, then spins.
    void freeLottery();
    /// Picks, banks and spins one draw; the caller has charged for it and saves after.
    void lottery();
    /// A weighted position, 1..12, from the shared random generator.
    int randomPos();
    /// The position the next draw lands on (randomPos; tests script it).
    virtual int getLotteryPos();
    /// The spin's end: announces the banked prize and shows the pop-up.
    void getReward();

    void createMaskLayer();
    void removeMaskLayer();

    /// Smallest position k whose running weight sum exceeds r, 0 when none does.
    int positionOf(int r) const;
    /// Degrees the last rotation of a spin adds to land on `to` from `from` (0 before the
    /// first draw of the screen): a draw of the same position turns a full extra circle.
    static int extraAngle(int from, int to);

    const std::array<Row, kPositions>& getRows() const { return m_rows; }
    int getCurrentPos() const { return m_curPos; }
    bool isInputEnabled() const { return m_inputEnabled; }
    bool isSpinning() const;
    CommonLayer* getHeader() const { return m_header; }
    eng::Node* getPanel() const { return m_panel; }
    eng::ui::TextBMFont* getAmountLabel(int pos) const;
    eng::Sprite* getWheel() const { return m_wheel; }
    eng::Node* getSpinOverlay() const { return m_spinOverlay; }
    eng::Sprite* getHighlight() const { return m_highlight; }
    eng::ui::Button* getDrawButton() const { return m_drawBtn; }
    eng::ui::TextBMFont* getCostLabel() const { return m_cost; }
    eng::ui::TextBMFont* getLuckCoinLabel() const { return m_luckCoin; }
    eng::ui::Text* getText() const { return m_text; }
    eng::ui::Text* getFreeText() const { return m_free; }

  private:
    /// Pays position `pos` into the profile (not saved: the draw saves once).
    void bankPrize(int pos);
    void onSpinEnd();
    void showLuckCoin();
    void showCost();

    std::array<Row, kPositions> m_rows{};
    CommonLayer* m_header = nullptr;
    eng::Node* m_panel = nullptr;
    std::array<eng::ui::TextBMFont*, kPositions> m_amounts{};
    eng::Sprite* m_wheel = nullptr;
    eng::Node* m_spinOverlay = nullptr;
    eng::Sprite* m_highlight = nullptr;
    eng::ui::Button* m_drawBtn = nullptr;
    eng::ui::TextBMFont* m_cost = nullptr;
    eng::ui::TextBMFont* m_luckCoin = nullptr;
    eng::ui::Text* m_text = nullptr;
    eng::ui::Text* m_free = nullptr;
    /// False from a draw's start to its spin's end.
    bool m_inputEnabled = true;
    /// Position the pointer rests on: 0 before this screen's first draw, else 1..12.
    int m_curPos = 0;
};
