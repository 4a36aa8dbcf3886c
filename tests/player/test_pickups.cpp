// Pickups in a real battle: how coins and power-ups fly, when they home in on the car, the
// pool, and what touching each one does.
#include "PickupFixture.h"

#include "engine/Sprite.h"
#include "engine/ui/LoadingBar.h"
#include "player/Bullet.h"
#include "player/BulletShooter.h"

#include <algorithm>
#include <vector>

using namespace eng;

namespace {
// atan2 gives -180 to 180, and negative angles are moved up by a full turn: (-1, -1) gives -135
// and so 225. Directions below the horizontal thus lie between 180 and 360, which lets a range be
// checked with two plain comparisons.
float degrees(Vec2 v) {
    float d = std::atan2(v.y, v.x) * 180.f / 3.14159265f;
    return d < 0 ? d + 360.f : d;
}
} // namespace

// The drop at 400 heads down and left to the edge at 0, the one at 300 down and right to the edge
// at 720. The velocity is 10 points a step in either case.
TEST_F(PickupTest, APowerUpDriftsAwayFromTheCentreAndBouncesOffTheRoadEdges) {
    buildBattle();
    struct Case {
        float x;
        float minDeg, maxDeg;
        float wall;
    } cases[] = {{400, 230, 240, 0}, {300, 320, 330, 720}};
    for (const Case& c : cases) {
        battle->enemyDrop(3006, Vec2(c.x, 1250), false);
        Item* it = lastItem();
        ASSERT_EQ(it->getPhase(), Item::Phase::Drift);
        const float deg = degrees(it->getVelocity());
        EXPECT_GE(deg, c.minDeg - 0.01f) << "dropped at " << c.x;
        EXPECT_LE(deg, c.maxDeg + 0.01f) << "dropped at " << c.x;
        EXPECT_NEAR(it->getVelocity().length(), 10.f, 1e-4f);
        const float vx = it->getVelocity().x;
        // The loop waits for the horizontal direction to change sign. At 240 degrees the item
        // makes 5 points a step sideways, so it needs about 80 steps for its 400 points. The cap
        // of 200 ends the loop if it fails to turn.
        int frames = 0;
        while (std::signbit(it->getVelocity().x) == std::signbit(vx) && frames++ < 200) director()->step(1);
        // The turn is seen only after a whole step, so the item may be up to one step, 10 points,
        // away from the edge.
        EXPECT_NEAR(it->getPositionX(), c.wall, 10.f) << "turns at the edge";
        director()->step(5);
        EXPECT_GT(it->getPositionX(), -10.f);
        EXPECT_LT(it->getPositionX(), 730.f);
        // No magnet is running and this is no boss coin, so nothing may have drawn the item to the
        // car.
        EXPECT_FALSE(it->beDetected());
    }
}

TEST_F(PickupTest, APowerUpPastTheEdgeInSlowMotionComesBackInsteadOfSticking) {
    buildBattle();
    battle->enemyDrop(3008, Vec2(400, 1250), false);
    Item* it = lastItem();
    while (it->getPositionX() >= 0) director()->step(1);
    // The item crossed the edge at full speed, so it can be several points outside when time
    // slows.
    const float overshoot = it->getPositionX();
    ASSERT_LT(overshoot, 0.f);
    slowMotion();  // steps shrink to 0.05: the item needs many frames to get back in
    // Sixty shrunken steps equal three normal ones, some 15 to 19 points sideways, enough to come
    // back in. If the direction were reversed on each step spent outside, the item would tremble
    // there, which is why both the direction and the progress are checked.
    director()->step(60);
    EXPECT_GT(it->getVelocity().x, 0.f);
    EXPECT_GT(it->getPositionX(), overshoot);
}

