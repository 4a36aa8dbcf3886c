#pragma once
// The base of the five end-of-level bosses (Boss5001..Boss5005). A boss is one large skeleton
// whose weapons are bones "weapon_1".."weapon_W"; each weapon is a separately breakable part
// with its own hit points, health bar and hit rectangle, and the boss's total is the sum of
// its parts. It drives in from the top to y 980, sways between screen x 180 and 540, and
// releases the skills of its skill list one after another, each after its wait.
//
// Subclasses fix the weapon layout and the attacks: releaseSkill() runs the skill at the
// skill index, shootBullet() what follows a completed aim, weaponBroken() drops the skills a
// broken weapon carried. Every attack ends in exactly one resetSkillData().
//
// Angles: the weapon turn r (getWeaponTurn) is in degrees counter-clockwise from rest, with a
// weapon at rest pointing straight down the road; it aims at the car when r + 90 equals the
// direction from the car to the weapon. Bones and nodes turn clockwise, so the bone holds -r.
//
// Coordinates: the boss lives in the battle's boss layer, which pans with the object and
// bullet layers; bullet rectangles and the car's converted position are in that one space.
#include "battle/BattleObject.h"
#include "engine/Node.h"
#include "engine/Types.h"

#include <array>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace eng {
class Sprite;
class SkeletonAnimation;
class SkeletonBone;
namespace ui { class LoadingBar; }
} // namespace eng

class Bullet;
class FightLayer;
class Laser;

class Boss : public eng::Node, public BattleObject {
public:
    static constexpr int kMaxWeapons = 5;
    static constexpr float kFightY = 980.f;
    static constexpr float kSwayMinX = 180.f;
    static constexpr float kSwayMaxX = 540.f;
    static constexpr float kSwaySpeed = 100.f;
    /// The approach never crawls slower than this, whatever the road's speed.
    static constexpr float kMinApproachSpeed = 100.f;
    /// Degrees within which an aim counts as on target.
    static constexpr float kAimTolerance = 5.f;
    static constexpr int kGlowTag = 999;
    static constexpr int kSecondGlowTag = 1000;

    /// One entry n of the skill list: skill n mod 10 after n / 100 whole seconds (the tens
    /// digit is ignored): 502 waits 5 s for skill 2, 1503 waits 15 s for skill 3.
    struct SkillEntry {
        int skill;
        float wait;
    };
    static SkillEntry decodeSkillEntry(int n);

    /// A weapon's health bar (position and horizontal scale) and hit rectangle, boss space.
    struct WeaponLayout {
        eng::Vec2 barPos;
        float barScaleX;
        eng::Rect part;
    };

    ~Boss() override;
    /// Builds the boss for table id `id`; false when the table has no such boss.
    virtual bool init(int id);
    /// Runs the skill at the skill index.
    virtual void releaseSkill() {}
    /// The attack that follows a completed aim.
    virtual void shootBullet() {}
    /// Drops the skills of weapon group `group` (subclasses say which).
    virtual void removeSkillId(int group) { (void)group; }
    /// Weapon `weapon` (1-based) has just been broken.
    virtual void weaponBroken(int weapon) { (void)weapon; }
    /// Called by move(): weapons that track the car all the time start here.
    virtual void startMove() {}
    /// The skill timer: counts towards the wait of the skill at the index, then releases it.
    void update(float dt) override;

    /// Starts the approach (then startMove()).
    void move();
    /// A player bullet's rectangle (battle space) with its damage: true when it hit (the
    /// bullet is used up). `killed` is set when this hit took the total to 0 or below.
    bool checkBulletHitBoss(const eng::Rect& rect, int damage, bool& killed);
    /// The wingman's beam (screen space): true when it hit a part; `hitPoint` gets the centre of
    /// that part's rectangle on screen.
    bool checkLaserHitBoss(const eng::Rect& screenRect, int damage, eng::Vec2& hitPoint);
    bool isDie() const { return m_dead; }
    /// Ends the running skill and waits for the next (the first after the last).
    void resetSkillData();
    /// Runs `skill` at once, out of the list's turn (tests, visual checks); its reset moves the
    /// index on as usual.
    void startSkill(int skill);

