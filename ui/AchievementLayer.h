#pragma once
// The achievements screen: one row per achievement with its description, progress, the reward
// of its current step and a claim button that pays that step once its target is met. A row
// whose nine steps are all paid shows the finished look (frame, cup and arrows) instead.
#include "engine/Scene.h"

#include <array>

namespace eng {
namespace ui {
class Button;
class Text;
class TextBMFont;
enum class TouchEventType;
} // namespace ui
} // namespace eng

class CommonLayer;

class AchievementLayer : public eng::Layer {
  public:
    static constexpr const char* kNodeLayoutFile = "achieve_node.csb";
    static constexpr int kRows = 5;
    // Children of a row.
    static constexpr int kIconTag = 100;
    static constexpr int kNameTag = 101;
    static constexpr int kDesTag = 102;
    static constexpr int kCoinTag = 103;
    static constexpr int kDiamondTag = 104;
    static constexpr int kProgressTag = 105;
    /// The claim button's tag in the layout; in a row it carries the achievement number.
    static constexpr int kClaimTag = 106;
    // Children of a finished row.
    static constexpr int kCompleteFrameTag = 300;
    static constexpr int kCupTag = 301;
    static constexpr int kLeftArrowTag = 302;
    static constexpr int kRightArrowTag = 303;
    static constexpr int kRewardAnimTag = 310;
    static constexpr float kRowX = 360, kFirstRowY = 960, kRowStep = 175;
    /// After a claim, claims wait this long, so a double touch pays once.
    static constexpr float kClaimPause = 0.5f;
    /// The reward burst stays this long after it has played.
    static constexpr float kRewardLinger = 0.2f;

    static AchievementLayer* create() { return eng::createWithInit<AchievementLayer>(); }
    bool init() override;

    /// Row `index` (0..4) for achievement index + 1; null when its layout is missing.
    eng::Node* createAchieveNode(int index);
    /// Shows row `index` from the achievement's current step.
    void updateAchieveNode(int index);
    /// Replaces row `index`'s content with the finished look.
    void createCompleteNode(int index);
    /// The reward burst on the row of achievement `number` (1..5).
    void showGetReward(int number);
    void clickReceiveBtn(eng::Ref* sender, eng::ui::TouchEventType type);

    CommonLayer* getHeader() const { return m_header; }
    eng::Node* getRow(int index) const;
    /// Row `index`'s claim button; null once the row is finished.
    eng::ui::Button* getClaimButton(int index) const;
    bool isInputEnabled() const { return m_inputEnabled; }

  private:
    CommonLayer* m_header = nullptr;
    std::array<eng::Node*, kRows> m_nodes{};
    /// False for a moment after each claim.
    bool m_inputEnabled = true;
};
