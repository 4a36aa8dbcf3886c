#pragma once
// The win screen of a story level: rates the level from the score against the score on
// offer, records the rating and first completion (new-level reveal, technology unlock,
// difficulty opening after level 15), feeds the achievements, pays the battle's coins and
// diamonds once the banner's entry is over, and leads back to the menu.
#include "ui/GameResultLayer.h"

class GameWinLayer : public GameResultLayer {
public:
    static constexpr float kBackW = 350.f, kBackH = 110.f;

    static GameWinLayer* create() { return eng::createWithInit<GameWinLayer>(); }
    bool init() override;
    /// Rating 3 ("s"), 2 ("a") or 1 ("b") for `score` of `maxScore` against the thresholds.
    static int rateLevel(int score, int maxScore, float rate2, float rate3);
    static const char* ratingSkin(int rating);

    int getRating() const { return m_rating; }

protected:
    void onEntryOver() override { showReward(); }
    void onClick(const eng::Vec2& location) override;

private:
    int m_rating = 1;
};
