/*
 * Gives senders and listeners one set of string constants, so a mistyped name fails to compile
 * instead of silently matching nothing. Each value repeats its identifier.
 */
#pragma once
// Every notification name the screens use to talk to one another.
namespace note {
// `inline` lets many source files include this header and still share one definition of each
// constant. `constexpr` fixes the pointer as well as the text it points to.
inline constexpr const char* loadingOver = "loadingOver";
inline constexpr const char* popLayer = "popLayer";
inline constexpr const char* clickBackBtn = "clickBackBtn";
inline constexpr const char* stopGame = "stopGame";
inline constexpr const char* startGame = "startGame";
inline constexpr const char* chooseGameHard = "chooseGameHard";
inline constexpr const char* showOpenLevelOver = "showOpenLevelOver";
inline constexpr const char* updateMoney = "updateMoney";
inline constexpr const char* updateDiamond = "updateDiamond";
inline constexpr const char* showAchieveTip = "showAchieveTip";
inline constexpr const char* showUpTecTip = "showUpTecTip";
inline constexpr const char* showEquDes = "showEquDes";
inline constexpr const char* unlockEqu = "unlockEqu";
inline constexpr const char* unlockSideWeapon = "unlockSideWeapon";
inline constexpr const char* upCarMainWeapon = "upCarMainWeapon";
inline constexpr const char* upCarSideWeapon = "upCarSideWeapon";
inline constexpr const char* guideUpEqument = "guideUpEqument";
} // namespace note
