// Wingmen in a real battle: the slots, the three kinds' weapons, the countdown, and the pause
// around the boss tutorial.
#include "PickupFixture.h"

#include "battle/FightLogicLayer.h"
#include "engine/ClippingNode.h"
#include "engine/Event.h"
#include "engine/DrawNode.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/SkeletonAnimation.h"
#include "engine/Sprite.h"
#include "gamedata/TecDataManager.h"
#include "hostiles/Enemy.h"
#include "player/Bullet.h"

#include <algorithm>
#include <vector>

using namespace eng;

// Both wingmen exist from the start of a battle and are only activated later, so the pointers
// taken in SetUp serve for the whole test. activate() brings one out with a chosen kind, where a
// pickup would draw the kind at random.
class WingmanTest : public PickupTest {
protected:
    void SetUp() override {
        PickupTest::SetUp();
        buildBattle();
        left = car->getLeftWingman();
        right = car->getRightWingman();
        // A failed fatal check in SetUp keeps the test body from running, so the tests can use
        // both pointers without checking them.
        ASSERT_NE(left, nullptr);
        ASSERT_NE(right, nullptr);
    }
    /// Activates `w` as `kind` beside the car, as a pickup of that kind would.
    void activate(Wingman* w, int kind) {
        w->initWingman(kind);
        // The left slot stands on the negative side: with the car at x 360 the two places are 235
        // and 485.
        const float side = w == left ? -Wingman::kSideOffset : Wingman::kSideOffset;
        w->setPosition(car->getPositionX() + side, car->getPositionY());
    }
    Wingman* left = nullptr;
    Wingman* right = nullptr;
};

TEST_F(WingmanTest, BothStartHiddenBesideTheCarInTheirSlots) {
    EXPECT_FALSE(left->isVisible());
    EXPECT_FALSE(left->isWingmanActive());
    EXPECT_EQ(left->getSlot(), Wingman::kLeftSlot);
    EXPECT_EQ(right->getSlot(), Wingman::kRightSlot);
    EXPECT_EQ(left->getPosition(), Vec2(360 - 125, 200));
    EXPECT_EQ(right->getPosition(), Vec2(360 + 125, 200));
    // The wingman is a child of the battle, not of the car, so its position is in the battle's
    // space and has to be moved along with the car.
    EXPECT_EQ(left->getParent(), battle);
    EXPECT_EQ(left->getLocalZOrder(), 9500);
    // The rectangle is 90 by 90 and centred on the wingman: for the left one at (235, 200) it
    // starts at (190, 155).
    EXPECT_EQ(left->getWingmanRect(), Rect(360 - 125 - 45, 200 - 45, 90, 90));
    EXPECT_EQ(car->getLeftWingmanId(), -1) << "no id while not out";
}

TEST_F(WingmanTest, PickupsFillTheLeftSlotThenTheRightAndAThirdChangesNothing) {
    // Moving the car away from its start shows that the place is worked out from the car at the
    // pickup: the right wingman must appear at 425, not 485.
    car->setPositionX(300);
    car->getWingman();
    ASSERT_TRUE(left->isWingmanActive());
    EXPECT_FALSE(right->isWingmanActive());
    EXPECT_NE(car->getBodySprite()->getChildByTag(RoleCar::kWingmanArriveTag), nullptr);
    car->getWingman();
    ASSERT_TRUE(right->isWingmanActive());
    EXPECT_EQ(right->getPosition(), Vec2(300 + 125, 200));
    EXPECT_TRUE(right->isVisible());

    // Let 1.5 s pass so that the countdowns are under way; a third pickup that refilled one of
    // them would then change its time.
    frames(90);
    const int kinds[2] = {left->getWingmanId(), right->getWingmanId()};
    const float times[2] = {left->getTimeLeft(), right->getTimeLeft()};
    const Vec2 at[2] = {left->getPosition(), right->getPosition()};
    car->getWingman();
    EXPECT_EQ(left->getWingmanId(), kinds[0]);
    EXPECT_EQ(right->getWingmanId(), kinds[1]);
    EXPECT_EQ(left->getTimeLeft(), times[0]);
    EXPECT_EQ(right->getTimeLeft(), times[1]);
    EXPECT_EQ(left->getPosition(), at[0]);
    EXPECT_EQ(right->getPosition(), at[1]);
}

