#pragma once
// The base of the five little bosses (LittleBoss4001..4005): mid-level bosses with one body,
// one turret that follows the car, one pool of hit points and a six-entry skill list. They
// drive in from the top to y 980, sway between screen x 100 and 620 and release one attack
// after another; each variant's shootBullet() runs the skill at the skill index.
//
// Turret angles are node rotations: 0 points straight down, positive turns clockwise.
// Positions are in the battle's boss layer, which pans with the object and bullet layers.
#include "battle/BattleObject.h"
#include "engine/Node.h"
#include "engine/Types.h"

#include <array>
#include <functional>
#include <utility>

namespace eng {
class Sprite;
class SkeletonAnimation;
namespace ui { class LoadingBar; }
} // namespace eng

class Bullet;
class FightLayer;

class LittleBoss : public eng::Node, public BattleObject {
public:
    static constexpr int kSkillCount = 6;
    static constexpr float kFightY = 980.f;
    static constexpr float kSwayMinX = 100.f;
    static constexpr float kSwayMaxX = 620.f;
    static constexpr float kSwaySpeed = 150.f;
    static constexpr float kMinApproachSpeed = 100.f;
    static constexpr float kShotSpeed = 15.f;
    static constexpr int kGlowTag = 999;
    static constexpr int kSecondGlowTag = 1000;

    /// One skill-list entry n: skill n mod 10 after n / 100 seconds (250 waits 2.5 s).
    struct SkillEntry {
        int skill;
        float wait;
    };
    static SkillEntry decodeSkillEntry(int n);
    /// Hit size and turret position of little boss `id` (4001..4005).
    static eng::Size hitSize(int id);
    static eng::Vec2 turretPos(int id);

    ~LittleBoss() override;
    virtual bool init(int id);
    /// Runs the skill at the skill index (each variant's attacks).
    virtual void shootBullet() {}
    /// The sway (while fighting).
    void update(float dt) override;

    /// Starts the approach.
    void move();
    /// Applies damage and returns whether it is dead now. A dead one takes no more damage.
    bool beHit(int damage);
    bool isDie() const { return m_dead; }
    /// The hit rectangle, centred on the position.
    eng::Rect getLittleBossRect();

    void resetSkillData();
    /// Runs `skill` at once, out of the list's turn (tests, visual checks).
    void startSkill(int skill);
    void stopCountSkillTime();
    void startRotateWeapon();
    void stopRotateWeapon();
    bool isRotatingWeapon() const;
    void stopSway();
    void resumeSway();
    /// Pauses or resumes the little boss with everything it carries.
    void pauseBoss();
    void resumeBoss();

    // ---- state (variants, the battle, tests) ----
    int getId() const { return m_id; }
    int getHp() const { return m_hp; }
    float getMaxHp() const { return m_maxHp; }
    int getSkillIndex() const { return m_skillIndex; }
    float getSkillTimer() const { return m_skillTimer; }
    int getSkillId(int i) const { return m_skillIds[size_t(i)]; }
    float getSkillWait(int i) const { return m_skillWaits[size_t(i)]; }
    int getAttack(int i) const { return m_attacks[size_t(i)]; }
    int getBulletId(int i) const { return m_bulletIds[size_t(i)]; }
    /// The skill at the skill index.
    int getCurrentSkill() const { return m_skillIds[size_t(m_skillIndex)]; }
    /// The skill last released.
    int getRunningSkill() const { return m_runningSkill; }
    float getSwaySpeed() const { return m_swaySpeed; }
    bool isFighting() const { return m_fighting; }
    bool isCountingSkillTime() const;
    int getResetCount() const { return m_resetCount; }
    std::pair<int, int> getDrop1() const { return m_drop1; }
    std::pair<int, int> getDrop2() const { return m_drop2; }
    eng::Sprite* getTurret() const { return m_turret; }
    eng::SkeletonAnimation* getBody() const { return m_body; }
    eng::Sprite* getHealthFrame() const { return m_healthFrame; }
    eng::ui::LoadingBar* getHealthBar() const { return m_healthBar; }
    /// The car's position in the boss layer's space.
    eng::Vec2 getCarPos() const;

protected:
    LittleBoss() = default;

    /// A pooled hostile bullet of `bulletId`, armed and on the battle (drawn above the car).
    Bullet* takeBullet(int bulletId, int attack);
    /// From (x, y - 110) turned with the turret about the position, along the turret.
    Bullet* turretShot(int bulletId, int attack);
    /// A shot from `point` turned by the turret's angle about `pivot` (clockwise, or the other
    /// way), nose and flight along the turret.
    Bullet* aimedShot(int bulletId, int attack, const eng::Vec2& point, const eng::Vec2& pivot, bool clockwise);
    /// Turns the turret back to 0 (half the way a frame), then runs `then`.
    void turnTurretBack(std::function<void()> then);
    /// A missile flame on a launched missile.
    static void addMissileFlame(Bullet* missile);

    eng::Sprite* m_turret = nullptr;

private:
    void entryStep(float dt);
    void countSkillTime(float dt);
    void rotateWeapon();
    void playDieAnimation();

    int m_id = 0;
    int m_hp = 0;
    std::array<int, kSkillCount> m_skillIds{};
    std::array<int, 3> m_attacks{};
    std::array<int, 3> m_bulletIds{};
    float m_swaySpeed = kSwaySpeed;
    int m_skillIndex = 0;
    float m_maxHp = 1;
    std::array<float, kSkillCount> m_skillWaits{};
    float m_skillTimer = 0;
    bool m_dead = false;
    bool m_fighting = false;
    int m_runningSkill = 0;
    int m_resetCount = 0;
    eng::SkeletonAnimation* m_body = nullptr;
    eng::Sprite* m_healthFrame = nullptr;
    eng::ui::LoadingBar* m_healthBar = nullptr;
    eng::Size m_size;
    eng::Rect m_rect;
    std::pair<int, int> m_drop1{0, 0};
    std::pair<int, int> m_drop2{0, 0};
};
