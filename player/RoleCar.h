#pragma once
// The player's car: the body picture, the weapons mounted on it, the bullet emitter, the two
// wingmen beside it, its hit points and the timed states power-ups give it. One per battle,
// built by the battle layer from the garage's car and the technology levels. It only moves
// sideways; coordinates are the battle's object-layer points.
#include "battle/BattleObject.h"
#include "battle/MyOBB.h"
#include "engine/Node.h"

#include <array>

namespace eng { class Sprite; }
class Weapon;
class BulletShooter;
class Wingman;

class RoleCar : public eng::Node, public BattleObject {
public:
    // Child tags; removal is always by tag.
    static constexpr int kSprintTag = 900;
    static constexpr int kShieldTag = 901;
    static constexpr int kBulletUpTag = 902;
    static constexpr int kAddHpTag = 903;
    static constexpr int kWingmanArriveTag = 904;
    static constexpr int kTankTag = 905;
    static constexpr int kMagnetTag = 906;
    static constexpr int kBurnRemoveActionTag = 99;
    // Tilt states.
    static constexpr int kTiltLevel = 8;
    static constexpr int kTiltLeft = 4;
    static constexpr int kTiltRight = 6;
    static constexpr float kGodTime = 3.0f;

    /// The car of `battle` (null: a car on its own, which reports to no battle).
    static RoleCar* create(int carId, FightLayer* battle = nullptr);
    virtual bool init(int carId);
    ~RoleCar() override;

    BulletShooter* createBulletShooter();
    void createWingman();

    // ---- shooting ----
    /// The finger is down: the guns fire, or the tank's shell once its gun is ready.
    void startShoot();
    /// The finger is up, the car died or the level is over: everything stops firing.
    void stopShoot();
    bool isShooting() const { return m_shooting; }
    void showGun(float dt = 0);
    void gunShoot(float dt);

    // ---- steering ----
    void setCarDirect(float dx);
    void rotateCarDirToNormal();

    // ---- damage, death, revive ----
    /// Applies a hit; returns the hit points left, truncated (below 1 means dead).
    int beHit(int damage, bool ignoreDefence);
    bool isDie() const { return m_dead; }
    float getMoney() const { return m_coinMultiplier; }
    void relife();
    void playDieEffect();
    void hideRoleEffect();
    void countGodTime(float dt);

    // ---- shapes ----
    eng::Rect getRoleCarRect();
    eng::Rect getRoleDetectedRect();
    eng::Rect getRoleCarNodeRect(const eng::Vec2& centre) const;
    eng::Rect getChainsawRect(int side) const;
    MyOBB& getRoleObb() { return m_roleBox; }
    std::array<eng::Vec2, 4> getRoleObbData();

    // ---- effects ----
    void carBurning();
    void stopBurning();
    bool isBurning() const { return m_burning != nullptr; }
    void playBulletHitEffect(const eng::Vec2& worldPos, int bulletId);
    void playMissileHitEffect(const eng::Vec2& worldPos);

    // ---- wingmen ----
    void setWingmanPos();
    /// The wingman's kind while it is shown, else -1.
    int getLeftWingmanId() const;
    int getRightWingmanId() const;
    void pauseWingman();
    void resumeWingman();
    void hideWingman();
    /// A wingman pickup: the first free slot gets a random kind.
    void getWingman();
    void playWingmanEffect();
    /// A wingman ended: the arrival effect goes once neither is active.
    void wingmanOver();
    Wingman* getLeftWingman() const { return m_leftWingman; }
    Wingman* getRightWingman() const { return m_rightWingman; }

    // ---- power-ups ----
    void getMagnet();
    void getBulletUpItem();
    void getShield();
    /// Instant repair; returns the new hp in percent of max hp.
    float getAddHpItem();
    void getSprintItem(float seconds);
    void getChangeItem(int seconds);
    void autoRepair();
    /// hp += max hp x fraction, capped at max hp.
    void addHp(float fraction);
    void changeToTank();
    void changeToNormal();
    void shootTankBullet();
    void stopTank();
    void playTankShootAnimation();
    void playSprintEffect();
    void countMagnetTime(float dt);
    void countBulletUpTime(float dt);
    void countSprintTime(float dt);
    void countChangeTime(float dt);
    void countGodOverTime(float dt);
    float getMagnetTimeLeft() const { return m_magnetTimeLeft; }
    float getBulletUpTimeLeft() const { return m_bulletUpTimeLeft; }
    float getTankTimeLeft() const { return m_tankTimeLeft; }
    float getGraceTimeLeft() const { return m_graceTimeLeft; }
    float getSprintTimeLeft() const { return m_sprintTimeLeft; }

