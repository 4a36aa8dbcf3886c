#include "battle/BattleFx.h"

#include "battle/FightLayer.h"
#include "battle/FightMenuLayer.h"
#include "battle/GameBgLayer.h"
#include "common/GameInfo.h"
#include "common/GameSound.h"
#include "common/NodePool.h"
#include "engine/Director.h"
#include "engine/FxBatch.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/ui/Text.h"
#include "gamedata/GameIds.h"
#include "gamedata/UserDataManager.h"
#include "hostiles/Enemy.h"
#include "player/RoleCar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

using namespace eng;

namespace {

bool s_enabled = true;

// Depths: scorch just above the road, blasts over bullets but under overhead decorations, the
// car's fate over the revive offer (its panel sits well above the wreck).
constexpr int kGroundZ = 1;
constexpr int kAirZ = FightLayer::kReallyDecorateZ - 500;
constexpr int kOverlayZ = 20001;
constexpr int kHudZ = 100;
constexpr int kDeathGroup = 1;
constexpr int kCoinSprites = 24;
/// Vehicles this big or bigger are knocked by hits and shake the screen when they blow up.
constexpr float kBigBoom = 1.2f;
constexpr float kHugeBoom = 1.3f;
constexpr float kMaxShake = 16.f;
const std::string kDriverKey = "battleFx";
const std::string kHitArmour = "sound/hit_armour.mp3";
const std::string kHitCar = "sound/hit_car.mp3";
const std::string kBigBoomSound = "sound/big_boom.mp3";
const std::string kCoinTick = "sound/coin_tick.mp3";
const std::string kRevive = "sound/revive.mp3";

float rnd(float lo, float hi) { return Random::cosmeticFloat(lo, hi); }
int rndi(int lo, int hi) { return Random::cosmeticInt(lo, hi); }
Vec2 direction(float deg) { return Vec2(std::cos(degToRad(deg)), std::sin(degToRad(deg))); }
Color3B grey(uint8_t v) { return {v, v, v}; }
/// One frame of real time: the battle steps 1/60 s of game time per frame at full speed, and
/// what belongs to the screen rather than the road (shakes, the HUD) keeps that pace when the
/// finger is lifted and the road almost stops.
float realFrame() { return Director::getInstance()->getAnimationInterval(); }

} // namespace

void BattleFx::setEnabled(bool on) { s_enabled = on; }
bool BattleFx::isEnabled() { return s_enabled; }

BattleFx::BattleFx(FightLayer* battle) : m_battle(battle) {}

BattleFx::~BattleFx() { detach(); }

void BattleFx::attach() {
    if (m_attached || !s_enabled || !m_battle || !m_battle->getObjectLayer()) return;
    m_attached = true;
    m_ground = FxBatch::create(64);
    m_battle->getObjectLayer()->addChild(m_ground, kGroundZ);
    m_air = FxBatch::create(900);
    m_battle->getTopLayer()->addChild(m_air, kAirZ);
    m_overlay = FxBatch::create(320);
    m_battle->addChild(m_overlay, kOverlayZ);
    registerLooks();
    m_driver = Node::create();
    m_driver->setCosmetic(true);
    m_battle->addChild(m_driver, kOverlayZ);
    m_driver->schedule([this](float dt) { step(dt); }, 0, kDriverKey);
    m_flashes.reserve(64);
    m_knocks.reserve(32);
    // A cool halo under the player's car: whatever its paint, it never reads as a hostile.
    if (RoleCar* car = m_battle->getRole()) {
        Sprite* halo = Sprite::createWithSpriteFrameName("effect/fx_glow.png");
        halo->setCosmetic(true);
        halo->setBlendFunc(BlendFunc::additive());
        halo->setColor({70, 200, 255});
        halo->setOpacity(120);
        halo->setScale(2.9f, 4.2f);
        car->addChild(halo, -100);
        m_halo = halo;
    }
}

