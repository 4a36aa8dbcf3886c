#pragma once
// A drone beside the player's car for a while after a wingman pickup. Two per battle (slot 1
// left, slot 2 right of the car), created hidden by the car and activated on pickups as one of
// three kinds: 2001 fires missile pairs, 2004 runs a beam up the screen that the battle layer
// cuts at the first target, 2013 flies a chainsaw across the road, bouncing between its edges
// three times, and comes back. Children of the battle layer, in its points; steps are per frame.
#include "battle/BattleObject.h"
#include "engine/Node.h"
#include "gamedata/GameIds.h"

namespace eng {
class Sprite;
class ClippingNode;
class DrawNode;
class SkeletonAnimation;
} // namespace eng

class Wingman : public eng::Node, public BattleObject {
public:
    static constexpr int kMissileKind = WingmanId::kMissile;
    static constexpr int kLaserKind = WingmanId::kLaser;
    static constexpr int kChainsawKind = WingmanId::kChainsaw;
    static constexpr int kLeftSlot = 1;
    static constexpr int kRightSlot = 2;
    static constexpr float kSideOffset = 125.f;   ///< from the car's x
    static constexpr float kWidth = 90.f, kHeight = 90.f;
    /// The screen's room for a wingman's centre: the saw bounces here, and one beside the car
    /// stops here when the car is close to the screen's edge.
    static constexpr float kSawMinX = 50.f, kSawMaxX = 670.f;
    static constexpr int kSawBounces = 3;
    static constexpr float kSlowFactor = 0.05f;
    /// The beam starts this far above the wingman's centre.
    static constexpr float kBeamBase = 50.f;
    static constexpr float kBeamFullHeight = 1280.f;

    static Wingman* create(FightLayer* battle) { return createInBattle<Wingman>(battle); }
    /// Where a wingman of `slot` keeps beside a car at `carX`: kSideOffset to its side, kept on
    /// the screen (at the steering limits the car is closer to the edge than that).
    static float besideCar(float carX, int slot);
    bool init() override;
    /// Activates the wingman as `kind`, or refills its time when it is already out.
    void initWingman(int kind);

    void startShoot();
    void stopShoot();
    void shootMissile(float dt);
    void shootChainsaw(float dt);
    void shootLaser();
    // Timer callbacks.
    void moveWingman(float dt);
    void moveWingmanToHero(float dt);
    void countDurationTime(float dt);
    void checkHitEnemy(float dt);
    /// Cuts the beam at `worldPoint` (design-screen space).
    void setLaserLength(const eng::Vec2& worldPoint);

    eng::Rect getWingmanRect();
    void showWingman();
    void hideWingman();
    /// Ends the wingman's time: hidden, not shooting, the car told.
    void disActiveWingman();
    /// Hidden and not shooting, still counted as active.
    void stopWingman();
    bool isWingmanActive() const { return m_active; }
    bool isFollowRole() const { return m_followRole; }
    int getWingmanId() const { return m_wingmanId; }
    int getWingmanAtk() const { return m_attack; }
    void setWingmanPos(int slot) { m_slot = slot; }

    // ---- state, for tests and the benchmark ----
    int getSlot() const { return m_slot; }
    float getTimeLeft() const { return m_timeLeft; }
    float getShootInterval() const { return m_shootInterval; }
    int getBounceCount() const { return m_bounceCount; }
    eng::Vec2 getSawVelocity() const { return m_sawVelocity; }
    eng::SkeletonAnimation* getSkeleton() const { return m_skeleton; }
    bool isBeamOn() const { return m_beamClip != nullptr; }
    /// Height of the beam above its base (wingman y + 50), as the stencil draws it.
    float getBeamLength() const { return m_beamLength; }
    eng::Sprite* getBeamHitSprite() const { return m_beamHit; }
    eng::Node* getBeamHead() const { return m_beamHead; }
    eng::ClippingNode* getBeamClip() const { return m_beamClip; }
    eng::DrawNode* getBeamStencil() const { return m_beamStencil; }
    bool isSawFlying() const;
    bool isSawReturning() const;

private:
    void setSkeleton(int kind);
    void drawStencil(float height);
    void removeBeam();
    eng::Vec2 slotTarget() const;

    eng::SkeletonAnimation* m_skeleton = nullptr;
    int m_wingmanId = kMissileKind;
    int m_attack = 0;
    float m_timeLeft = 0;
    bool m_active = false;
    bool m_followRole = true;
    int m_bounceCount = 0;
    int m_slot = kLeftSlot;
    float m_shootInterval = 1;
    eng::Size m_size{kWidth, kHeight};
    eng::Rect m_rect{0, 0, kWidth, kHeight};
    eng::Vec2 m_sawVelocity;
    eng::Sprite* m_beamHit = nullptr;
    eng::Node* m_beamHead = nullptr;
    eng::ClippingNode* m_beamClip = nullptr;
    eng::DrawNode* m_beamStencil = nullptr;
    float m_beamLength = 0;
};