    // ---- turning weapons ----
    void rotateMainWeaponDirectToRole();
    void rotateSideWeaponDirectToRole();
    void rotateMainWeaponToNormal();
    void rotateSideWeaponToNormal();
    void rotateSideWeaponSideBySide(int step);
    void stopRotateSideWeaponSideBySide();

    // ---- parts and death ----
    /// Breaks weapon `index` (0-based): broken picture, bar hidden, skills dropped, blast.
    void partBroken(int index);
    void playWeaponBoomEffect(int index);
    void playDieAnimation();
    /// Pauses or resumes the boss with everything it carries.
    void pauseBoss();
    void resumeBoss();

    // ---- state (subclasses, the battle, tests) ----
    int getBossId() const { return m_bossId; }
    int getSkinId() const { return m_skinId; }
    int getWeaponCount() const { return static_cast<int>(m_weaponBones.size()); }
    int getTotalHp() const { return m_totalHp; }
    float getMaxTotalHp() const { return m_maxTotalHp; }
    /// Part of weapon `weapon` (1-based).
    int getPartHp(int weapon) const { return m_partHp[size_t(weapon - 1)]; }
    float getPartMaxHp(int weapon) const { return m_partMaxHp[size_t(weapon - 1)]; }
    bool isWeaponLive(int weapon) const { return weapon >= 1 && weapon <= getWeaponCount() && getPartHp(weapon) > 0; }
    const eng::Rect& getPartRect(int weapon) const { return m_partRects[size_t(weapon - 1)]; }
    int getSkillIndex() const { return m_skillIndex; }
    float getSkillTimer() const { return m_skillTimer; }
    const std::vector<int>& getSkillIds() const { return m_skillIds; }
    const std::vector<float>& getSkillWaits() const { return m_skillWaits; }
    const std::vector<int>& getBulletAttacks() const { return m_bulletAttacks; }
    /// The skill at the skill index, 0 when the list is empty.
    int getCurrentSkill() const;
    /// The skill last released; what a completed aim fires follows it, even when breaking a
    /// weapon has moved the skill index since.
    int getRunningSkill() const { return m_runningSkill; }
    float getSwaySpeed() const { return m_swaySpeed; }
    /// Reached y 980: swaying and counting skills.
    bool isFighting() const { return m_fighting; }
    /// Resets so far (every attack ends in one).
    int getResetCount() const { return m_resetCount; }
    std::pair<int, int> getDrop1() const { return m_drop1; }
    std::pair<int, int> getDrop2() const { return m_drop2; }
    eng::SkeletonAnimation* getBody() const { return m_body; }
    eng::ui::LoadingBar* getHealthBar() const { return m_healthBar; }
    eng::Sprite* getHealthFrame() const { return m_healthFrame; }
    eng::Sprite* getWeaponHealthFrame(int weapon) const { return m_weaponFrames[size_t(weapon - 1)]; }
    eng::ui::LoadingBar* getWeaponHealthBar(int weapon) const { return m_weaponBars[size_t(weapon - 1)]; }
    /// Weapon turn in degrees counter-clockwise from rest (see the header comment).
    float getWeaponTurn(int weapon) const;
    void setWeaponTurn(int weapon, float ccwDegrees);
    /// The weapon bone's position in the boss's space.
    eng::Vec2 getWeaponPos(int weapon) const;
    /// Direction in degrees from the car to the weapon: atan2(weapon - car).
    float getDirectionToWeapon(int weapon) const;
    /// The car's position in the boss layer's space.
    eng::Vec2 getCarPos() const;

protected:
    Boss() = default;
    /// The subclass's weapons, weapon 1 first (W entries).
    virtual const std::vector<WeaponLayout>& weaponLayout() const = 0;
    /// Subclass dressing after the weapons are set up.
    virtual void initOwnParts() {}

