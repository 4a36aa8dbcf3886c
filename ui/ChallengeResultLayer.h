#pragma once
// The end of a challenge run: coins, diamonds and score, the best challenge score (kept as
// achievement 5), the distance of the run and the best distance; pays and saves, then offers
// the menu or another run.
#include "ui/GameResultLayer.h"

namespace eng { class LabelBMFont; }

class ChallengeResultLayer : public GameResultLayer {
public:
    static constexpr float kButtonW = 250.f, kButtonH = 90.f;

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
    eng::LabelBMFont* m_money = nullptr;
    eng::LabelBMFont* m_diamond = nullptr;
    eng::LabelBMFont* m_score = nullptr;
    eng::LabelBMFont* m_bestScore = nullptr;
    eng::LabelBMFont* m_distance = nullptr;
    eng::LabelBMFont* m_bestDistance = nullptr;
};
