#pragma once
// The lose screen of a story level: banner "d" when the car fell before 300 points of road,
// else "c"; feeds the kill achievement, pays what was picked up, and offers the menu or a
// replay of the same level.
#include "ui/GameResultLayer.h"

class GameLoseLayer : public GameResultLayer {
public:
    static constexpr float kButtonW = 250.f, kButtonH = 90.f;

    static GameLoseLayer* create() { return eng::createWithInit<GameLoseLayer>(); }
    bool init() override;
    static const char* loseSkin(int moveDis) { return moveDis < 300 ? "d" : "c"; }

protected:
    void onEntryOver() override { showReward(); }
    void onClick(const eng::Vec2& location) override;
};
