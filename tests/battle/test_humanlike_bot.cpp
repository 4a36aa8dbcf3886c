// The balance simulator's bot plays within a person's limits: it sees only what is on the
// screen, acts a reaction time after seeing, and moves the car no faster than a hand drags it.
#include "BattleFixture.h"

#include "battle/HumanlikeBot.h"
#include "hostiles/Enemy.h"
#include "player/Bullet.h"
#include "player/RoleCar.h"

using namespace eng;

namespace {
HumanlikeTraits steadyHand() {
    HumanlikeTraits t;
    t.aimScatter = 0;
    return t;
}

Bullet* hostileBullet(FightLayer* battle, Vec2 at, Vec2 velocity) {
    Bullet* b = battle->getBullet();
    b->initBullet(15, 10, 2, 2);
    b->setPosition(at);
    battle->addBullet(b);
    b->setBulletMoveSpeed(velocity);
    return b;
}
} // namespace

TEST_F(BattleTest, HumanlikeBotSeesOnlyWhatIsOnTheScreen) {
    buildBattle();
    Bullet* near = hostileBullet(battle, Vec2(300, 900), Vec2(0, -1));
    Bullet* above = hostileBullet(battle, Vec2(300, 1400), Vec2(0, -1));
    Bullet* hidden = hostileBullet(battle, Vec2(400, 800), Vec2(0, -1));
    hidden->setVisible(false);
    std::vector<Sighting> seen;
    HumanlikeBot::look(battle, seen);
    auto sees = [&](const void* id) {
        return std::any_of(seen.begin(), seen.end(), [&](const Sighting& s) { return s.id == id; });
    };
    EXPECT_TRUE(sees(near));
    EXPECT_FALSE(sees(above)) << "above the top of the screen";
    EXPECT_FALSE(sees(hidden));
    // Places are on the road: the view's sideways lean does not move them.
    const float x = std::find_if(seen.begin(), seen.end(), [&](const Sighting& s) { return s.id == near; })->box.getMidX();
    touchDown(1, Vec2(360, 300));
    touchMove(1, Vec2(600, 300));
    HumanlikeBot::look(battle, seen);
    const auto it = std::find_if(seen.begin(), seen.end(), [&](const Sighting& s) { return s.id == near; });
    ASSERT_NE(it, seen.end());
    EXPECT_NEAR(it->box.getMidX(), x, 0.5f);
}

TEST_F(BattleTest, HumanlikeBotDodgesOnlyAReactionTimeAfterTheDangerShows) {
    buildBattle();
    HumanlikeBot bot(7, steadyHand());
    for (int i = 0; i < 60 && !bot.isTouching(); ++i) {
        director()->step(1);
        bot.step();
    }
    ASSERT_TRUE(bot.isTouching());
    battle->stopCreateEnemy();
    for (int i = 0; i < 30; ++i) {
        director()->step(1);
        bot.step();
    }
    // A bullet appears in the car's lane, close enough to need a dodge at once.
    const float startX = battle->getRolePos().x;
    hostileBullet(battle, battle->getRoleCarConvertPos() + Vec2(0, 500), Vec2(0, -4));
    int firstMove = -1;
    for (int frame = 1; frame <= 60; ++frame) {
        director()->step(1);
        bot.step();
        if (firstMove < 0 && std::abs(battle->getRolePos().x - startX) > 0.5f) firstMove = frame;
    }
    ASSERT_GT(firstMove, 0) << "it never dodged";
    EXPECT_GE(firstMove, bot.getTraits().reactionFrames) << "it moved before it could have seen the bullet";
    EXPECT_GT(std::abs(battle->getRolePos().x - startX), 60.f);
}

TEST_F(BattleTest, HumanlikeBotMovesTheCarNoFasterThanAHand) {
    // A busy level, with the car kept alive so the bot has things to do for a while.
    g_GameInfo.curLevel = 3;
    buildBattle();
    HumanlikeBot bot(11);
    const HumanlikeTraits& t = bot.getTraits();
    float lastX = battle->getRolePos().x, lastSpeed = 0, fastest = 0;
    int moving = 0;
    for (int frame = 0; frame < 1800; ++frame) {
        battle->getRole()->setInvulnerable(true);
        director()->step(1);
        bot.step();
        const float x = battle->getRolePos().x, speed = x - lastX;
        // The car follows the finger one for one, but stops at the kerbs.
        const bool atKerb = x <= FightLayer::kDragMinX + 0.5f || x >= FightLayer::kDragMaxX - 0.5f;
        EXPECT_LE(std::abs(speed), t.maxFingerSpeed + 1e-3f) << frame;
        if (!atKerb) {
            EXPECT_LE(std::abs(speed - lastSpeed), t.maxFingerAccel + 1e-3f) << frame;
        }
        fastest = std::max(fastest, std::abs(speed));
        moving += std::abs(speed) > 0.5f;
        lastX = x;
        lastSpeed = speed;
    }
    EXPECT_GT(moving, 100) << "it should have been steering";
    EXPECT_GT(fastest, t.maxFingerSpeed / 2);
}