void BattleFx::registerLooks() {
    char wreck[80];
    const int car = m_battle->getRole() ? m_battle->getRole()->getCarId() : 1001;
    std::snprintf(wreck, sizeof wreck, "ui_and_fight_common/car_%d.png", car);
    // The same looks in the same order on every layer, so one index serves them all.
    for (FxBatch* b : {m_ground, m_air, m_overlay}) {
        m_looks.flash = b->addLook("effect/fx_flash.png", BlendFunc::additive());
        m_looks.glow = b->addLook("effect/fx_glow.png", BlendFunc::additive());
        m_looks.fireball0 = b->addLook("effect/fx_fireball_0.png");
        b->addLook("effect/fx_fireball_1.png");
        m_looks.smoke0 = b->addLook("effect/fx_smoke_0.png");
        b->addLook("effect/fx_smoke_1.png");
        b->addLook("effect/fx_smoke_2.png");
        m_looks.debris0 = b->addLook("effect/fx_debris_0.png");
        for (int i = 1; i < 6; ++i) b->addLook("effect/fx_debris_" + std::to_string(i) + ".png");
        m_looks.spark = b->addLook("effect/fx_spark.png", BlendFunc::additive());
        m_looks.scorch0 = b->addLook("effect/fx_scorch_0.png");
        b->addLook("effect/fx_scorch_1.png");
        m_looks.ring = b->addLook("effect/fx_ring.png", BlendFunc::additive());
        m_looks.fire = b->addLook("effect/car_fire_%d.png", BlendFunc::alpha(), 8);
        m_looks.wreck = b->addLook(wreck);
    }
}

void BattleFx::setMenu(FightMenuLayer* menu) {
    if (!m_attached || !menu || m_menu == menu) return;
    m_menu = menu;
    m_hud = FxBatch::create(64);
    m_hud->addLook("effect/fx_glow.png", BlendFunc::additive());
    menu->addChild(m_hud, kHudZ);
    m_coinHolder = Node::create();
    m_coinHolder->setCosmetic(true);
    menu->addChild(m_coinHolder, kHudZ - 1);
    // The three coins' pictures, looked up once: a pickup must not build a name.
    for (int i = 0; i < 3; ++i)
        m_coinFrames[size_t(i)] = SpriteFrameCache::getInstance()->getSpriteFrameByName(
            "ui_and_fight_common/item_" + std::to_string(ItemId::kSmallCoin + i) + ".png");
    m_coinSprites.reserve(kCoinSprites);
    m_coins.reserve(kCoinSprites);
    for (int i = 0; i < kCoinSprites; ++i) {
        Sprite* s = Sprite::createWithSpriteFrameName("ui_and_fight_common/item_3001.png");
        s->setVisible(false);
        m_coinHolder->addChild(s);
        m_coinSprites.push_back(s);
    }
}

void BattleFx::detach() {
    if (!m_attached) return;
    for (Flash& f : m_flashes) endFlash(f);
    m_flashes.clear();
    for (Knock& k : m_knocks)
        if (k.enemy->isPoolUse(k.use)) k.enemy->setDrawOffset(Vec2());
    m_knocks.clear();
    m_coins.clear();
    m_coinSprites.clear();
    if (m_menu) {
        m_menu->setMoneyInFlight(0);
        if (Node* t = m_menu->getMoneyText()) t->setDrawScale(1);
    }
    m_moneyInFlight = 0;
    m_battle->setDrawOffset(Vec2());
    GameSound::getInstance()->endDuck();
    if (m_offer) {
        m_offerAge = 1;
        stepOffer(0);
    }
    if (m_driver && directorExists()) m_driver->unschedule(kDriverKey);
    m_ground = m_air = m_overlay = m_hud = nullptr;
    m_coinHolder = m_driver = m_halo = nullptr;
    m_menu = nullptr;
    m_attached = false;
}

// ---- the frame ----

void BattleFx::step(float dt) {
    if (!m_attached) return;
    const float real = realFrame();
    // Scorch lies on the road and goes down with it; smoke and debris drift with it too.
    const Vec2 road(0, -roadSpeed());
    m_ground->setScroll(road);
    m_air->setScroll(road);
    stepFlashes(real);
    stepKnocks(real);
    stepShake(real);
    stepCoins(real);
    stepDeath(dt);
    stepOffer(real);
    stepGuard(real);
    GameSound::getInstance()->updateDuck(real);
}

float BattleFx::roadSpeed() const {
    GameBgLayer* bg = m_battle->getBgLayer();
    return bg && bg->isRunningRoad() ? g_GameInfo.moveSpeed : 0.f;
}

Vec2 BattleFx::battleToObject(const Vec2& p) const {
    return m_battle->getTopLayer()->convertToNodeSpace(m_battle->convertToWorldSpace(p));
}

// ---- flashes and knocks ----

