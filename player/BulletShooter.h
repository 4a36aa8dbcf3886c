#pragma once
// The invisible emitter that fires the car's bullets on timers. A child of the car; bullets
// start from the car's position in the object layer and are taken from the battle's pool.
// Every timer fires first one interval after it starts.
#include "battle/BattleObject.h"
#include "engine/Node.h"

class BulletShooter : public eng::Node, public BattleObject {
public:
    static BulletShooter* create(FightLayer* battle) { return createInBattle<BulletShooter>(battle); }
    bool init() override;

    /// The battle whose pool the bullets come from (the battle layer confirms it at creation).
    using BattleObject::setFightLayer;
    /// Also clears the bullet-up extras.
    void setRoleMainWeaponData(int bulletId, int bulletCount, int attack, int speed, float interval);
    void setRoleSideWeaponData(int grade, int attack, float interval);
    void setRoleMissileData(int attack, int speed, float interval);
    void addRoleMainBulletNum() { ++m_extraBulletCount; }
    void subRoleMainBulletNum() { if (m_extraBulletCount > 0) --m_extraBulletCount; }
    void addExtraMainAttack(int n) { m_extraMainAttack += n; }
    void setExtraMainAttack(int n) { m_extraMainAttack = n; }

    void startShootRoleBullet();
    void stopShootRoleBullet();
    void startShootTankBullet();
    void stopShootTankBullet();
    bool isShootingRoleBullet() const;

    void shootRoleMainBullet(float dt = 0);
    void shootRoleSideBullet(float dt = 0);
    void shootRoleMissile(float dt = 0);
    void shootTankBullet(float dt = 0);
    /// One gun bullet at `angle` degrees (positive turns right).
    void shootGunBullet(int angle);

    float getMainInterval() const { return m_mainInterval; }
    float getSideInterval() const { return m_sideInterval; }
    float getMissileInterval() const { return m_missileInterval; }
    int getMainBulletId() const { return m_mainBulletId; }
    int getMainBulletCount() const { return m_mainBulletCount; }
    int getExtraBulletCount() const { return m_extraBulletCount; }
    int getSideGrade() const { return m_sideGrade; }
    int getMainAttack() const { return m_mainAttack; }
    int getExtraMainAttack() const { return m_extraMainAttack; }
    int getSideAttack() const { return m_sideAttack; }
    int getMissileAttack() const { return m_missileAttack; }
    int getMissileSpeed() const { return m_missileSpeed; }
    int getMainBulletSpeed() const { return m_mainBulletSpeed; }

private:
    eng::Vec2 carPos() const;
    class Bullet* fire(int id, int attack, const eng::Vec2& pos, const eng::Vec2& velocity);

    float m_mainInterval = 0.11f;
    float m_sideInterval = 0.11f;
    float m_missileInterval = 0;
    int m_mainBulletId = 1;
    int m_mainBulletCount = 1;
    int m_extraBulletCount = 0;
    int m_sideGrade = 0;
    int m_mainBulletSpeed = 15;
    int m_mainAttack = 0;
    int m_extraMainAttack = 0;
    int m_sideAttack = 0;
    int m_missileAttack = 0;
    int m_missileSpeed = 0;
};