    // ---- the two shot shapes ----
    /// A bullet from (X + dx, Y + dy) straight down at v points per frame.
    Bullet* straightShot(int bulletId, int attack, float dx, float dy, float v);
    /// A bullet from weapon `weapon`'s muzzle (dx, dy from the bone, turned with the weapon),
    /// nose and flight along the weapon.
    Bullet* weaponShot(int bulletId, int attack, int weapon, float dx, float dy, float v);
    /// A pooled hostile bullet, armed and on the battle.
    Bullet* takeBullet(int bulletId, int attack, int zorder);
    /// A beam of `kind` at `at` on the boss: it charges 2 s, fires for 2 s, then runs `cleanUp`
    /// and goes back to the battle's pool.
    Laser* startBeam(int kind, int attack, const eng::Vec2& at, std::function<void()> cleanUp);
    /// Attack a[i] of the bullet-attack list (0 past its end).
    int attack(size_t i) const { return i < m_bulletAttacks.size() ? m_bulletAttacks[i] : 0; }
    /// Removes every entry of these skills from the skill list (waits stay where they are).
    void removeSkills(std::initializer_list<int> skills);
    /// r = direction to the car - 90: the weapon points straight at the car.
    void turnWeaponAtCar(int weapon);
    /// The shared per-frame step of bosses whose weapons track the car all the time.
    void startTracking(std::function<void()> step);
    void stopTracking();
    /// A skill id the boss has no attack for: logged once, the loop goes on.
    void skipUnknownSkill(int skill);

private:
    void initBossPartHp();
    void initBossData();
    void initBossSkillData();
    void initBossBulletAttack();
    void entryStep(float dt);
    void swayStep(float dt);
    /// Damage to one part (0-based) and the total, with bars, breaking and death.
    /// A hit spark at `at` (boss space), reused once an earlier one has burned out: a boss is
    /// hit many times a second, and a new spark would read its four particle files each time.
    void showSpark(const eng::Vec2& at);
    void sweepSparks(float dt);
    void damagePart(size_t index, int damage, bool* killed);
    void damageTotal(int damage, bool* killed);
    void updatePartBar(size_t index);
    void updateHealthBar();

    int m_bossId = 0;
    int m_skinId = 0;
    float m_maxTotalHp = 0;
    int m_totalHp = 0;
    std::array<int, kMaxWeapons> m_partHp{};
    std::array<float, kMaxWeapons> m_partMaxHp{};
    int m_skillIndex = 0;
    float m_skillTimer = 0;
    float m_swaySpeed = kSwaySpeed;
    int m_sweepStep = 0;
    bool m_dead = false;
    bool m_fighting = false;
    int m_resetCount = 0;
    int m_runningSkill = 0;
    std::vector<int> m_skillIds;
    std::vector<float> m_skillWaits;
    std::vector<int> m_bulletAttacks;
    std::pair<int, int> m_drop1{0, 0};
    std::pair<int, int> m_drop2{0, 0};
    eng::SkeletonAnimation* m_body = nullptr;
    std::vector<eng::SkeletonBone*> m_weaponBones;
    eng::Sprite* m_healthFrame = nullptr;
    eng::ui::LoadingBar* m_healthBar = nullptr;
    std::vector<eng::Sprite*> m_weaponFrames;
    std::vector<eng::ui::LoadingBar*> m_weaponBars;
    std::vector<eng::Rect> m_partRects;
    /// The body's hit rectangle: empty, at the boss's origin.
    eng::Rect m_bodyRect;
    struct Spark {
        eng::Node* node; ///< retained; a child of the boss while it burns
        float age;
    };
    std::vector<Spark> m_sparks;
};
