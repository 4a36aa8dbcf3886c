/*
 * Checks the game's cache of skeletons against a search path where nearly every file is missing.
 * Null results alone cannot tell an unknown id from a missing file, so the tests also read the
 * parse count and the captured log lines. The cache is a single shared instance filled by its init
 * calls, which must come before the lookups. Nodes built from its data hold references of their
 * own, so the cache may be emptied or destroyed while they run.
 */
#include "EngineFixture.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SkeletonAnimation.h"
#include "player/GameSkeletonCache.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

// A search path holding only spine/boss.atlas, spine/boss_5001.json, spine/wingman.atlas and
// spine/wingman_1.json: every other skeleton of the game is missing.
class SkeletonCacheTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        saved = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->setSearchPaths({std::string(SKARNWELL_RUNTIME_FIXTURES) + "/skeleton/cache/"});
        // Some messages are given only once. Forgetting them here lets each test count its own,
        // whatever ran before it.
        resetLogOnce();
        setLogSink([this](LogLevel, const std::string& l) { lines.push_back(l); });
    }
    void TearDown() override {
        // The sink writes into this fixture's lines, so it is detached first. The cache is
        // destroyed next, which gives the following test an empty one with a fresh parse count.
        setLogSink(nullptr);
        GameSkeletonCache::destoryGameSkeletonCache();
        FileUtils::getInstance()->setSearchPaths(saved);
        EngineTest::TearDown();
    }
    int linesMentioning(const std::string& s) const {
        int n = 0;
        // The comparison adds 1 or 0, so a line that holds the text twice still counts once.
        for (const std::string& l : lines) n += l.find(s) != std::string::npos;
        return n;
    }
    std::vector<std::string> saved;
    std::vector<std::string> lines;
};

} // namespace

TEST_F(SkeletonCacheTest, BossGroupParsesOnceAndLooksUpByIdRange) {
    GameSkeletonCache* c = GameSkeletonCache::getInstance();
    EXPECT_FALSE(c->isBossDataLoaded());
    c->initBossSkeletonData();
    // The count is of attempts, not successes: only boss_5001.json exists, yet all ten ids are
    // counted.
    EXPECT_EQ(c->getParseCount(), 10); // boss_4001..4005 and boss_5001..5005
    SkeletonData* boss = c->getBossData(5001);
    ASSERT_NE(boss, nullptr);
    c->initBossSkeletonData();
    EXPECT_EQ(c->getParseCount(), 10) << "the second call parses nothing";
    EXPECT_EQ(c->getBossData(5001), boss);

    EXPECT_EQ(c->getBossData(5002), nullptr) << "missing file";
    EXPECT_EQ(linesMentioning("spine/boss_5002.json"), 1);
    EXPECT_EQ(c->getLittleBossData(5001), nullptr) << "5001 is a boss, not a little boss";
    EXPECT_EQ(c->getBossData(4001), nullptr);
    EXPECT_EQ(c->getBossData(5006), nullptr);
    // An id of the right group, unlike the two before it: the result is null because its file is
    // missing.
    EXPECT_EQ(c->getLittleBossData(4001), nullptr);
}

TEST_F(SkeletonCacheTest, WingmanLookupAndUnknownIds) {
    GameSkeletonCache* c = GameSkeletonCache::getInstance();
    c->initSkeletonData();
    EXPECT_NE(c->getWingmanData(2001), nullptr);
    for (int id : {0, 2002, 2003, 2005, 2012, 2014, 5001, -1})
        EXPECT_EQ(c->getWingmanData(id), nullptr) << id;
    EXPECT_EQ(c->getWingmanData(2013), nullptr) << "known id, but its file is missing";
    EXPECT_EQ(c->getCarLightData(303), nullptr);
    EXPECT_EQ(c->getCarLightData(308), nullptr);
    EXPECT_EQ(c->getTankData(), nullptr);
    EXPECT_EQ(linesMentioning("spine/tank.atlas"), 1) << "a missing atlas is reported once";
    EXPECT_EQ(linesMentioning("spine/tank.json"), 1);
}

TEST_F(SkeletonCacheTest, NodesShareTheDataAndOutliveTheCache) {
    GameSkeletonCache* c = GameSkeletonCache::getInstance();
    c->initSkeletonData();
    SkeletonData* wingman = c->getWingmanData(2001);
    ASSERT_NE(wingman, nullptr);
    // Read before the nodes exist, so the check below measures only what they add, one reference
    // each, and does not depend on how many the cache holds.
    uint32_t refs = wingman->getReferenceCount();
    SkeletonAnimation* a = SkeletonAnimation::createWithData(wingman);
    SkeletonAnimation* b = SkeletonAnimation::createWithData(wingman);
    scene->addChild(a);
    scene->addChild(b);
    EXPECT_EQ(a->getData(), b->getData()) << "shared, not copied";
    EXPECT_EQ(wingman->getReferenceCount(), refs + 2);
    // Releasing the cache (or its battle group) leaves running nodes intact.
    c->removeSkeletonData();
    EXPECT_EQ(c->getWingmanData(2001), nullptr);
    GameSkeletonCache::destoryGameSkeletonCache();
    ASSERT_NE(a->setAnimation(0, "turn", true), nullptr);
    a->update(0.5f);
    // Half of the 1 s turn is 45 degrees, so the bone 20 along from (0, 10) stands at 10 + 14.14 =
    // 24.14.
    EXPECT_NEAR(a->getBonePosition("weapon_1").y, 10 + 20 * std::sin(degToRad(45)), 1e-3f);

    // A skeleton whose file is missing still gives a node that ignores requests.
    GameSkeletonCache* fresh = GameSkeletonCache::getInstance();
    fresh->initGuideSkeletonData();
    // The repeated call must not report the missing file again, so one line is expected for the
    // two calls.
    fresh->initGuideSkeletonData();
    EXPECT_EQ(linesMentioning("spine/guide.json"), 1);
    SkeletonAnimation* guide = SkeletonAnimation::createWithData(fresh->getGuideData());
    ASSERT_NE(guide, nullptr);
    scene->addChild(guide);
    EXPECT_EQ(guide->setAnimation(0, "animation", false), nullptr);
    EXPECT_FALSE(guide->setAttachment("role", "miny"));
}
