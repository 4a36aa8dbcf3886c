/*
 * Builds obstacles and roadside decorations through HostileFactory in a live battle and follows
 * them until they return to their pools. The factory places, dresses and lists an object,
 * director()->step() then moves it by g_GameInfo.moveSpeed, and the battle's lists and pool sizes
 * show when it has left. Pointers are kept across that removal, because the tests expect the pool
 * to hand the same object out again. A step is a sixtieth of a second, so a speed of 600 moves
 * things 10 points a step.
 */
#include "HostilesFixture.h"

#include "engine/Random.h"
#include "engine/SkeletonAnimation.h"
#include "engine/Sprite.h"
#include "hostiles/Decorate.h"
#include "hostiles/HostileFactory.h"
#include "hostiles/Obstacle.h"

using namespace eng;

namespace {
// Compares pointers only and does not look into the obstacle, so it can also be asked about one
// that has gone back to the pool.
bool contains(const std::vector<Obstacle*>& v, Obstacle* o) { return std::find(v.begin(), v.end(), o) != v.end(); }
// Counts direct children only. The cast gives null for any other node type, so each comparison
// adds 0 or 1.
int skeletonChildren(Node* n) {
    int k = 0;
    for (Node* c : n->getChildren()) k += dynamic_cast<SkeletonAnimation*>(c) != nullptr;
    return k;
}
} // namespace

// ---- obstacles ----

TEST_F(HostilesTest, ObstacleTakesItsBoxFromTheTableAndItsLightsFromItsId) {
    Obstacle* o = HostileFactory::createObstacle(fight, 6012, 2);
    EXPECT_EQ(o->getPosition(), Vec2(365, 1380));
    EXPECT_EQ(o->getParent(), fight->getObjectLayer());
    EXPECT_EQ(o->getLocalZOrder(), FightLayer::kObstacleZ);
    // The box starts at the position plus the offset and extends upwards.
    EXPECT_EQ(o->getObstacleRect(), Rect(365 - 55, 1380 + 10, 110, 1320));
    // Collected in child order, so the comparison below also fixes the order in which the lights
    // are attached, lowest first.
    std::vector<float> ys;
    for (Node* c : o->getChildren())
        if (dynamic_cast<SkeletonAnimation*>(c)) ys.push_back(c->getPositionY());
    EXPECT_EQ(ys, (std::vector<float>{840, 1071, 1299}));

    struct Case {
        int id, lights;
    };
    // The last two ids expect no lights at all, which shows that lights depend on the id and are
    // not a default.
    for (Case c : {Case{6001, 1}, Case{6005, 1}, Case{6013, 2}, Case{6014, 2}, Case{6002, 0}, Case{6015, 0}}) {
        SCOPED_TRACE(c.id);
        Obstacle* other = HostileFactory::createObstacle(fight, c.id, 0);
        EXPECT_EQ(skeletonChildren(other), c.lights);
        EXPECT_FALSE(other->getChildren().empty()); // its body, layout or picture
    }
    // find() gives npos when the text is absent, so one log line about a missing picture fails the
    // test and is printed with it.
    for (const std::string& line : log) EXPECT_EQ(line.find("missing sprite frame"), std::string::npos) << line;
}

// The limit is inclusive: from -1260 the first step gives -1270 and the obstacle stays, the second
// gives exactly -1280 and it goes. An obstacle whose box is 1320 high still reaches onto the
// screen long after its own position has left it.
TEST_F(HostilesTest, TallObstacleStaysUntil1280BelowTheBottomEdge) {
    g_GameInfo.moveSpeed = 600;
    Obstacle* o = HostileFactory::createObstacle(fight, 6012, 1);
    o->setPositionY(-1260);
    director()->step(1); // -1270: its lamps still show
    EXPECT_TRUE(contains(fight->getObstacles(), o));
    director()->step(1); // -1280
    EXPECT_FALSE(contains(fight->getObstacles(), o));
    EXPECT_EQ(fight->getObstaclePoolSize(), 1u);
    // Pooled, it holds nothing of its last use.
    EXPECT_TRUE(o->getChildren().empty());
}