TEST_F(PickupTest, ABossCoinKeepsFallingAbove640AndHomesBelowWithoutAMagnet) {
    buildBattle();
    ASSERT_FALSE(battle->isItemDetection());
    // The last argument makes the coin fly to the car by itself, without a magnet. An ordinary
    // coin passes false.
    battle->dropMoney(3002, 1, Vec2(360, 1100), true);
    Item* coin = lastItem();
    ASSERT_TRUE(coin->isAutoCollect());
    const int money = g_GameInfo.moneyNum;
    bool homed = false;
    for (int i = 0; i < 600 && !homed; ++i) {
        // Read before the step, because the step that starts the homing also changes the phase. It
        // shows that the coin went straight from falling to homing, not from its first burst.
        const bool wasFalling = coin->getPhase() == Item::Phase::Fall;
        director()->step(1);
        if (coin->beDetected()) {
            homed = true;
            EXPECT_TRUE(wasFalling);
            EXPECT_LE(coin->getPositionY(), 640.f);
            EXPECT_EQ(coin->getPhase(), Item::Phase::Home);
        } else if (coin->getPhase() == Item::Phase::Fall) {
            EXPECT_GT(coin->getPositionY(), 640.f) << "a falling boss coin at or below 640 flies to the car";
        }
    }
    ASSERT_TRUE(homed);
    // Waits at most two seconds for the money to change, so a coin that misses the car fails the
    // next check instead of hanging the test.
    for (int i = 0; i < 120 && g_GameInfo.moneyNum == money; ++i) director()->step(1);
    EXPECT_EQ(g_GameInfo.moneyNum, money + 10);
    EXPECT_TRUE(battle->getItems().empty());
    EXPECT_EQ(battle->getItemPoolSize(), 1u);
}

TEST_F(PickupTest, ACoinThrownStraightUpTurnsDownAndFallsAfterOneCurvingStep) {
    buildBattle();
    // The falling speed is derived from this: 500 / 100 + 5 = 10 points a step at the start.
    g_GameInfo.moveSpeed = 500;
    Item* coin = placeItem(3001, Vec2(200, 800));
    // placeItem() leaves the item without a flight, so the throw angle can be set exactly here, 90
    // degrees being straight up.
    coin->setMoneyMoveInfo(90);
    ASSERT_EQ(coin->getPhase(), Item::Phase::Burst);
    // Counts the steps of the burst: 100 points at 600 a second take a sixth of a second, 10
    // steps. The limit of 30 ends the loop if the burst does not finish.
    int frames = 0;
    while (coin->getPhase() == Item::Phase::Burst && frames++ < 30) director()->step(1);
    EXPECT_NEAR(frames, 10, 1) << "100 points at 600 points a second";
    // The burst's end may fall before or after the frame's steps; either way one curving
    // step follows it.
    if (coin->getPhase() == Item::Phase::Curve) director()->step(1);
    ASSERT_EQ(coin->getPhase(), Item::Phase::Fall);
    EXPECT_NEAR(coin->getPositionX(), 200.f, 1e-3f);
    EXPECT_NEAR(coin->getPositionY(), 890.f, 1e-3f) << "100 up, then one step of 10 straight down";
    EXPECT_NEAR(coin->getAngle(), -3.14159265f / 2 + 0.02f, 1e-5f) << "reflected straight down, drifting";
    EXPECT_FLOAT_EQ(coin->getAngleDrift(), 0.02f);
    EXPECT_FLOAT_EQ(coin->getVelocity().y, 10.f) << "road speed / 100 + 5";
    // The move uses the old speed and the increase comes after it: the coin falls from 890 to 880
    // by 10, and only then is the speed 11.
    director()->step(1);
    EXPECT_NEAR(coin->getPositionY(), 880.f, 1e-3f);
    EXPECT_FLOAT_EQ(coin->getVelocity().y, 11.f) << "accelerates";
    // From 11 the limit of 15 is reached after four steps. The remaining steps show that it holds.
    director()->step(20);
    EXPECT_FLOAT_EQ(coin->getVelocity().y, 15.f) << "up to 10 above the road-derived speed";
}

TEST_F(PickupTest, HomingInSlowMotionClosesATenthOfAPercentAFrame) {
    buildBattle();
    const Vec2 carAt = battle->getRoleCarConvertPos();
    // One coin and one power-up, because they start with different flights but must home in alike.
    for (int id : {3002, 3009}) {
        Item* it = placeItem(id, Vec2(100, 900));
        if (id < Item::kFirstPowerUpId) it->setMoneyMoveInfo(60);
        else it->setItemMoveDir(false);
        // Set again after the flight has been prepared, so that the sums below start from exactly
        // this point.
        it->setPosition(Vec2(100, 900));
        it->setTarget(car);
        slowMotion();
        director()->step(1);
        // One slowed step closes 0.1 percent of the gap. For a car at x 360, 100 becomes 100 *
        // 0.999 + 0.36 = 100.26.
        const Vec2 expect = Vec2(100, 900) * 0.999f + carAt * 0.001f;
        EXPECT_NEAR(it->getPositionX(), expect.x, 1e-3f) << id;
        EXPECT_NEAR(it->getPositionY(), expect.y, 1e-3f) << id;
        director()->setTimeScale(1.0f);
        const Vec2 p = it->getPosition();
        // At normal speed a step closes 8 percent. The earlier position is read after the slowed
        // step, so the two steps are checked apart from each other.
        director()->step(1);
        EXPECT_NEAR(it->getPositionY(), p.y * 0.92f + carAt.y * 0.08f, 1e-3f) << id;
    }
}