void BattleFx::flash(Node* node, const Pooled* owner, uint32_t use, float seconds, Color3B lift) {
    if (!m_attached || !node) return;
    for (Flash& f : m_flashes)
        if (f.node.get() == node) {
            f.age = 0;
            f.seconds = seconds;
            f.lift = lift;
            f.owner = owner;
            f.use = use;
            return;
        }
    const Color3B restore = node->getShaderKind() == ShaderKind::Flash ? Color3B{} : node->getColor();
    m_flashes.push_back({RefPtr<Node>(node), owner, use, 0, seconds, lift, restore});
    node->setShaderKind(ShaderKind::Flash);
    node->setColor(lift);
}

void BattleFx::endFlash(Flash& f) {
    if (f.owner && !f.owner->isPoolUse(f.use)) return; // recycled: its new use has its own look
    f.node->setShaderKind(ShaderKind::Normal);
    f.node->setColor(f.restore);
}

void BattleFx::stepFlashes(float real) {
    for (Flash& f : m_flashes) {
        f.age += real;
        if (f.owner && !f.owner->isPoolUse(f.use)) {
            f.age = f.seconds; // dropped below
            continue;
        }
        if (f.age >= f.seconds) {
            endFlash(f);
            continue;
        }
        // Full white for the first third, then back to the picture.
        const float k = std::clamp(1.5f * (1 - f.age / f.seconds), 0.f, 1.f);
        f.node->setColor({uint8_t(f.lift.r * k), uint8_t(f.lift.g * k), uint8_t(f.lift.b * k)});
    }
    std::erase_if(m_flashes, [](const Flash& f) { return f.age >= f.seconds; });
}

void BattleFx::enemyHit(Enemy* enemy, float damage) {
    if (!m_attached || !enemy) return;
    flash(enemy->getCarSprite(), enemy, enemy->getPoolUse(), 0.06f, {255, 255, 255});
    if (enemy->getBoomScale() < kBigBoom || enemy->getMaxHp() <= 0) return;
    // A big vehicle rocks back up the road by a few points, more for a heavier blow, and springs
    // back.
    const float push = std::clamp(2.f + damage / enemy->getMaxHp() * 60.f, 2.f, 7.f);
    for (Knock& k : m_knocks)
        if (k.enemy == enemy && k.use == enemy->getPoolUse()) {
            k.offset = std::max(k.offset, push);
            return;
        }
    m_knocks.push_back({enemy, enemy->getPoolUse(), push, 0});
    enemy->setDrawOffset(Vec2(0, push));
}

void BattleFx::stepKnocks(float real) {
    for (Knock& k : m_knocks) {
        if (!k.enemy->isPoolUse(k.use)) {
            k.speed = k.offset = 0;
            continue;
        }
        // A stiff spring that settles in about a tenth of a second.
        k.speed += (-900.f * k.offset - 45.f * k.speed) * real;
        k.offset += k.speed * real;
        if (std::fabs(k.offset) < 0.05f && std::fabs(k.speed) < 1.f) k.offset = k.speed = 0;
        k.enemy->setDrawOffset(Vec2(0, k.offset));
    }
    std::erase_if(m_knocks, [](const Knock& k) { return k.offset == 0 && k.speed == 0; });
}

// A boss fills much of the screen: its flash is a glint, not a white-out that hides its parts.
void BattleFx::bodyHit(Node* body) { flash(body, nullptr, 0, 0.06f, {120, 120, 120}); }

void BattleFx::bulletStrike(const Vec2& at, float damage, bool armour) {
    if (!m_attached) return;
    const int n = std::clamp(int(2 + damage / 30.f), 2, 10) + (armour ? 2 : 0);
    const float size = std::clamp(0.55f + damage / 150.f, 0.55f, 1.6f);
    if (armour) {
        sparks(m_air, at, n, 520.f, size, {235, 245, 255}, {110, 170, 255}, 0.7f);
        GameSound::getInstance()->playEffect(kHitArmour);
    } else {
        sparks(m_air, at, n, 420.f, size, {255, 240, 170}, {255, 130, 40}, 0.7f);
    }
    FxBatch::Piece p;
    p.look = m_looks.glow;
    p.pos = at;
    p.scale0 = 0.7f * size;
    p.scale1 = 1.4f * size;
    p.color0 = p.color1 = armour ? Color3B{200, 225, 255} : Color3B{255, 230, 160};
    p.alpha1 = 0;
    p.life = 0.08f;
    p.steady = true;
    m_air->spawn(p);
}