TEST_F(WingmanTest, TheKindIsDrawnEvenlyFromTheThree) {
    int seen[3] = {0, 0, 0};
    // A fixed seed makes the 300 draws the same on every run, so the count check below can't fail
    // by chance.
    Random::seed(5);
    for (int i = 0; i < 300; ++i) {
        car->getWingman();
        const int id = left->getWingmanId();
        seen[id == Wingman::kMissileKind ? 0 : id == Wingman::kLaserKind ? 1 : 2]++;
        ASSERT_TRUE(id == 2001 || id == 2004 || id == 2013) << id;
        // Frees the left slot again. Otherwise the second pickup would fill the right slot and the
        // left id would stay the same from then on.
        left->disActiveWingman();
    }
    // An even draw gives about 100 of each kind with a spread of about 8, so 60 leaves plenty of
    // room and still catches a kind that is rarely drawn.
    for (int n : seen) EXPECT_GT(n, 60);
    EXPECT_EQ(car->getBodySprite()->getChildByTag(RoleCar::kWingmanArriveTag), nullptr)
        << "the arrival effect goes once neither is out";
}

TEST_F(WingmanTest, AMissileWingmanFiresPairsBesideTheCar) {
    activate(right, Wingman::kMissileKind);
    TecDataManager* tec = TecDataManager::getInstance();
    EXPECT_EQ(right->getWingmanAtk(), tec->getWingmanAttack(2001));
    const float interval = tec->getWingmanShootInterval(2001);
    ASSERT_GT(interval, 0.1f);
    // New bullets are appended, so those from this index on belong to the volley fired below.
    const size_t before = battle->getRoleBullets().size();
    // The interval is rounded up to whole frames and one more is added, enough for the first
    // volley but not for a second.
    frames(int(std::ceil(interval * 60)) + 1);
    ASSERT_EQ(battle->getRoleBullets().size(), before + 2);
    const Vec2 p = battle->getRoleCarConvertPos();
    std::vector<float> xs;
    for (size_t i = before; i < battle->getRoleBullets().size(); ++i) {
        Bullet* b = battle->getRoleBullets()[i];
        EXPECT_EQ(b->getBulletId(), 4);
        EXPECT_EQ(b->getBulletAttack(), right->getWingmanAtk());
        EXPECT_EQ(b->getBulletZorder(), 1);
        EXPECT_EQ(b->getParent(), battle->getLowerBulletLayer());
        EXPECT_TRUE(b->isMissile());
        EXPECT_EQ(b->getMoveSpeed(), Vec2(0, 20));
        EXPECT_NE(b->getChildByTag(Bullet::kFlameTag), nullptr);
        xs.push_back(b->getPositionX());
    }
    // With the wingman 125 to the right of the car, the outer missile starts 33 further out and
    // the inner one 31 further in: 158 and 94. The outer one is fired first.
    EXPECT_NEAR(xs[0], p.x + 158, 0.01f);
    EXPECT_NEAR(xs[1], p.x + 94, 0.01f);
}

TEST_F(WingmanTest, AtTheSteeringLimitsTheWingmenStayOnScreenAndFireFromWhereTheyAre) {
    activate(left, Wingman::kMissileKind);
    activate(right, Wingman::kMissileKind);
    // A finger drags the car hard against one side of the road, then the other.
    EventDispatcher* touches = director()->getEventDispatcher();
    touches->dispatchTouchBegan(1, Vec2(700, 200));
    for (float towards : {-1.f, 1.f}) {
        // The finger moves 10 points at a time, from 700 to 0 in the first pass and back to 700 in
        // the second, so the car is dragged without a jump.
        for (int i = 1; i <= 70; ++i)
            touches->dispatchTouchMoved(1, Vec2(towards < 0 ? 700.f - 10.f * float(i) : 10.f * float(i), 200));
        const float carX = car->getPositionX();
        SCOPED_TRACE("car at " + std::to_string(carX));
        // The finger goes beyond the limits, but the car must stop exactly on them.
        ASSERT_EQ(carX, towards < 0 ? FightLayer::kDragMinX : FightLayer::kDragMaxX);
        for (Wingman* w : {left, right}) {
            const Rect r = w->getWingmanRect();
            EXPECT_GE(r.getMinX(), 0.f);
            EXPECT_LE(r.getMaxX(), 720.f);
        }
        // The one on the open side keeps its distance.
        Wingman* open = towards < 0 ? right : left;
        EXPECT_FLOAT_EQ(std::abs(open->getPositionX() - carX), Wingman::kSideOffset);
        // The squeezed one's missile pair still leaves either side of it, as it would beside
        // a car in the middle of the road (158 and 94 from the car, 125 from the wingman).
        Wingman* squeezed = towards < 0 ? left : right;
        const float side = towards < 0 ? -1.f : 1.f;
        const size_t before = battle->getRoleBullets().size();
        frames(int(std::ceil(squeezed->getShootInterval() * 60)) + 1);
        // The wingman's place is in the battle's space and the bullets' places are in that of
        // their layer. Taking the offset from the car and adding it to the car's converted
        // position makes the two comparable while the road is panned.
        const float at = squeezed->getPositionX() - battle->getRolePos().x + battle->getRoleCarConvertPos().x;
        std::vector<float> xs;
        for (size_t i = before; i < battle->getRoleBullets().size(); ++i) {
            Bullet* b = battle->getRoleBullets()[i];
            // The finger is down, so the car's own guns fire too; the missile check drops their
            // bullets. The 40-point window drops the other wingman's pair and keeps this one's,
            // which is at most 33 away.
            if (b->isMissile() && std::abs(b->getPositionX() - at) < 40.f) xs.push_back(b->getPositionX() - at);
        }
        std::sort(xs.begin(), xs.end());
        ASSERT_EQ(xs.size(), 2u);
        // The longer offset points away from the car. On the left the pair is at -33 and 31, on
        // the right at -31 and 33, so min and max put the values in sorted order.
        EXPECT_NEAR(xs[0], std::min(side * 33, side * -31), 0.01f);
        EXPECT_NEAR(xs[1], std::max(side * 33, side * -31), 0.01f);
    }
    touches->dispatchTouchEnded(1, Vec2(700, 200));
}

