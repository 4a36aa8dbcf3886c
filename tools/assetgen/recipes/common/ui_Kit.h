#pragma once
// The menu look: glossy outlined buttons and panels, coins, diamonds, stars, locks and titles,
// drawn in the same ink outline and saturated fills as the battle art.
#include "common/Style.h"
#include <functional>
#include <string>

namespace ui {

using ag::Canvas;
using ag::Color;
using ag::Paint;

inline const Color kInk = ag::colors::ink;
inline constexpr uint32_t kGold = 0xffd23a, kGoldDeep = 0xf08a10;
inline constexpr uint32_t kGreen = 0x6ae86a, kGreenDeep = 0x1f9a3a;
inline constexpr uint32_t kBlue = 0x6fd1ff, kBlueDeep = 0x2a6fd4;
inline constexpr uint32_t kRed = 0xff7a6a, kRedDeep = 0xc8202a;
inline constexpr uint32_t kPurple = 0xc98cff, kPurpleDeep = 0x6a34c8;
inline constexpr uint32_t kGrey = 0xb8bcc8, kGreyDeep = 0x5c6070;
inline constexpr uint32_t kPanel = 0x3a4a78, kPanelDeep = 0x1a2040;

/// A glossy rounded button of w x h (canvas has a margin for the shadow), with an optional label.
Canvas button(int w, int h, uint32_t top, uint32_t bottom, const std::string& label = "", double labelSize = 0,
              double radius = -1);
/// A round button of diameter d with a drawn symbol inside (drawn centred on (cx, cy) of the canvas).
Canvas roundButton(int d, uint32_t top, uint32_t bottom, const std::function<void(Canvas&, double cx, double cy, double r)>& symbol);
/// A framed panel: outlined rounded box with an inner lighter border.
Canvas panel(int w, int h, uint32_t top = kPanel, uint32_t bottom = kPanelDeep, double radius = 26);
/// A bold title word with a gradient fill and thick outline, fitted into w x h.
Canvas title(const std::string& text, int w, int h, double size, uint32_t top = 0xfff4b0, uint32_t bottom = kGoldDeep);
/// Plain outlined label (for pictures that carry words).
void label(Canvas& c, const std::string& text, double cx, double cy, double size, uint32_t top = 0xffffff,
           uint32_t bottom = 0xd8e4ff, double outline = 3);

void drawCoin(Canvas& c, double cx, double cy, double r);
void drawDiamond(Canvas& c, double cx, double cy, double r);
void drawStar(Canvas& c, double cx, double cy, double r, bool lit);
void drawLock(Canvas& c, double cx, double cy, double s);
void drawLuckyCoin(Canvas& c, double cx, double cy, double r);
void drawCup(Canvas& c, double cx, double cy, double s, uint32_t metal);
void drawGear(Canvas& c, double cx, double cy, double r, uint32_t colour);
/// A chevron arrow pointing right (mirror it in the layout for left).
void drawArrow(Canvas& c, double cx, double cy, double s, uint32_t top, uint32_t bottom);

Canvas coin(int size);
Canvas diamond(int size);

/// Vertical gradient fill of the whole canvas.
void fillVertical(Canvas& c, uint32_t top, uint32_t bottom);
/// Soft round spots and sparkles over a background (deterministic by seed).
void sprinkle(Canvas& c, uint32_t seed, int count, double rMin, double rMax, const Color& colour);

} // namespace ui