void BattleFx::carHit(int damage, float maxHp, const Vec2& worldAt) {
    if (!m_attached || damage <= 0) return;
    RoleCar* car = m_battle->getRole();
    if (car) flash(car->getBodySprite(), nullptr, 0, 0.12f, {255, 150, 130});
    const float share = maxHp > 0 ? float(damage) / maxHp : 0.1f;
    shake(std::clamp(0.14f + share * 2.5f, 0.14f, 0.6f));
    const Vec2 at = m_battle->getTopLayer()->convertToNodeSpace(worldAt);
    sparks(m_air, at, std::clamp(int(4 + share * 40), 4, 12), 480.f, 1.0f, {255, 235, 190}, {255, 90, 40}, 0.f);
    GameSound::getInstance()->playEffect(kHitCar);
}

// ---- blasts ----

void BattleFx::sparks(FxBatch* layer, const Vec2& at, int count, float speed, float size, Color3B hot, Color3B cool,
                      float upward) {
    for (int i = 0; i < count; ++i) {
        FxBatch::Piece p;
        p.look = m_looks.spark;
        p.pos = at;
        // `upward` narrows the spray towards the top of the screen (bullets strike from below).
        const float spread = 180.f * (1.f - upward) + 60.f;
        p.vel = direction(90.f + rnd(-spread, spread)) * (speed * rnd(0.6f, 1.3f) * std::sqrt(size));
        p.drag = 4.f;
        p.alignToVelocity = true;
        p.scale0 = 0.7f * size;
        p.scale1 = 0.35f * size;
        p.scaleY = rnd(0.8f, 1.3f);
        p.color0 = hot;
        p.color1 = cool;
        p.alpha1 = 0;
        p.life = rnd(0.16f, 0.32f);
        layer->spawn(p);
    }
}

void BattleFx::smoke(FxBatch* layer, const Vec2& at, int count, float size, float seconds, bool scrolls) {
    for (int i = 0; i < count; ++i) {
        FxBatch::Piece p;
        p.look = m_looks.smoke0 + rndi(0, 2);
        p.pos = at + direction(rnd(0, 360)) * (rnd(0, 22) * size);
        p.vel = direction(rnd(0, 360)) * (rnd(15, 45) * size) + Vec2(0, 18);
        p.drag = 1.2f;
        p.rotation = rnd(0, 360);
        p.spin = rnd(-40, 40);
        p.scale0 = 0.45f * size;
        p.scale1 = rnd(0.95f, 1.2f) * size;
        p.color0 = grey(uint8_t(rndi(70, 92)));
        p.color1 = grey(40);
        p.alpha0 = 0.85f;
        p.alpha1 = 0;
        p.fadeIn = 0.1f;
        p.life = seconds * rnd(0.75f, 1.15f);
        p.delay = rnd(0.03f, 0.12f);
        p.scrolls = scrolls;
        layer->spawn(p);
    }
}

void BattleFx::debris(FxBatch* layer, const Vec2& at, int count, float size, bool scrolls) {
    for (int i = 0; i < count; ++i) {
        FxBatch::Piece p;
        p.look = m_looks.debris0 + rndi(0, 5);
        p.pos = at + direction(rnd(0, 360)) * (rnd(0, 14) * size);
        p.vel = direction(rnd(0, 360)) * (rnd(260, 540) * std::sqrt(size));
        p.drag = 2.4f;
        p.rotation = rnd(0, 360);
        p.spin = rnd(-720, 720);
        p.scale0 = p.scale1 = rnd(0.8f, 1.25f) * (0.8f + 0.2f * size);
        // Solid for most of its flight, then gone.
        p.alpha0 = 1.8f;
        p.alpha1 = 0;
        p.life = rnd(0.55f, 0.95f);
        p.scrolls = scrolls;
        layer->spawn(p);
    }
}

void BattleFx::scorch(const Vec2& at, float size) {
    FxBatch::Piece p;
    p.look = m_looks.scorch0 + rndi(0, 1);
    p.pos = at;
    p.rotation = rnd(0, 360);
    p.scale0 = p.scale1 = rnd(0.5f, 0.65f) * size;
    p.alpha0 = 1.3f;
    p.alpha1 = 0;
    p.fadeIn = 0.2f;
    p.life = 1.3f;
    p.delay = 0.06f;
    p.scrolls = true;
    m_ground->spawn(p);
}