TEST_F(PickupTest, TheMagnetStopsACoinsSpinAndPullsItIn) {
    buildBattle();
    // Called for its effect, not for a value: it switches the magnet on, which pickups 3005 do in
    // the other tests.
    car->getMagnet();
    battle->dropMoney(3003, 1, Vec2(360, 420), false);
    Item* coin = lastItem();
    director()->step(1);  // the detection check runs in the battle's update
    EXPECT_TRUE(coin->beDetected());
    EXPECT_EQ(coin->getPhase(), Item::Phase::Home);
    // Compared exactly, without a tolerance, because a stopped spin must not touch the rotation at
    // all.
    const float spin = coin->getSprite()->getRotation();
    director()->step(2);
    EXPECT_EQ(coin->getSprite()->getRotation(), spin) << "the spin stops";
    // At 8 percent a step less than one percent of the distance is left after 60 steps, so the
    // coin has touched the car by then.
    director()->step(60);
    EXPECT_EQ(g_GameInfo.moneyNum, 25);
}

TEST_F(PickupTest, AnItemFallenOffTheRoadGoesBackToThePoolAndComesBackClean) {
    buildBattle();
    // Dropped near the right edge and low on the road, so that it leaves at the bottom without
    // meeting the car.
    battle->dropMoney(3002, 1, Vec2(700, 60), false);
    Item* coin = lastItem();
    coin->stopMove();
    const Vec2 held = coin->getPosition();
    director()->step(30);
    EXPECT_EQ(coin->getPosition(), held) << "stopped with the car's death";
    coin->startMove();
    float spun = 0;
    for (int i = 0; i < 600 && !battle->getItems().empty(); ++i) {
        // Read before each step, because going back to the pool resets the rotation. The last
        // value kept is from just before the removal.
        spun = coin->getSprite()->getRotation();
        director()->step(1);
    }
    // The loop also ends after 600 steps, so this tells a coin that left from one that got stuck.
    ASSERT_TRUE(battle->getItems().empty());
    EXPECT_NE(spun, 0.f);
    EXPECT_EQ(battle->getItemPoolSize(), 1u);
    EXPECT_EQ(coin->getParent(), nullptr);
    EXPECT_EQ(g_GameInfo.moneyNum, 0) << "fell off, not collected";

    battle->enemyDrop(3005, Vec2(700, 1200), false);
    ASSERT_EQ(lastItem(), coin) << "the pool hands the same item out again";
    EXPECT_FLOAT_EQ(coin->getSprite()->getRotation(), 0.f);
    // Taken away while stopped: it must not come back frozen.
    coin->stopMove();
    battle->removeItem(coin);
    battle->dropMoney(3001, 1, Vec2(360, 1200), false);
    ASSERT_EQ(lastItem(), coin);
    // The flags of an earlier flight must be gone too: left set, they would pull a plain coin to
    // the car without a magnet.
    EXPECT_FALSE(coin->beDetected());
    EXPECT_FALSE(coin->isAutoCollect());
    EXPECT_EQ(coin->getItemId(), 3001);
    // The item was stopped when it was taken away, so a real step is needed to show that it moves
    // again in its new use.
    const Vec2 p = coin->getPosition();
    director()->step(1);
    EXPECT_NE(coin->getPosition(), p);
}

// ---- what touching a pickup does ----

