#pragma once
// The ids the game's code tests by number, named beside the tables that define them. The tables
// stay keyed by plain ints (a row id is data); these names are for the places where code picks
// a behaviour by id.
namespace ItemId {
// Rows of data/item.csv: what a pickup is.
inline constexpr int kSmallCoin = 3001;
inline constexpr int kCoin = 3002;
inline constexpr int kGoldCoin = 3003;
inline constexpr int kDiamond = 3004;
inline constexpr int kMagnet = 3005;
inline constexpr int kBulletUp = 3006;
inline constexpr int kRepair = 3007;
inline constexpr int kShield = 3008;
inline constexpr int kTank = 3009;
inline constexpr int kWingman = 3010;
inline constexpr int kSprint = 3011;
inline constexpr int kLuckyCoin = 3012;
inline constexpr int kFirst = kSmallCoin;
inline constexpr int kLast = kLuckyCoin;

/// Coins: their value times the car's coin multiplier is paid.
constexpr bool isCoin(int id) { return id >= kSmallCoin && id <= kGoldCoin; }
/// Coins and the diamond burst out and fall; everything after them drifts.
constexpr bool isMoney(int id) { return id <= kDiamond; }
} // namespace ItemId

namespace WingmanId {
// The wingman kinds are the ids of their technologies in data/technology.csv.
inline constexpr int kMissile = 2001;
inline constexpr int kLaser = 2004;
inline constexpr int kChainsaw = 2013;
} // namespace WingmanId

namespace EnemyId {
// Rows of data/enemy.csv whose id picks a behaviour.
inline constexpr int kFirstTwinGun = 3001, kLastTwinGun = 3010;
inline constexpr int kFirstTurret = 3011, kLastTurret = 3020;
inline constexpr int kPoliceCar = 2010;

constexpr bool isTwinGun(int id) { return id >= kFirstTwinGun && id <= kLastTwinGun; }
constexpr bool isTurret(int id) { return id >= kFirstTurret && id <= kLastTurret; }
} // namespace EnemyId

namespace EnemySkin {
// Picture numbers (column 2 of data/enemy.csv) that carry a behaviour of their own.
inline constexpr int kMoneyCar = 302;
inline constexpr int kMissile = 303;
inline constexpr int kLitVan = 304;
inline constexpr int kLitTruck = 305;
inline constexpr int kTanker = 306;
inline constexpr int kLitBus = 307;
inline constexpr int kHeavyTurret = 309;

/// Skins 304 to 307 carry a looping light skeleton.
constexpr bool hasLight(int skin) { return skin >= kLitVan && skin <= kLitBus; }
/// Skins 303 to 307 carry one extra child: the missile's flame or the light skeleton.
constexpr bool hasSkinChild(int skin) { return skin >= kMissile && skin <= kLitBus; }
} // namespace EnemySkin
