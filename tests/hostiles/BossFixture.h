#pragma once
// A battle with the boss skeletons, the beam and explosion frames loaded, and helpers that put
// a boss or little boss on the road without its long approach.
#include "HostilesFixture.h"

#include "gamedata/BossDataManager.h"

#include "hostiles/Boss.h"
#include "hostiles/BossFactory.h"
#include "hostiles/LittleBoss.h"
#include "player/RoleCar.h"

#include <map>

class BossTest : public HostilesTest {
protected:
    void SetUp() override {
        HostilesTest::SetUp();
        // The boss mechanics are checked against a table of their own (fixtures/data/boss.csv),
        // so tuning the shipped bosses' numbers leaves these tests standing.
        eng::FileUtils::getInstance()->setSearchPaths({SKARNWELL_HOSTILE_FIXTURES, SKARNWELL_ASSETS});
        BossDataManager::getInstance()->initBossData();
        for (const char* plist : {"effect_2.plist", "effect_3.plist", "effect_4.plist", "effect_5.plist",
                                  "effect_6.plist", "laser_effect_1.plist", "laser_effect_2.plist",
                                  "bullet_hit_effect.plist", "bullet_hit_effect_2.plist"})
            eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist);
        GameSkeletonCache::getInstance()->initBossSkeletonData();
        car()->setPosition(360, 200);
        log.clear();
    }

    RoleCar* car() { return fight->getRole(); }

    /// Boss `id` on the battle just above its fighting line; `arrive` steps it onto the line.
    Boss* spawnBoss(int id, bool arrive = true) {
        Boss* b = BossFactory::createBoss(id, fight);
        if (!b) return nullptr;
        b->setPosition(360, Boss::kFightY + 1);
        fight->addBoss(b);
        if (arrive) {
            b->move();
            director()->step(1);
        }
        return b;
    }
    LittleBoss* spawnLittleBoss(int id, bool arrive = true) {
        LittleBoss* b = BossFactory::createLittleBoss(id, fight);
        if (!b) return nullptr;
        b->setPosition(360, LittleBoss::kFightY + 1);
        fight->addLittleBoss(b);
        if (arrive) {
            b->move();
            director()->step(1);
        }
        return b;
    }
    /// Steps `seconds` of game time at full speed.
    void run(float seconds) { director()->step(int(seconds * 60.f + 0.5f)); }
    /// A bullet-sized rectangle centred on `p` in the boss's space.
    static eng::Rect rectAt(const Boss* b, eng::Vec2 p, float w = 10, float h = 10) {
        const eng::Vec2 c = b->getPosition() + p;
        return eng::Rect(c.x - w / 2, c.y - h / 2, w, h);
    }
    /// The centre of weapon `w`'s hit rectangle, in the boss's space.
    static eng::Vec2 partCentre(const Boss* b, int w) {
        const eng::Rect& r = b->getPartRect(w);
        return {r.getMidX(), r.getMidY()};
    }
    /// Steps one frame and returns the hostile shots fired in it. A pooled bullet can leave
    /// and be fired again within one frame, so a bullet that jumped back up counts as new.
    int stepAndCountShots() {
        director()->step(1);
        int fresh = 0;
        std::map<Bullet*, float> now;
        for (Bullet* b : fight->getEnemyBullets()) {
            const auto it = m_lastY.find(b);
            if (it == m_lastY.end() || b->getPositionY() > it->second + 0.5f) ++fresh;
            now[b] = b->getPositionY();
        }
        m_lastY.swap(now);
        return fresh;
    }
    /// Hostile shots fired during `seconds`.
    int shotsDuring(float seconds) {
        int n = 0;
        for (int i = int(seconds * 60.f + 0.5f); i > 0; --i) n += stepAndCountShots();
        return n;
    }
    /// Breaks weapon `w` the way bullets do: its part takes exactly its hit points.
    void breakWeapon(Boss* b, int w) {
        bool killed = false;
        const eng::Vec2 c = partCentre(b, w);
        ASSERT_TRUE(b->checkBulletHitBoss(rectAt(b, c, 2, 2), b->getPartHp(w), killed));
        ASSERT_LE(b->getPartHp(w), 0);
    }

private:
    std::map<Bullet*, float> m_lastY;
};