    // ---- state ----
    int getCarId() const { return m_carId; }
    float getHp() const { return m_hp; }
    float getMaxHp() const { return m_maxHp; }
    int getAttack() const { return m_attack; }
    int getDefence() const { return m_defence; }
    int getTiltState() const { return m_tiltState; }
    int getSideGrade() const { return m_sideGrade; }
    int getMainBulletId() const { return m_mainBulletId; }
    int getMainBulletCount() const { return m_mainBulletCount; }
    bool isInvulnerable() const { return m_invulnerable; }
    void setInvulnerable(bool on) { m_invulnerable = on; }
    bool isTankMode() const { return m_tankMode; }
    void setTankMode(bool on) { m_tankMode = on; }
    bool isGunShowing() const { return m_gunShowing; }
    float getGunTimeLeft() const { return m_gunTimeLeft; }
    float getGodTimeLeft() const { return m_godTimeLeft; }
    int getShieldPoints() const { return m_shieldPoints; }
    float getShieldRatio() const { return m_shieldRatio; }
    bool isShieldActive() const { return m_shieldActive; }
    /// Arms the shield (the shield pickup sets these; tests too).
    void setShield(int points, float ratio) { m_shieldPoints = points; m_shieldRatio = ratio; m_shieldActive = points > 0; }
    eng::Sprite* getBodySprite() const { return m_body; }
    eng::Sprite* getGunSprite() const { return m_gun; }
    Weapon* getMainWeapon() const { return m_mainWeapon; }
    Weapon* getLeftSideWeapon() const { return m_leftSideWeapon; }
    Weapon* getRightSideWeapon() const { return m_rightSideWeapon; }
    BulletShooter* getShooter() const { return m_shooter; }
    eng::Node* getFrontEffectHolder() const { return m_frontHolder; }
    eng::Node* getBackEffectHolder() const { return m_backHolder; }

private:
    void initRoleCarData();
    void initMainWeapon();
    void initSideWeapon();
    void initMissileShooter();
    void createGun();
    eng::Vec2 clampHitPoint(const eng::Vec2& worldPos) const;
    void startGrace();
    /// One source of protection ran out: the car stays invulnerable while another still runs.
    void protectionEnded();

    float m_hp = 0;
    float m_maxHp = 0;
    float m_mainShootInterval = 0.11f;
    float m_sideShootInterval = 0.11f;
    float m_tankTimeLeft = 0;
    float m_shieldRatio = 0;
    float m_bulletUpTimeLeft = 0;
    float m_godTimeLeft = 0;
    float m_missileShootInterval = 0;
    float m_gunCoolDown = 0;
    float m_gunTimeLeft = 0;
    float m_gunShootInterval = 0;
    float m_magnetTimeLeft = 0;
    float m_graceTimeLeft = 0;
    /// The sprint's own time: the revive's protection runs beside it on m_godTimeLeft.
    float m_sprintTimeLeft = 0;
    int m_mainBulletSpeed = 15;
    int m_missileSpeed = 0;
    int m_missileAttack = 0;
    int m_attack = 0;
    int m_carId = 0;
    int m_mainBulletId = 1;
    int m_mainBulletCount = 1;
    int m_sideGrade = 0;
    int m_defence = 0;
    int m_shieldPoints = 0;
    float m_coinMultiplier = 1;
    int m_repairPercent = 0;
    int m_gunStep = 5;
    bool m_dead = false;
    bool m_invulnerable = false;
    bool m_gunShowing = false;
    bool m_shieldActive = false;
    bool m_tankMode = false;
    bool m_shooting = false;       ///< between startShoot and stopShoot
    bool m_tankGunReady = false;   ///< the tank's transformation is over; its shell replaces the guns
    int m_tiltState = kTiltLevel;
    eng::Sprite* m_body = nullptr;
    eng::Sprite* m_gun = nullptr;
    eng::Sprite* m_burning = nullptr;
    Weapon* m_mainWeapon = nullptr;
    Weapon* m_leftSideWeapon = nullptr;
    Weapon* m_rightSideWeapon = nullptr;
    BulletShooter* m_shooter = nullptr;
    Wingman* m_leftWingman = nullptr;   ///< retained; not a child of the car
    Wingman* m_rightWingman = nullptr;  ///< retained
    eng::Node* m_frontHolder = nullptr;
    eng::Node* m_backHolder = nullptr;
    eng::Size m_size{100, 160};
    eng::Rect m_bodyRect{0, 0, 100, 160};
    eng::Rect m_detectRect{0, 0, 500, 500};
    MyOBB m_roleBox;
    std::array<eng::Vec2, 4> m_boxCorners{};
};