TEST_F(WingmanTest, AChainsawBouncesThreeTimesAndComesBackBesideTheCar) {
    activate(left, Wingman::kChainsawKind);
    // For a chainsaw the shoot interval is the wait beside the car before it takes off.
    const float wait = left->getShootInterval();
    frames(int(std::ceil(wait * 60)) + 1);
    ASSERT_TRUE(left->isSawFlying());
    EXPECT_FALSE(left->isFollowRole());
    // The speed is 20 at 30 degrees above the horizontal: 20 times cos 30 is 17.3205 and 20 times
    // sin 30 is 10.
    EXPECT_FLOAT_EQ(left->getSawVelocity().x, 17.320507f) << "from the left slot towards the right";
    EXPECT_FLOAT_EQ(left->getSawVelocity().y, 10.f);
    float minX = 1e9f, maxX = -1e9f;
    // Limits the loops to 600 frames, or 10 s, so a saw that never lands fails the checks instead
    // of hanging the test.
    int guard = 0;
    while (left->isSawFlying() && guard++ < 600) {
        frames(1);
        minX = std::min(minX, left->getPositionX());
        maxX = std::max(maxX, left->getPositionX());
    }
    EXPECT_EQ(left->getBounceCount(), 3);
    // The saw's centre turns 50 points from either side of the 720-wide road, at exactly 50 and
    // 670, without overshooting.
    EXPECT_FLOAT_EQ(minX, 50.f);
    EXPECT_FLOAT_EQ(maxX, 670.f);
    // The third bounce ends the flight and starts the return, so flying and returning are separate
    // states that follow each other.
    ASSERT_TRUE(left->isSawReturning());
    guard = 0;
    while (left->isSawReturning() && guard++ < 600) frames(1);
    // The comparison is exact: the return has to finish on the place itself, not merely close to
    // it.
    EXPECT_EQ(left->getPosition(), Vec2(car->getPositionX() - 125, car->getPositionY()));
    EXPECT_TRUE(left->isFollowRole());
    EXPECT_EQ(car->getLeftWingmanId(), Wingman::kChainsawKind);
    EXPECT_EQ(car->getChainsawRect(1), left->getWingmanRect());
}

TEST_F(WingmanTest, AChainsawThatExpiresInFlightStaysHiddenWhereItWasAndReturnsBesideTheCar) {
    activate(left, Wingman::kChainsawKind);
    frames(int(std::ceil(left->getShootInterval() * 60)) + 10);
    ASSERT_TRUE(left->isSawFlying());
    // Passing all the time that is left ends the wingman at once, in mid-flight, without waiting
    // for the real countdown.
    left->countDurationTime(left->getTimeLeft());  // the countdown's last tick
    EXPECT_FALSE(left->isWingmanActive());
    EXPECT_FALSE(left->isVisible());
    const Vec2 stopped = left->getPosition();
    // Two seconds show that no flight or return movement is left running on the hidden wingman.
    frames(120);
    EXPECT_EQ(left->getPosition(), stopped);
    EXPECT_FALSE(left->isSawFlying());
    EXPECT_FALSE(left->isSawReturning());
    // With the car at another place, a wingman that kept its old position or its old flight state
    // would be noticed after the next pickup.
    car->setPositionX(400);
    Random::seed(11);
    car->getWingman();
    ASSERT_TRUE(left->isWingmanActive());
    EXPECT_EQ(left->getPosition(), Vec2(400 - 125, 200));
    EXPECT_TRUE(left->isFollowRole());
    EXPECT_TRUE(left->isVisible());
}