void BattleFx::ring(FxBatch* layer, const Vec2& at, float size, Color3B c, float seconds, float delay) {
    FxBatch::Piece p;
    p.look = m_looks.ring;
    p.pos = at;
    p.scale0 = 0.25f * size;
    p.scale1 = 1.7f * size;
    p.color0 = p.color1 = c;
    p.alpha0 = 0.9f;
    p.alpha1 = 0;
    p.life = seconds;
    p.delay = delay;
    p.steady = true;
    layer->spawn(p);
}

void BattleFx::explosion(const Vec2& at, float size, bool onRoad) {
    if (!m_attached) return;
    FxBatch* air = m_air;
    // Smoke is what fills the most pixels: on a screen already full of blasts, less of it (the
    // frame cost of a software rasteriser grows with every blended pixel).
    const int busy = air->count();
    const int puffs = busy > 500 ? 0 : (busy > 250 ? 1 : 1 + int(1.5f * size));
    // Drawn in spawn order: smoke under the fire, debris and sparks over it, the flash on top.
    smoke(air, at, puffs, size, 0.9f * std::sqrt(size), onRoad);
    for (int i = 0, n = 1 + int(1.5f * size); i < n; ++i) {
        FxBatch::Piece p;
        p.look = m_looks.fireball0 + rndi(0, 1);
        p.pos = at + direction(rnd(0, 360)) * (rnd(0, 20) * size);
        p.vel = direction(rnd(0, 360)) * (rnd(40, 110) * size);
        p.drag = 3.f;
        p.rotation = rnd(0, 360);
        p.spin = rnd(-90, 90);
        p.scale0 = 0.35f * size;
        p.scale1 = rnd(0.8f, 1.0f) * size;
        p.alpha1 = 0;
        p.life = rnd(0.3f, 0.45f);
        p.delay = i == 0 ? 0 : rnd(0, 0.06f);
        p.scrolls = onRoad;
        air->spawn(p);
    }
    debris(air, at, 4 + int(3 * size), size, true);
    sparks(air, at, 6 + int(3 * size), 700.f, size, {255, 245, 200}, {255, 120, 30}, 0.f);
    FxBatch::Piece f;
    f.look = m_looks.flash;
    f.pos = at;
    f.scale0 = 1.1f * size;
    f.scale1 = 1.6f * size;
    f.color0 = f.color1 = {255, 240, 210};
    f.alpha1 = 0;
    f.life = 0.1f;
    f.steady = true;
    air->spawn(f);
    scorch(at, size);
    if (size >= kHugeBoom) {
        // A ring is a square of mostly empty pixels: kept to the biggest blasts, and small.
        if (size >= 1.5f) ring(air, at, 0.7f * size, {255, 220, 160}, 0.25f);
        shake(std::clamp(0.3f + 0.25f * (size - kHugeBoom), 0.3f, 1.f));
        GameSound::getInstance()->playEffect(kBigBoomSound);
        GameSound::getInstance()->duckMusic(0.45f, 0.25f, 0.8f);
    }
}

void BattleFx::enemyKilled(Enemy* enemy) {
    if (!m_attached || !enemy) return;
    for (Flash& f : m_flashes)
        if (f.node.get() == enemy->getCarSprite()) {
            endFlash(f);
            f.age = f.seconds;
        }
    std::erase_if(m_flashes, [](const Flash& f) { return f.age >= f.seconds; });
    enemy->setDrawOffset(Vec2());
    // The table's blast scale already grows with the vehicle (1 for a car, 1.6 for a bus).
    explosion(enemy->getPosition(), std::max(0.8f, enemy->getBoomScale()));
    if (enemy->getEnemySkinId() == Enemy::kTankerSkin) {
        // The tanker's blast reaches far: a jolt to go with it.
        shake(0.8f);
    }
}

void BattleFx::bossPartBroken(const Vec2& at) {
    if (!m_attached) return;
    explosion(at, 1.5f, false);
    shake(0.55f);
}

void BattleFx::bossKilled(const Vec2& at, float size) {
    if (!m_attached) return;
    // A chain of blasts over the hull, then the big one as it goes.
    explosion(at, size * 0.8f, false);
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = at + Vec2(rnd(-90, 90), rnd(-60, 60)) * (size / 3.f);
        ring(m_air, p, size * 0.6f, {255, 210, 150}, 0.3f, 0.12f * float(i + 1));
        FxBatch::Piece f;
        f.look = m_looks.flash;
        f.pos = p;
        f.scale0 = 1.2f * size;
        f.scale1 = 1.8f * size;
        f.color0 = f.color1 = {255, 235, 200};
        f.alpha1 = 0;
        f.life = 0.14f;
        f.delay = 0.12f * float(i + 1);
        f.steady = true;
        m_air->spawn(f);
    }
    debris(m_air, at, 16, size, true);
    shake(1.f);
    GameSound::getInstance()->duckMusic(0.6f, 0.6f, 1.2f);
}

