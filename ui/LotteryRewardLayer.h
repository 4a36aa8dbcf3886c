#pragma once
// The lottery's prize pop-up: a burst, the prize's coins or diamonds (one, a few or a pile by
// amount) and the amount. It cannot be closed for its first two seconds, closes on a touch
// after that and by itself at three.
#include "engine/Scene.h"

namespace eng {
class SkeletonAnimation;
namespace ui {
class TextBMFont;
}
} // namespace eng

class LotteryRewardLayer : public eng::Layer {
  public:
    static constexpr float kLockedSeconds = 2.0f;
    /// After it became closable.
    static constexpr float kCloseSeconds = 1.0f;
    static constexpr int kLittleMax = 50;
    static constexpr int kManyMax = 100;

    /// The pair of prize animations an amount plays: the opening, then the loop.
    struct PrizeAnimations {
        const char* start;
        const char* loop;
    };
    static PrizeAnimations animationsFor(int amount);

    static LotteryRewardLayer* create() { return eng::createWithInit<LotteryRewardLayer>(); }
    bool init() override;
    /// The black mask below the content; a touch that ends on it closes a closable pop-up.
    void addMask();
    /// Shows prize `kind` (3001 coins, otherwise diamonds) of `amount`, and starts the timers.
    void initReward(int kind, int amount);

    bool isClosable() const { return m_closable; }
    eng::SkeletonAnimation* getBurst() const { return m_burst; }
    eng::SkeletonAnimation* getPrize() const { return m_prize; }
    eng::ui::TextBMFont* getAmountLabel() const { return m_amount; }

  private:
    void close();

    bool m_closable = false;
    bool m_closed = false;
    eng::SkeletonAnimation* m_burst = nullptr;
    eng::SkeletonAnimation* m_prize = nullptr;
    eng::ui::TextBMFont* m_amount = nullptr;
};