TEST_F(WingmanTest, ABeamWithNothingInFrontReachesTheTopAndStopsAtTheFirstEnemy) {
    activate(left, Wingman::kLaserKind);
    ASSERT_TRUE(left->isBeamOn());
    EXPECT_EQ(left->getBeamClip()->getLocalZOrder(), -1);
    frames(1);
    // The beam's length is measured from its base above the wingman's centre, so the base is added
    // before converting the tip to world space. 1280 is the top of the screen.
    const float top = left->convertToWorldSpace(Vec2(0, Wingman::kBeamBase + left->getBeamLength())).y;
    EXPECT_GE(top, 1280.f);
    EXPECT_FLOAT_EQ(left->getBeamHitSprite()->getPositionY(), left->getBeamLength());

    // An enemy is taken from the battle, given its data, placed and only then added to the list
    // that the hit checks go through.
    Enemy* e = battle->getEnemy();
    e->initEnemyData(3001);
    e->setPosition(left->getPositionX(), 700);
    battle->addEnemy(e);
    const float hp = e->getHp();
    frames(1);
    EXPECT_LT(e->getHp(), hp);
    // The tip lies at the enemy's position: its y of 700, less the wingman's 200 and the beam's
    // base.
    EXPECT_NEAR(left->getBeamLength(), 700 - 200 - Wingman::kBeamBase, 0.5f) << "cut at the enemy";
    EXPECT_FLOAT_EQ(left->getBeamHitSprite()->getPositionY(), left->getBeamLength());
    // The probes 5 points below and above the tip show that the stencil is cut together with the
    // length, so no beam is drawn beyond the enemy.
    EXPECT_TRUE(left->getBeamStencil()->containsPoint(Vec2(0, left->getBeamLength() - 5)));
    EXPECT_FALSE(left->getBeamStencil()->containsPoint(Vec2(0, left->getBeamLength() + 5)));
    // An upright rectangle: the beam's sprites are cut to it, with no stencil in the frame.
    Renderer* r = Renderer::getInstance();
    // Visiting the clip node by hand queues its drawing outside a normal frame. The queue is
    // discarded afterwards so that it can't leak into the next one.
    left->getBeamClip()->visit(Affine{}, false);
    EXPECT_GT(r->queuedCommands(), 0);
    EXPECT_FALSE(r->clips());
    r->discard();

    left->disActiveWingman();
    EXPECT_FALSE(left->isBeamOn());
    // The beam's parts are given up when the wingman ends, so code that uses the head has to
    // expect null while no beam is on.
    EXPECT_EQ(left->getBeamHead(), nullptr);
}

TEST_F(WingmanTest, TheCountdownEndsTheWingmanAtItsDuration) {
    activate(left, Wingman::kLaserKind);
    const int d = TecDataManager::getInstance()->getWingmanDuration(2004);
    // Stops half a second before the end; the 0.6 s below then goes 0.1 s past it.
    seconds(float(d) - 0.5f);
    EXPECT_TRUE(left->isWingmanActive());
    seconds(0.6f);
    EXPECT_FALSE(left->isWingmanActive());
    EXPECT_FALSE(left->isBeamOn());
    EXPECT_EQ(car->getLeftWingmanId(), -1);
}

TEST_F(WingmanTest, TheBossTutorialPausesTheWingmenAndTheirTime) {
    activate(left, Wingman::kMissileKind);
    activate(right, Wingman::kChainsawKind);
    car->pauseWingman();
    // The readings are taken after the pause, so any change during the next 3 s would come from a
    // wingman that is still running.
    const float t = left->getTimeLeft();
    const size_t bullets = battle->getRoleBullets().size();
    seconds(3.0f);
    EXPECT_EQ(left->getTimeLeft(), t);
    EXPECT_EQ(battle->getRoleBullets().size(), bullets);
    EXPECT_FALSE(right->isSawFlying());
    car->resumeWingman();
    // Three seconds are enough for the countdown to move and for at least one missile volley after
    // the pause.
    seconds(3.0f);
    EXPECT_LT(left->getTimeLeft(), t);
    EXPECT_GT(battle->getRoleBullets().size(), bullets);
}