// From the starting height of 1380 one step gives 1370. The 30 stopped steps would have cost
// another 300 points, and the step after startMove() gives 1360, so the time spent stopped is not
// made up.
TEST_F(HostilesTest, ObstacleScrollsWithTheRoadAndPausesWithTheBattle) {
    g_GameInfo.moveSpeed = 600;
    Obstacle* o = HostileFactory::createObstacle(fight, 6002, 3);
    director()->step(1);
    EXPECT_NEAR(o->getPositionY(), 1370, 1e-3);
    o->stopMove();
    director()->step(30);
    EXPECT_NEAR(o->getPositionY(), 1370, 1e-3);
    o->startMove();
    director()->step(1);
    EXPECT_NEAR(o->getPositionY(), 1360, 1e-3);
}

TEST_F(HostilesTest, ShellBlastExplodesInTheMiddleOfTheBoxAndRestartsOnASecondBlast) {
    Obstacle* o = HostileFactory::createObstacle(fight, 6003, 2); // 120 x 140, offset 10
    // With this argument the explosion goes to the middle of the box: half the height of 140 plus
    // the offset of 10, so 80 above the obstacle's position. A contact with the car passes a real
    // point instead.
    o->obstacleBoom(Vec2(0, -1));
    EXPECT_TRUE(o->isDie());
    ASSERT_EQ(o->getChildrenCount(), 1u);
    EXPECT_EQ(o->getChildren()[0]->getPosition(), Vec2(0, 70 + 10));
    director()->step(20);
    // The child count must stay 1, so the second blast replaces the running explosion and does not
    // add another beside it.
    o->obstacleBoom(Vec2(0, -1)); // another shell: the explosion starts over
    ASSERT_EQ(o->getChildrenCount(), 1u);
    director()->step(20); // the first explosion would have ended by now
    EXPECT_TRUE(contains(fight->getObstacles(), o));
    // Now 40 steps have passed since the second blast and 60 since the first. The removal has to
    // follow the second one, and a leftover ending of the first would show up as a second entry in
    // the pool.
    director()->step(20);
    EXPECT_FALSE(contains(fight->getObstacles(), o));
    EXPECT_EQ(fight->getObstaclePoolSize(), 1u); // handed back once
}

TEST_F(HostilesTest, CarContactExplodesWhereTheCarIs) {
    Obstacle* o = HostileFactory::createObstacle(fight, 6004, 0);
    o->setPositionY(100);
    // The contact point is handed over in world space, while the explosion is a child of the
    // obstacle. Converted back, the height is 230 - 100 = 130 above the obstacle.
    const Vec2 car = fight->getObjectWorldPos(Vec2(85, 230));
    o->obstacleBoom(car);
    ASSERT_EQ(o->getChildrenCount(), 1u);
    EXPECT_NEAR(o->getChildren()[0]->getPositionY(), 130, 1e-3);
}

TEST_F(HostilesTest, PooledObstacleIsDressedAfresh) {
    Obstacle* o = HostileFactory::createObstacle(fight, 6012, 0);
    o->obstacleBoom(Vec2(0, -1));
    director()->step(40);
    // The pool has just received this one obstacle, so the same pointer must come back. Without
    // that, the checks below would look at a fresh object and prove nothing about reuse.
    ASSERT_EQ(fight->getObstacle(), o);
    // Dressing it again must clear the dead flag, drop the three lights of 6012 and take the size
    // of the new id.
    o->initObstacle(6002);
    EXPECT_FALSE(o->isDie());
    EXPECT_EQ(skeletonChildren(o), 0);
    EXPECT_EQ(o->getSize(), Size(100, 120));
    fight->removeObstacle(o);
}

// ---- decorations ----

