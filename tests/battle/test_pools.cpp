// The pool every kind of battle object is recycled through, and battle objects that act on the
// battle they were made in.
#include "BattleFixture.h"

#include "battle/ScoreLabel.h"
#include "common/NodePool.h"
#include "hostiles/Enemy.h"
#include "player/BulletShooter.h"
#include "player/RoleCar.h"
#include "player/Wingman.h"

using namespace eng;

namespace {

// Adds nothing to its two bases, so what these tests observe comes from Node, Pooled and the pool
// alone.
struct Spark : Node, Pooled {
    static Spark* create() { return createWithInit<Spark>(); }
};

} // namespace

TEST(NodePool, HandsOutTheLastGivenBackAndMakesOnlyWhenNoneIsIdle) {
    int made = 0;
    NodePool<Spark> pool([&] {
        ++made;
        return Spark::create();
    });
    // Nothing is idle yet, so both calls have to run the factory.
    Spark* a = pool.acquire();
    Spark* b = pool.acquire();
    EXPECT_EQ(made, 2);
    pool.recycle(a);
    pool.recycle(b);
    EXPECT_EQ(pool.idleCount(), 2u);
    // Idle objects come back last in, first out: b was recycled after a, so b is handed out before
    // it.
    EXPECT_EQ(pool.acquire(), b);
    EXPECT_EQ(pool.acquire(), a);
    Spark* c = pool.acquire();
    EXPECT_EQ(made, 3);
    // all() keeps every object the pool made, idle or out, with the newest at the back. Hence the
    // size is 3 although the idle list is empty again.
    EXPECT_EQ(c, pool.all().back());
    EXPECT_EQ(pool.size(), 3u);
    AutoreleasePool::current().drain();  // the pool's reference keeps them
    EXPECT_EQ(a->getReferenceCount(), 1u);
}

TEST(NodePool, ACallbackOfAnEarlierUseCannotActOnTheNext) {
    NodePool<Spark> pool([] { return Spark::create(); });
    Spark* s = pool.acquire();
    // A delayed callback can keep this number and compare it before acting. Recycling ends the
    // use, and the next acquire starts one that the old number does not match.
    const uint32_t first = s->getPoolUse();
    EXPECT_TRUE(s->isPoolUse(first));
    pool.recycle(s);
    EXPECT_FALSE(s->isPoolUse(first)) << "idle: no use at all";
    ASSERT_EQ(pool.acquire(), s);
    EXPECT_FALSE(s->isPoolUse(first)) << "the same object in its next use";
    EXPECT_TRUE(s->isPoolUse(s->getPoolUse()));
}

TEST(NodePool, GivingBackTwiceDoesNotHandTheObjectOutTwice) {
    NodePool<Spark> pool([] { return Spark::create(); });
    Spark* s = pool.acquire();
    pool.recycle(s);
    pool.recycle(s);
    EXPECT_EQ(pool.idleCount(), 1u);
    Spark* first = pool.acquire();
    // The second recycle was ignored, so one acquire empties the idle list and this one makes a
    // new object. Had the object been listed twice, both calls would return the same pointer.
    EXPECT_NE(pool.acquire(), first);
}

TEST(NodePool, ClearDropsEveryObjectItMadeIdleOrOut) {
    NodePool<Spark> pool([] { return Spark::create(); });
    Spark* out = pool.acquire();
    Spark* idle = pool.acquire();
    pool.recycle(idle);
    // The test's own references let both objects outlive clear(), so their counts can still be
    // read. After the drain each count is 2: one held by the pool, one by the test.
    out->retain();
    idle->retain();
    AutoreleasePool::current().drain();
    ASSERT_EQ(out->getReferenceCount(), 2u);
    pool.clear();
    EXPECT_EQ(out->getReferenceCount(), 1u);
    EXPECT_EQ(idle->getReferenceCount(), 1u);
    EXPECT_EQ(pool.size(), 0u);
    EXPECT_EQ(pool.idleCount(), 0u);
    // An object the pool no longer knows is adopted when given back.
    pool.recycle(out);
    // Adopting takes a new reference, which brings the count from 1 back to 2. The release below
    // gives up only the test's share.
    EXPECT_EQ(out->getReferenceCount(), 2u);
    out->release();
    idle->release();
}

TEST_F(BattleTest, ObjectsActOnTheBattleTheyWereMadeIn) {
    buildBattle();
    // A second battle beside the one the singleton answers.
    FightLayer* other = new FightLayer();
    ASSERT_TRUE(other->init());
    scene->addChild(other);
    // The scene holds its own reference after addChild, so the one from new is given up here.
    other->release();
    Enemy* e = other->getEnemy();
    EXPECT_EQ(e->getFightLayer(), other);
    e->initEnemyData(3001);
    e->setPosition(360, 900);
    other->addEnemy(e);
    e->beHit(1e9f);
    EXPECT_EQ(battle->getItems().size(), 0u) << "its drop fell in its own battle";
    EXPECT_EQ(other->getItems().size(), 1u);
    // These frames give the score label and the dead enemy time to finish and return to a pool
    // before the sizes are read.
    director()->step(120);
    EXPECT_EQ(other->getScoreLabelPoolSize(), 1u) << "its score label went back to its own pool";
    EXPECT_EQ(battle->getScoreLabelPoolSize(), 0u);
    EXPECT_EQ(other->getEnemyPoolSize(), 1u);
    EXPECT_EQ(battle->getEnemyPoolSize(), 0u);
    EXPECT_EQ(other->getRole()->getShooter()->getFightLayer(), other);
    EXPECT_EQ(other->getRole()->getLeftWingman()->getFightLayer(), other);
}