TEST_F(WingmanTest, AWingmanEndedDuringTheTutorialIsNotFrozenOnItsNextActivation) {
    activate(left, Wingman::kMissileKind);
    car->pauseWingman();
    // The order matters: the wingman ends while paused, so the resume meets an inactive one. A
    // pause left on it would freeze the next activation.
    car->hideWingman();  // the car died while the tutorial was up
    car->resumeWingman();
    EXPECT_FALSE(left->isWingmanActive());
    activate(left, Wingman::kMissileKind);
    const float t = left->getTimeLeft();
    // A little over one second is enough even for a countdown that moves only once a second.
    seconds(1.05f);
    EXPECT_LT(left->getTimeLeft(), t);
}

TEST_F(WingmanTest, AChainsawDestroysAnEnemyItTouchesWhileALaserWingmanIsNoSaw) {
    activate(left, Wingman::kLaserKind);
    activate(right, Wingman::kChainsawKind);
    Enemy* underSaw = battle->getEnemy();
    underSaw->initEnemyData(3001);
    // The enemy's centre is 30 and 40 points from the saw's, well within their overlapping
    // rectangles, so a single frame is enough for the hit.
    underSaw->setPosition(right->getPositionX() + 30, right->getPositionY() + 40);
    battle->addEnemy(underSaw);
    // Beside the left wingman, outside its beam: no saw there.
    Enemy* besideLaser = battle->getEnemy();
    besideLaser->initEnemyData(3001);
    // The enemy is 90 wide, so its near edge is 75 points from the wingman's centre, while the
    // beam reaches only 15 to either side.
    besideLaser->setPosition(left->getPositionX() - 120, left->getPositionY() + 20);
    battle->addEnemy(besideLaser);
    const int hp = besideLaser->getHp();
    frames(1);
    EXPECT_FALSE(underSaw->hitEnable()) << "the saw destroys outright";
    EXPECT_TRUE(besideLaser->hitEnable());
    EXPECT_EQ(besideLaser->getHp(), hp);
}

TEST_F(WingmanTest, TheChainsawMeetsEnemiesWhereTheyAreOnScreenWhileTheWorldIsPanned) {
    // The car at the right edge: the road, and every enemy on it, slides 50 points left.
    director()->getEventDispatcher()->dispatchTouchBegan(1, Vec2(360, 300));
    // The drag moves the car from 360 to 650, far enough right for the object layer to slide by
    // -50.
    director()->getEventDispatcher()->dispatchTouchMoved(1, Vec2(360 + 290, 300));
    ASSERT_FLOAT_EQ(battle->getObjectLayer()->getPositionX(), -50);
    activate(right, Wingman::kChainsawKind);
    struct Case { float sawX; bool hit; const char* what; };
    // On screen the enemy covers 405 to 495. A saw at 580 covers 535 to 625 and misses; one at 400
    // covers 355 to 445 and hits. If the pan were ignored, the enemy would cover 455 to 545 and
    // both results would be reversed.
    for (Case c : {Case{580, false, "40 points clear of it on screen"}, Case{400, true, "overlapping it on screen"}}) {
        Enemy* e = battle->getEnemy();
        e->initEnemyData(3001);          // 90 wide
        e->setPosition(500, 900);        // on screen at x 450
        battle->addEnemy(e);
        right->setPosition(c.sawX, 900); // the saw flies in the battle layer's (unpanned) space
        // The check is called directly, with no frame in between, so the saw and the enemy are
        // still exactly where they were put.
        battle->getLogic()->checkChainsawHitEnemy(car, battle->getEnemies());
        EXPECT_EQ(e->isDie(), c.hit) << "a saw " << c.what;
        // A survivor is taken out so that the next case tests only its own enemy.
        if (!e->isDie()) battle->removeEnemy(e);
    }
}

TEST_F(WingmanTest, TheBeamMeetsEnemiesStraightAheadDuringTheSprintZoom) {
    activate(left, Wingman::kLaserKind);
    battle->setScale(0.8f);  // the sprint zooms the whole battle out
    struct Case { float dx; bool hit; const char* what; };
    // The beam reaches 15 points to either side of its centre. At 55 the near edge of the 90-wide
    // enemy is 10 from the centre and is hit; at -80 it is 35 away and is missed.
    for (Case c : {Case{55, true, "its edge 5 points into the 30-point beam"},
                   Case{-80, false, "35 points beside the beam"}}) {
        Enemy* e = battle->getEnemy();
        e->initEnemyData(3001);  // 90 wide
        e->setPosition(left->getPositionX() + c.dx, 700);
        battle->addEnemy(e);
        const int hp = e->getHp();
        battle->checkWingmanLaserHit(left);
        EXPECT_EQ(e->getHp() < hp, c.hit) << "an enemy with " << c.what;
        // Removed after either result, because the beam stops at the first enemy and one left
        // behind could affect the next case.
        battle->removeEnemy(e);
    }
}
