#pragma once
// The lose screen of a story level: banner "d" when the car fell before 300 points of road,
// else "c"; feeds the kill achievement, pays what was picked up, and offers the menu or a
// replay of the same level.
#include "ui/GameResultLayer.h"

namespace eng { class LabelBMFont; }

class GameLoseLayer : public GameResultLayer {
public:
    static constexpr float kButtonW = 250.f, kButtonH = 90.f;

    static GameLoseLayer* create() { return eng::createWithInit<GameLoseLayer>(); }
    bool init() override;
    static const char* loseSkin(int moveDis) { return moveDis < 300 ? "d" : "c"; }

    void showReward();
    eng::LabelBMFont* getMoneyLabel() const { return m_money; }
    eng::LabelBMFont* getDiamondLabel() const { return m_diamond; }
    eng::LabelBMFont* getScoreLabel() const { return m_score; }

protected:
    void onEntryOver() override { showReward(); }
    void onClick(const eng::Vec2& location) override;

private:
    eng::LabelBMFont* m_money = nullptr;
    eng::LabelBMFont* m_diamond = nullptr;
    eng::LabelBMFont* m_score = nullptr;
};