void BattleFx::shake(float strength) {
    if (!m_attached || !UserDataManager::getInstance()->isScreenShakeOn()) return;
    m_trauma = std::max(m_trauma, std::clamp(strength, 0.f, 1.f));
}

void BattleFx::stepShake(float real) {
    if (m_trauma <= 0) return;
    m_trauma = std::max(0.f, m_trauma - real * 1.8f);
    m_shakeTime += real;
    // Two out-of-step waves with a little jitter: a jolt, not a vibration.
    const float a = kMaxShake * m_trauma * m_trauma;
    const Vec2 o(a * (std::sin(m_shakeTime * 71.f) * 0.7f + rnd(-0.3f, 0.3f)),
                 a * (std::sin(m_shakeTime * 53.f + 1.3f) * 0.7f + rnd(-0.3f, 0.3f)));
    m_battle->setDrawOffset(m_trauma > 0 ? o : Vec2());
}

// ---- rewards ----

void BattleFx::coinCollected(int itemId, const Vec2& objectPos, int amount) {
    if (!m_attached || !m_menu || amount <= 0) return;
    Sprite* free = nullptr;
    for (Sprite* s : m_coinSprites)
        if (!s->isVisible()) {
            free = s;
            break;
        }
    if (!free) return; // a flood of coins: the rest go straight into the counter
    const int k = std::clamp(itemId - ItemId::kSmallCoin, 0, 2);
    if (m_coinFrames[size_t(k)]) free->setSpriteFrame(m_coinFrames[size_t(k)].get());
    free->setVisible(true);
    free->setScale(0.9f);
    Coin c;
    c.sprite = free;
    c.from = m_menu->convertToNodeSpace(m_battle->getObjectWorldPos(objectPos));
    c.to = m_menu->getCoinTarget();
    // Out to one side first, then into the counter.
    const Vec2 mid = (c.from + c.to) * 0.5f;
    c.via = mid + Vec2(rnd(-160, 160), rnd(-60, 120));
    c.age = 0;
    c.seconds = rnd(0.42f, 0.58f);
    c.amount = amount;
    free->setPosition(c.from);
    m_coins.push_back(c);
    m_moneyInFlight += amount;
    m_menu->setMoneyInFlight(m_moneyInFlight);
}

int BattleFx::getCoinFlightCount() const { return int(m_coins.size()); }

void BattleFx::landCoin(Coin& c) {
    c.sprite->setVisible(false);
    m_moneyInFlight = std::max(0, m_moneyInFlight - c.amount);
    m_menu->setMoneyInFlight(m_moneyInFlight);
    m_counterPop = 1;
    GameSound::getInstance()->playEffect(kCoinTick);
    FxBatch::Piece p;
    p.look = 0;
    p.pos = c.to;
    p.scale0 = 0.6f;
    p.scale1 = 1.6f;
    p.color0 = p.color1 = {255, 220, 120};
    p.alpha1 = 0;
    p.life = 0.18f;
    m_hud->spawn(p);
}

void BattleFx::stepCoins(float real) {
    if (!m_menu) return;
    for (Coin& c : m_coins) {
        c.age += real;
        const float t = std::min(1.f, c.age / c.seconds);
        const float e = t * t; // gathers speed into the counter
        const Vec2 p = c.from * ((1 - e) * (1 - e)) + c.via * (2 * e * (1 - e)) + c.to * (e * e);
        c.sprite->setPosition(p);
        c.sprite->setScale(0.9f - 0.35f * e);
        if (t >= 1) landCoin(c);
    }
    std::erase_if(m_coins, [](const Coin& c) { return c.age >= c.seconds; });
    if (m_counterPop > 0) {
        m_counterPop = std::max(0.f, m_counterPop - real * 6.f);
        const float pop = 1 + 0.35f * std::sin(m_counterPop * 3.14159f * 0.5f);
        if (Node* t = m_menu->getMoneyText()) t->setDrawScale(pop);
        if (Node* icon = m_menu->getCoinIcon()) icon->setDrawScale(pop);
    }
}

// ---- the car's fate ----

