#pragma once
// What the three result screens share: a dimming mask, the animated banner (a skeleton from
// the cache that also carries the buttons as bones), the "ready" gate that ignores touches
// until the entry animation is over, figure labels and the two ways out (menu, replay).
#include "engine/Scene.h"
#include "engine/Types.h"

#include <string>

namespace eng {
class LabelBMFont;
class SkeletonAnimation;
class SkeletonData;
class Touch;
}

class GameResultLayer : public eng::Layer {
public:
    static constexpr const char* kFigureFont = "font/lottery_num.fnt";

    bool isReady() const { return m_ready; }
    /// The figures were shown and paid (once, when the entry animation ended).
    bool isPaid() const { return m_paid; }
    eng::SkeletonAnimation* getBanner() const { return m_banner; }
    const std::string& getSkinName() const { return m_skin; }
    /// The touch-end handler of every result screen; nothing happens until ready.
    void clickAt(const eng::Vec2& location);
    /// Whether `location` falls in the w x h box centred on the bone's world position.
    bool hitBone(const std::string& bone, const eng::Size& box, const eng::Vec2& location) const;

    /// The story screens' figures: the battle's coins, diamonds and score, then the coins and
    /// diamonds paid into the profile (at once: only the showing takes its time). Each figure
    /// counts up from 0, one after the other, ticking, and pops when it arrives.
    void showReward();
    /// Seconds a figure takes to count up; the next starts a little before it ends.
    static constexpr float kCountSeconds = 0.7f;
    static constexpr float kCountStagger = 0.25f;
    /// True once every figure shows its value.
    bool isCounted() const { return m_countTime >= countEnd(); }
    eng::LabelBMFont* getMoneyLabel() const { return m_money; }
    eng::LabelBMFont* getDiamondLabel() const { return m_diamond; }
    eng::LabelBMFont* getScoreLabel() const { return m_score; }

protected:
    /// Mask, banner (skin, entry animation once, then "loop"), touch listener, the result
    /// sound. `readyTimeScale` slows the banner's loop once the figures show.
    bool initResult(eng::SkeletonData* data, const eng::Vec2& pos, const std::string& skin,
                    const std::string& entryAnimation, float readyTimeScale);
    /// Shows the figures and pays (showReward / showResult).
    virtual void onEntryOver() = 0;
    /// A touch ended at `location` while ready.
    virtual void onClick(const eng::Vec2& location) = 0;
    /// A button drawn on the banner at `bone`: touches inside the w x h box round it are
    /// its own (handled as clickAt), and keyboard or pad focus can land on it once ready.
    void addBoneButton(const std::string& bone, const eng::Size& box);
    /// A figure label at `pos`.
    eng::LabelBMFont* addFigure(const std::string& text, const eng::Vec2& pos);
    void backToMenu();
    void replay();

private:
    void entryOver();
    void stepCount(float dt);
    static float countEnd() { return 2 * kCountStagger + kCountSeconds + 0.2f; }

    eng::SkeletonAnimation* m_banner = nullptr;
    std::string m_skin;
    float m_readyTimeScale = 0.5f;
    bool m_ready = false;
    bool m_paid = false;
    bool m_leaving = false;
    eng::LabelBMFont* m_money = nullptr;
    eng::LabelBMFont* m_diamond = nullptr;
    eng::LabelBMFont* m_score = nullptr;
    /// Counting: each label, the figure it counts to, and the time since the counting began.
    struct Count {
        eng::LabelBMFont* label;
        int value;
        int shown;
    };
    Count m_counts[3] = {};
    int m_countCount = 0;
    float m_countTime = 1e9f;
};
