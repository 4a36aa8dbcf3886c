#pragma once
// The end of a challenge run: coins, diamonds and score, the best challenge score (kept as
// achievement 5), the distance of the run and the best distance; pays and saves, then offers
// the menu or another run.
#include "ui/GameResultLayer.h"

namespace eng { class LabelBMFont; }

class ChallengeResultLayer : public GameResultLayer {
public:
    static constexpr float kButtonW = 250.f, kButtonH = 90.f;
    /// Widest a figure is drawn: the inside of its plate on the banner. A longer figure (a
    /// seven-digit distance) is shrunk to this width rather than spilling out.
    static constexpr float kFigureMaxWidth = 112.f;
    /// Where the figures go; the banner's plates sit under them. Coins and diamonds share the
    /// column of the other figures: at x 540 and 675 their plates would run off the panel
    /// and the screen.
    static constexpr eng::Vec2 kScorePos{600, 920}, kBestScorePos{620, 870}, kDistancePos{620, 815},
        kBestDistancePos{620, 765}, kMoneyPos{620, 675}, kDiamondPos{620, 620};

    static ChallengeResultLayer* create() { return eng::createWithInit<ChallengeResultLayer>(); }
    bool init() override;
    /// Coins as shown here: plain below 10000, the money format from there on.
    static std::string moneyText(int coins);

    void showResult();
    eng::LabelBMFont* getMoneyLabel() const { return m_money; }
    eng::LabelBMFont* getDiamondLabel() const { return m_diamond; }
    eng::LabelBMFont* getScoreLabel() const { return m_score; }
    eng::LabelBMFont* getBestScoreLabel() const { return m_bestScore; }
    eng::LabelBMFont* getDistanceLabel() const { return m_distance; }
    eng::LabelBMFont* getBestDistanceLabel() const { return m_bestDistance; }

protected:
    void onEntryOver() override { showResult(); }
    void onClick(const eng::Vec2& location) override;

private:
    eng::LabelBMFont* addFittedFigure(const std::string& text, const eng::Vec2& pos, float kerning = 0);

    eng::LabelBMFont* m_money = nullptr;
    eng::LabelBMFont* m_diamond = nullptr;
    eng::LabelBMFont* m_score = nullptr;
    eng::LabelBMFont* m_bestScore = nullptr;
    eng::LabelBMFont* m_distance = nullptr;
    eng::LabelBMFont* m_bestDistance = nullptr;
};