TEST_F(PickupTest, EveryPickupHasItsEffectAndSound) {
    // Chosen before the battle is built, because the car takes its multiplier from the table when
    // it is made.
    UserDataManager::getInstance()->setFightCarId(1011);  // coin multiplier 1.5
    buildBattle();
    ASSERT_FLOAT_EQ(car->getMoney(), 1.5f);
    UserDataManager* user = UserDataManager::getInstance();
    const int luck = user->getLuckCoin();

    g_GameInfo.moneyNum = 10;
    // Sounds played while the battle was built must not count, since the checks below expect exact
    // numbers.
    audio.calls.clear();
    pickUp(3001);  // value 3 in the fixture table
    EXPECT_EQ(g_GameInfo.moneyNum, 14) << "10 + 4.5, truncated";
    pickUp(3003);
    // The coin is worth 25, so 14 + 37.5 = 51.5, cut to 51. The fraction is lost at each pickup
    // and not saved for the next one.
    EXPECT_EQ(g_GameInfo.moneyNum, 51);
    EXPECT_EQ(audio.count("playEffect sound/get_money.mp3"), 2u);
    pickUp(3004);
    EXPECT_EQ(g_GameInfo.diamondNum, 2);
    EXPECT_EQ(audio.count("playEffect sound/get_diamond.mp3"), 1u);

    pickUp(3005);
    EXPECT_TRUE(battle->isItemDetection());
    pickUp(3006);
    EXPECT_EQ(car->getShooter()->getExtraBulletCount(), 1);
    EXPECT_EQ(audio.count("playEffect sound/get_up_item.mp3"), 1u);
    // The car must be damaged for the repair to show. This comes before the shield and the tank,
    // which would soften or swallow the hit.
    car->beHit(int(car->getMaxHp() / 2), true);
    pickUp(3007);
    EXPECT_GT(car->getHp(), car->getMaxHp() / 2);
    EXPECT_NEAR(menu->getHpBar()->getPercent(), car->getHp() / car->getMaxHp() * 100, 0.01f);
    pickUp(3008);
    EXPECT_TRUE(car->isShieldActive());
    pickUp(3010);
    EXPECT_TRUE(car->getLeftWingman()->isWingmanActive());
    pickUp(3012);
    EXPECT_EQ(user->getLuckCoin(), luck + 1);
    // Reads the profile again from storage, so a coin that had only been counted in memory would
    // be lost here.
    UserDataManager::getInstance()->reload();
    EXPECT_EQ(UserDataManager::getInstance()->getLuckCoin(), luck + 1) << "saved at once";
    pickUp(3009);
    EXPECT_TRUE(car->isTankMode());
    EXPECT_FLOAT_EQ(car->getTankTimeLeft(), 6.f);
    // Shared by the magnet, repair, shield, wingman, lucky coin and tank pickups, one play each.
    // Coins, diamonds, the bullet upgrade and the sprint have their own sounds.
    EXPECT_EQ(audio.count("playEffect sound/get_item.mp3"), 6u);
    g_GameInfo.moveSpeed = 500;
    pickUp(3011);
    EXPECT_TRUE(g_GameInfo.isSprint);
    // The sprint multiplies the road speed by four, from 500 to 2000.
    EXPECT_FLOAT_EQ(g_GameInfo.moveSpeed, 2000);
    EXPECT_EQ(audio.count("playEffect sound/sprint.mp3"), 1u);

    const size_t sounds = audio.count("playEffect");
    // A copy, not a reference, so the figures can be compared after the two unknown ids: one just
    // past the last pickup, and zero.
    const GameInfo before = g_GameInfo;
    pickUp(3013);
    pickUp(0);
    EXPECT_EQ(audio.count("playEffect"), sounds) << "unknown ids do nothing";
    EXPECT_EQ(g_GameInfo.moneyNum, before.moneyNum);
    EXPECT_EQ(g_GameInfo.diamondNum, before.diamondNum);
}

TEST_F(PickupTest, ASecondMagnetRefillsItsTime) {
    buildBattle();
    const float t = TecDataManager::getInstance()->getMagnetTime();
    // The second magnet has to arrive while the first still runs. With a shorter time the test
    // would only check two separate magnets.
    ASSERT_GT(t, 3.f);
    pickUp(3005);
    seconds(3.0f);
    pickUp(3005);
    // The time is set back to the full value, not added to what was left.
    EXPECT_FLOAT_EQ(car->getMagnetTimeLeft(), t);
    // With a magnet of 8 s this waits 7.05 s, when it must still pull, and the next second passes
    // the end at 8.05 s. Rounding up keeps both checks on the right side for a fractional time.
    seconds(std::ceil(t) - 1.0f + 0.05f);
    EXPECT_TRUE(battle->isItemDetection());
    seconds(1.0f);
    EXPECT_FALSE(battle->isItemDetection());
}