void BattleFx::carDied() {
    if (!m_attached) return;
    m_guardTime = 0;
    if (m_halo) m_halo->setVisible(false);
    RoleCar* car = m_battle->getRole();
    if (!car) return;
    Sprite* body = car->getBodySprite();
    const Size bs = body->getContentSize();
    m_wreckAt = m_battle->convertToNodeSpace(body->convertToWorldSpace(Vec2(bs.width / 2, bs.height / 2)));
    m_deathTime = 0;
    m_fireTimer = 0;
    // What is left of the car, charred, stays under the flames until a revive or the end.
    FxBatch::Piece w;
    w.look = m_looks.wreck;
    w.pos = m_wreckAt;
    w.rotation = body->getRotation();
    w.color0 = w.color1 = {78, 66, 60};
    w.life = 1000.f;
    w.group = kDeathGroup;
    m_overlay->spawn(w);
    // The hit that did it: a white burst, sparks and parts flying, the screen jolted.
    sparks(m_overlay, m_wreckAt, 22, 760.f, 1.3f, {255, 250, 220}, {255, 110, 30}, 0.f);
    debris(m_overlay, m_wreckAt, 10, 1.3f, false);
    FxBatch::Piece f;
    f.look = m_looks.flash;
    f.pos = m_wreckAt;
    f.scale0 = 1.6f;
    f.scale1 = 2.6f;
    f.alpha1 = 0;
    f.life = 0.16f;
    f.steady = true;
    m_overlay->spawn(f);
    shake(0.75f);
    GameSound::getInstance()->duckMusic(0.7f, 1.5f, 1.0f);
}

void BattleFx::stepDeath(float dt) {
    if (m_deathTime < 0) return;
    const float before = m_deathTime;
    m_deathTime += dt;
    // The last, big blast just before the revive offer opens (a third of a second in).
    if (before < 0.22f && m_deathTime >= 0.22f) {
        smoke(m_overlay, m_wreckAt, 7, 2.f, 1.8f, false);
        for (int i = 0; i < 5; ++i) {
            FxBatch::Piece p;
            p.look = m_looks.fireball0 + rndi(0, 1);
            p.pos = m_wreckAt + direction(rnd(0, 360)) * rnd(0, 40);
            p.vel = direction(rnd(0, 360)) * rnd(60, 160);
            p.drag = 2.5f;
            p.rotation = rnd(0, 360);
            p.scale0 = 0.6f;
            p.scale1 = rnd(1.8f, 2.3f);
            p.alpha1 = 0;
            p.life = rnd(0.45f, 0.65f);
            p.delay = rnd(0, 0.05f);
            m_overlay->spawn(p);
        }
        debris(m_overlay, m_wreckAt, 12, 2.f, false);
        ring(m_overlay, m_wreckAt, 2.4f, {255, 210, 150}, 0.45f);
        FxBatch::Piece f;
        f.look = m_looks.flash;
        f.pos = m_wreckAt;
        f.scale0 = 2.4f;
        f.scale1 = 3.6f;
        f.color0 = f.color1 = {255, 230, 190};
        f.alpha1 = 0;
        f.life = 0.2f;
        f.steady = true;
        m_overlay->spawn(f);
        shake(1.f);
        GameSound::getInstance()->playEffect(kBigBoomSound);
        // The road already stands still; now the fire and smoke slow too: the moment stretches.
        m_overlay->setTimeScale(0.4f);
        m_air->setTimeScale(0.4f);
    }
    // The slow moment ends; the wreck burns on.
    if (before < 1.6f && m_deathTime >= 1.6f) {
        m_overlay->setTimeScale(1);
        m_air->setTimeScale(1);
    }
    m_fireTimer -= realFrame() * m_overlay->getTimeScale();
    if (m_fireTimer > 0) return;
    m_fireTimer = 0.07f;
    FxBatch::Piece fire;
    fire.look = m_looks.fire;
    fire.pos = m_wreckAt + Vec2(rnd(-30, 30), rnd(-50, 40));
    fire.scale0 = rnd(0.6f, 0.8f);
    fire.scale1 = rnd(0.9f, 1.1f);
    fire.alpha0 = 1;
    fire.alpha1 = 0.4f;
    fire.life = 8.f / 24.f;
    fire.group = kDeathGroup;
    m_overlay->spawn(fire);
    if (rndi(0, 2) == 0) {
        FxBatch::Piece s;
        s.look = m_looks.smoke0 + rndi(0, 2);
        s.pos = m_wreckAt + Vec2(rnd(-25, 25), rnd(0, 40));
        s.vel = Vec2(rnd(-15, 15), rnd(50, 80));
        s.rotation = rnd(0, 360);
        s.spin = rnd(-30, 30);
        s.scale0 = 0.5f;
        s.scale1 = 1.3f;
        s.color0 = grey(60);
        s.color1 = grey(35);
        s.alpha0 = 0.7f;
        s.alpha1 = 0;
        s.fadeIn = 0.15f;
        s.life = 1.4f;
        s.group = kDeathGroup;
        m_overlay->spawn(s);
    }
}

