#pragma once
// A lottery wheel whose draws land where the test says; once the list is used up it draws as
// the game does.
#include "ui/LotteryLayer.h"

#include <deque>

class ScriptedLottery : public LotteryLayer {
  public:
    static ScriptedLottery* create() { return eng::createWithInit<ScriptedLottery>(); }
    std::deque<int> next;
    int getLotteryPos() override {
        if (next.empty())
            return LotteryLayer::getLotteryPos();
        const int p = next.front();
        next.pop_front();
        return p;
    }
};