TEST_F(PickupTest, TwoBulletUpsGiveOneBulletAndTheExtraAttackOnce) {
    buildBattle();
    TecDataManager* tec = TecDataManager::getInstance();
    pickUp(3006);
    // Picked up while the first still works: neither the bullet count nor the extra attack may add
    // up.
    pickUp(3006);
    EXPECT_EQ(car->getShooter()->getExtraBulletCount(), 1);
    EXPECT_EQ(car->getShooter()->getExtraMainAttack(), tec->getExtraAtk());
    // Waits just past the upgrade's time, after which the bullet and the attack must be taken back
    // together.
    seconds(std::ceil(tec->getTecUpTime()) + 0.05f);
    EXPECT_EQ(car->getShooter()->getExtraBulletCount(), 0);
    EXPECT_EQ(car->getShooter()->getExtraMainAttack(), 0);
}

TEST_F(PickupTest, ASprintEndsAtTheSpeedTheScriptOrderedMeanwhile) {
    buildBattle();
    g_GameInfo.moveSpeed = 500;
    pickUp(3011);  // 4 s
    EXPECT_FLOAT_EQ(g_GameInfo.moveSpeed, 2000);
    seconds(2.0f);
    // Taken two seconds into the first sprint, it starts the time again. Multiplying the running
    // speed once more would give 8000.
    pickUp(3011);
    EXPECT_FLOAT_EQ(g_GameInfo.moveSpeed, 2000) << "multiplied once";
    // A speed ordered during a sprint must wait until it ends. Going back to the 500 remembered
    // from the start would lose the order.
    g_GameInfo.orderSpeed(800);
    // The wait counts from the second pickup, 4 s plus a small margin.
    seconds(4.05f);
    EXPECT_FALSE(g_GameInfo.isSprint);
    EXPECT_FLOAT_EQ(g_GameInfo.moveSpeed, 800);
}

TEST_F(PickupTest, ASixSecondTankIgnoresHitsAndFiresItsShells) {
    buildBattle();
    const float hp = car->getHp();
    car->startShoot();  // the finger is down: the tank fires as the car would
    pickUp(3009);
    std::vector<Bullet*> inFlight;
    int shells = 0;
    for (int f = 0; f < 360; ++f) {
        // Six hits in all, on steps 0, 60 and so on up to 300, each far more than the car could
        // survive without the tank.
        if (f % 60 == 0) car->beHit(99999, false);
        director()->step(1);
        // A shell stays in the list for many steps but must count once, so only pointers absent
        // from the previous step's list are added. A bullet reused from the pool counts again once
        // it has been missing for a step.
        for (Bullet* b : battle->getRoleBullets())
            if (b->getBulletId() == Bullet::kTankShellId &&
                std::find(inFlight.begin(), inFlight.end(), b) == inFlight.end())
                ++shells;
        // Copied on each step, because the battle changes its own list as bullets come and go.
        inFlight = battle->getRoleBullets();
    }
    EXPECT_FLOAT_EQ(car->getHp(), hp);
    EXPECT_GE(shells, 4) << "one a second once the tank has changed";
    EXPECT_LE(shells, 6);
    // The loop covers exactly the six seconds of the tank. These few more steps make sure it has
    // ended before the mode is checked.
    seconds(0.1f);
    EXPECT_FALSE(car->isTankMode());
    car->beHit(99999, false);
    EXPECT_FLOAT_EQ(car->getHp(), hp) << "grace after the tank";
}

TEST_F(PickupTest, ARepairNeverGoesAboveFullHealth) {
    buildBattle();
    // A loss of 5 percent is smaller than what a repair gives back, so without a limit the hit
    // points would end above the maximum and the bar above 100.
    car->beHit(int(car->getMaxHp() * 0.05f), true);
    pickUp(3007);
    EXPECT_FLOAT_EQ(car->getHp(), car->getMaxHp());
    EXPECT_FLOAT_EQ(menu->getHpBar()->getPercent(), 100.f);
}
