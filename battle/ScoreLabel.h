#pragma once
// The "+score" that floats up where an enemy was destroyed, in an outlined bright font and
// shown bigger for bigger scores. Pooled by the battle layer
// (getScoreLabel / showEnemyScore), which hands it back when its fade ends.
#include "battle/BattleObject.h"
#include "common/NodePool.h"
#include "engine/ui/LabelBMFont.h"

class ScoreLabel : public eng::LabelBMFont, public Pooled, public BattleObject {
public:
    static constexpr const char* kFont = "font/fight_pop.fnt";

    /// An empty label in the score font.
    static ScoreLabel* create(FightLayer* battle) { return createInBattle<ScoreLabel>(battle); }
    bool init() override { return initWithString("", kFont, eng::TextHAlignment::Left); }
};