TEST_F(HostilesTest, RightDecoration3GetsItsOverheadPartnerAt840And1541) {
    // One call lists two decorations: the requested one first, on the object layer, then its
    // partner, on the top layer. Both share x 840, and the partner sits 161 points higher.
    Decorate* d = HostileFactory::createDecorate(fight, 20003);
    auto& list = fight->getDecorates();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], d);
    EXPECT_EQ(d->getKind(), 3);
    EXPECT_EQ(d->getPosition(), Vec2(840, 1380));
    EXPECT_EQ(d->getParent(), fight->getObjectLayer());
    EXPECT_EQ(d->getLocalZOrder(), FightLayer::kDecorateZ);
    // The right edge of the picture is pinned to x 840. Left decorations pin their left edge to
    // -120, the mirror image about x 360.
    EXPECT_EQ(d->getSprite()->getAnchorPoint(), Vec2(1, 0.5f));
    EXPECT_FALSE(d->getSprite()->isFlippedX());
    EXPECT_FLOAT_EQ(d->getSprite()->getScaleX(), 1.34f);
    EXPECT_FLOAT_EQ(d->getSprite()->getScaleY(), 1.0f);

    Decorate* over = list[1];
    EXPECT_EQ(over->getKind(), 24);
    EXPECT_EQ(over->getPosition(), Vec2(840, 1541));
    EXPECT_EQ(over->getParent(), fight->getTopLayer());
    EXPECT_EQ(over->getLocalZOrder(), FightLayer::kReallyDecorateZ);
    EXPECT_FLOAT_EQ(over->getSprite()->getScaleX(), 1.34f);
    EXPECT_FLOAT_EQ(over->getSprite()->getScaleY(), 1.43f);
}

TEST_F(HostilesTest, LeftDecorationsAreMirroredAndOnlyTheFirstFourKindsHaveAPartner) {
    // The partner of the first kind is drawn at random. A fixed seed makes the whole test repeat
    // the same draws.
    Random::seed(7);
    Decorate* d = HostileFactory::createDecorate(fight, 10001);
    EXPECT_EQ(d->getPosition(), Vec2(-120, 1380));
    EXPECT_EQ(d->getSprite()->getAnchorPoint(), Vec2(0, 0.5f));
    EXPECT_TRUE(d->getSprite()->isFlippedX());
    ASSERT_EQ(fight->getDecorates().size(), 2u);
    Decorate* over = fight->getDecorates()[1];
    EXPECT_TRUE(over->getKind() == 21 || over->getKind() == 22);
    EXPECT_EQ(over->getPosition(), Vec2(-120, 1612));
    HostileFactory::createDecorate(fight, 10002);
    EXPECT_EQ(fight->getDecorates().back()->getKind(), 23);
    EXPECT_EQ(fight->getDecorates().back()->getPositionY(), 1573);
    // Kinds 5 and 12 have no partner, so the two calls below add exactly one decoration each.
    size_t n = fight->getDecorates().size();
    HostileFactory::createDecorate(fight, 20005);
    HostileFactory::createDecorate(fight, 10012);
    EXPECT_EQ(fight->getDecorates().size(), n + 2);

    // Over many draws the first kind's partner is 21 or 22, about half each.
    int twentyTwo = 0;
    // With even odds about 500 draws are expected, with a standard deviation near 16. The bounds
    // lie 70 away on either side, more than four deviations.
    for (int i = 0; i < 1000; ++i) twentyTwo += HostileFactory::getReallyDecorateKind(1) == 22;
    EXPECT_GT(twentyTwo, 430);
    EXPECT_LT(twentyTwo, 570);
    for (const std::string& line : log) EXPECT_EQ(line.find("missing sprite frame"), std::string::npos) << line;
}

// The decoration goes from -280 to -290, where it is still listed, and then to -300, where it is
// removed. Here too the limit itself counts as outside.
TEST_F(HostilesTest, DecorationScrollsAwayBelow300) {
    g_GameInfo.moveSpeed = 600;
    Decorate* d = HostileFactory::createDecorate(fight, 20007);
    d->setPositionY(-280);
    director()->step(1);
    EXPECT_EQ(fight->getDecorates().size(), 1u);
    director()->step(1);
    EXPECT_TRUE(fight->getDecorates().empty());
    EXPECT_EQ(fight->getDecoratePoolSize(), 1u);
    EXPECT_EQ(fight->getDecorate(), d);
    // The decoration comes straight from the pool, so it must be dressed before its sprite is
    // checked, and the test hands it back itself.
    d->initDecorate(5, 1);
    EXPECT_FLOAT_EQ(d->getSprite()->getScaleX(), 1.0f);
    fight->removeDecorate(d);
}