void BattleFx::offerOpened(Node* offer) {
    if (!m_attached || !offer) return;
    m_offer = offer;
    m_offerAge = 0;
    stepOffer(0);
}

void BattleFx::stepOffer(float real) {
    if (!m_offer) return;
    m_offerAge += real;
    constexpr float kSeconds = 0.32f;
    const float t = std::min(1.f, m_offerAge / kSeconds);
    // Back out: past full size and settling, from two thirds of it.
    const float c = 1.70158f, u = t - 1;
    const float s = 0.65f + 0.35f * (1 + (c + 1) * u * u * u + c * u * u);
    const Vec2 centre(360, 640);
    for (Node* child : m_offer->getChildren()) {
        if (dynamic_cast<LayerColor*>(child)) continue; // the dimming stays put
        child->setDrawScale(t >= 1 ? 1.f : s);
        child->setDrawOffset(t >= 1 ? Vec2() : (centre - child->getPosition()) * (1 - s));
    }
    if (t >= 1 || !m_offer->getParent()) m_offer.reset();
}

void BattleFx::stepGuard(float real) {
    if (m_guardTime <= 0) return;
    RoleCar* car = m_battle->getRole();
    const float before = m_guardTime;
    m_guardTime -= real;
    if (!car || car->isDie()) {
        m_guardTime = 0;
        return;
    }
    // While nothing can hurt it, the car shimmers: a soft pulse of light every 0.3 s.
    if (before < RoleCar::kGodTime - 0.6f && int(before / 0.3f) != int(std::max(0.f, m_guardTime) / 0.3f))
        flash(car->getBodySprite(), nullptr, 0, 0.2f, {110, 190, 220});
}

void BattleFx::carRevived() {
    if (!m_attached) return;
    m_deathTime = -1;
    m_overlay->clearGroup(kDeathGroup);
    m_overlay->setTimeScale(1);
    m_air->setTimeScale(1);
    RoleCar* car = m_battle->getRole();
    if (!car) return;
    Sprite* body = car->getBodySprite();
    const Size bs = body->getContentSize();
    const Vec2 at = m_battle->convertToNodeSpace(body->convertToWorldSpace(Vec2(bs.width / 2, bs.height / 2)));
    // Light gathers into a white car that cools to its colours, with rings going out.
    flash(body, nullptr, 0, 0.7f, {255, 255, 255});
    ring(m_overlay, at, 1.2f, {120, 220, 255}, 0.5f);
    ring(m_overlay, at, 2.0f, {190, 240, 255}, 0.6f, 0.15f);
    FxBatch::Piece f;
    f.look = m_looks.flash;
    f.pos = at;
    f.scale0 = 0.6f;
    f.scale1 = 1.5f;
    f.color0 = f.color1 = {120, 210, 255};
    f.alpha0 = 0.8f;
    f.alpha1 = 0;
    f.life = 0.35f;
    f.steady = true;
    m_overlay->spawn(f);
    m_guardTime = RoleCar::kGodTime;
    if (m_halo) m_halo->setVisible(true);
    for (int i = 0; i < 18; ++i) {
        FxBatch::Piece p;
        p.look = m_looks.glow;
        p.pos = at + Vec2(rnd(-60, 60), rnd(-90, 40));
        p.vel = Vec2(rnd(-20, 20), rnd(160, 320));
        p.drag = 1.5f;
        p.scale0 = rnd(0.25f, 0.45f);
        p.scale1 = 0.1f;
        p.color0 = {210, 250, 255};
        p.color1 = {90, 190, 255};
        p.alpha1 = 0;
        p.life = rnd(0.5f, 0.9f);
        p.delay = rnd(0, 0.25f);
        p.steady = true;
        m_overlay->spawn(p);
    }
    GameSound::getInstance()->playEffect(kRevive);
    GameSound::getInstance()->endDuck();
}
