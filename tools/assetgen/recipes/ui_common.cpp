// "ui_common.plist": the shared menu pieces (buttons, currency icons, header, dialogs) and the
// level map / level menu pictures "choose_level_layer/..." (level nodes by state, boss badges,
// difficulty pictures, the menu's screen buttons, titles, achievement names, tutorial marks).
// Also "choose_level_layer.png", the level menu's top bar, which joins the sheet as a frame on the
// menus' shared page (assets/art/pages.txt).
#include "common/Style.h"
#include "common/ui_Kit.h"
#include "core/Recipe.h"
#include <cmath>
#include <fstream>
#include <sstream>

using namespace ag;
using namespace ui;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A level medallion: 166 x 170 (250 x 250 for the final level), the disc centred at
// (w/2, h*0.41) where the map writes the number; stars or a ribbon under it.
Canvas levelNode(bool final, uint32_t top, uint32_t bottom, int stars, bool locked, bool current) {
    // The normal disc has radius 56 around (83, 69.7). The final one has radius 86 around (125,
    // 114.5), because the extra 12 moves it down towards the middle and gives the spikes above it
    // more room.
    const int w = final ? 250 : 166, h = final ? 250 : 170;
    Canvas c(w, h);
    const double cx = w / 2.0, cy = h * 0.41 + (final ? 12 : 0), r = final ? 86 : 56;
    // Painted before the disc, which covers its middle, so only the halo around the rim shows.
    if (current) c.glow([&](Canvas& k) { k.circle(cx, cy, r + 4); }, 12, Color::hex(0xfff4a0, 0.9), true);
    c.circle(cx + 3, cy + 8, r);
    c.fill(Color{0, 0, 0, 0.35});
    // A darker disc 6 lower than the face shows as a rim below it and gives the medallion its
    // thickness.
    c.circle(cx, cy + 6, r);
    c.fillOutlined(Color::hex(bottom).darker(0.4), kInk, 5);
    c.bevelFill([&](Canvas& k) { k.circle(cx, cy, r); }, Paint::radial(cx - r * 0.3, cy - r * 0.4, r * 1.6, {{0, Color::hex(top).lighter(0.3)}, {0.6, Color::hex(top)}, {1, Color::hex(bottom)}}),
                kInk, 5, 0.3);
    c.circle(cx, cy, r - 11);
    c.stroke(Color::hex(top).lighter(0.5).withAlpha(locked ? 0.4 : 0.8), 4);
    if (final) { // a crown of spikes marks the last level
        for (int i = 0; i < 5; ++i) {
            // -kPi / 2 is straight up, as y points down. The five spikes stand 0.42 radians apart,
            // from -0.84 to +0.84 around the top. Each has its base on the disc's edge and its tip
            // 30 beyond it.
            const double a = -kPi / 2 + (i - 2) * 0.42;
            c.polygon({{cx + std::cos(a - 0.12) * r, cy + std::sin(a - 0.12) * r}, {cx + std::cos(a) * (r + 30), cy + std::sin(a) * (r + 30)},
                       {cx + std::cos(a + 0.12) * r, cy + std::sin(a + 0.12) * r}});
            c.fillOutlined(Color::hex(locked ? kGrey : kGold), kInk, 4);
        }
    }
    // Zero leaves the whole row out instead of drawing three empty stars. Any positive count draws
    // three, and those with an index below the count get the flag set. The middle star sits 6
    // higher than its neighbours.
    if (stars > 0) {
        const double sy = cy + r + (final ? 10 : 4), sr = final ? 22 : 17;
        for (int i = 0; i < 3; ++i) drawStar(c, cx + (i - 1) * sr * 2.1, sy - (i == 1 ? 6 : 0), sr, i < stars);
    }
    return c;
}

// Only the two gradient colours depend on lit; the shape is the same, so one badge can replace the
// other in place.
Canvas skull(bool lit) {
    Canvas c(96, 96);
    const uint32_t top = lit ? 0xff7a6a : 0x9aa0b0, bottom = lit ? 0xb81a2a : 0x4a4e60;
    c.dropShadow([](Canvas& k) { k.circle(48, 44, 34); }, 2, 4, 4, Color{0, 0, 0, 0.45});
    c.smoothPolygon({{48, 10}, {80, 28}, {82, 56}, {66, 70}, {64, 86}, {32, 86}, {30, 70}, {14, 56}, {16, 28}}, 0.4);
    c.fillOutlined(Paint::vertical(10, 86, Color::hex(top), Color::hex(bottom)), kInk, 4);
    for (double x : {34.0, 62.0}) { c.ellipse(x, 48, 10, 12); c.fill(kInk); }
    c.polygon({{48, 58}, {54, 68}, {42, 68}});
    c.fill(kInk);
    // Draws the gaps between the teeth at x = 38, 48 and 58. These values are exact in a double,
    // so the <= comparison does include the last one.
    for (double x = 38; x <= 58; x += 10) { c.rect(x - 1.5, 76, 3, 10); c.fill(kInk); }
    return c;
}

// The icon callback receives the canvas and the point (62, 52) to centre on. It runs after the
// button's face, which would cover it otherwise, and before the label, which stays on top where
// the two meet.
Canvas screenButton(const std::string& text, uint32_t top, uint32_t bottom, const std::function<void(Canvas&, double, double)>& icon) {
    Canvas c(124, 132);
    c.dropShadow([](Canvas& k) { k.roundRect(10, 8, 104, 104, 28); }, 0, 5, 5, Color{0, 0, 0, 0.45});
    // The dark block reaches down to y = 113 and the face only to 106, so a lip of 7 shows as the
    // button's thickness.
    c.roundRect(10, 13, 104, 100, 28);
    c.fillOutlined(Color::hex(bottom).darker(0.35), kInk, 4);
    c.bevelFill([](Canvas& k) { k.roundRect(10, 8, 104, 98, 28); }, Paint::vertical(8, 106, Color::hex(top), Color::hex(bottom)), kInk, 4, 0.4);
    icon(c, 62, 52);
    c.text(text, 62, 114, 22, Color::hex(0xffffff), kInk, 4);
    return c;
}

Canvas hardWord(const std::string& text, uint32_t top, uint32_t bottom) {
    Canvas c(170, 56);
    // The gradient is set in canvas coordinates, not relative to the text. A 34 high word centred
    // at y = 28 spans about 11 to 45, so moving or resizing the text means changing 12 and 44 as
    // well.
    c.text(text, 85, 28, 34, Paint::vertical(12, 44, Color::hex(top), Color::hex(bottom)), kInk, 4);
    return c;
}

Canvas achName(const std::string& text) {
    Canvas c(300, 50);
    // The canvas stays 300 wide whatever the text is, so a longer name or larger size has to be
    // checked against that width.
    c.text(text, 150, 25, 32, Paint::vertical(8, 42, Color::hex(0xfff4b0), Color::hex(kGoldDeep)), kInk, 4);
    return c;
}

Canvas topBar() {
    Canvas c(720, 150);
    c.rect(0, 0, 720, 120);
    c.fill(Paint::vertical(0, 120, Color::hex(0x2a3a6a), Color::hex(0x141c3a)));
    c.polygon({{0, 120}, {720, 120}, {720, 128}, {0, 128}});
    c.fill(kInk);
    c.rect(0, 110, 720, 6);
    c.fill(Color::hex(0x6a8af0, 0.7));
    // A scalloped lower edge.
    for (int x = 0; x < 720; x += 40) {
        // Each ellipse is 44 wide on a step of 40, so neighbours overlap by 4 and the edge has no
        // gaps. The fill matches the bar's bottom colour.
        c.ellipse(x + 20, 124, 22, 12);
        c.fillOutlined(Color::hex(0x141c3a), kInk, 3);
    }
    return c;
}

Canvas marker() {
    Canvas c(44, 44);
    c.circle(22, 22, 17);
    c.fillOutlined(Paint::vertical(5, 39, Color::hex(0xff8a6a), Color::hex(0xd01a1a)), kInk, 3.5);
    c.text("!", 22, 23, 26, Color::hex(0xffffff), kInk, 0);
    return c;
}


// Reward kinds of the wheel's twelve positions (3001 coins, 3004 diamonds), from the lottery
// table beside the data, so the wheel shows the prize kind the table pays.
std::vector<int> lotteryKinds() {
    std::string root = __FILE__;
    // Cuts the source file's own path back to the project folder, using the last match in case a
    // parent folder has the same name. This needs the compiler to be given a path that contains
    // the marker with forward slashes. If it is absent, the whole path is kept, the table isn't
    // found and the default kinds are used.
    root = root.substr(0, root.rfind("/tools/assetgen/"));
    std::ifstream in(root + "/assets/data/lottery.csv");
    std::vector<int> kinds;
    std::string line;
    // Without this the header would count as position 1 and push every prize one slot on.
    std::getline(in, line); // header
    while (std::getline(in, line) && kinds.size() < 12) {
        std::stringstream ss(line);
        std::string pos, kind;
        // The first column is read only to get past it. The slot comes from the order of the rows,
        // so the table must list its positions in order.
        std::getline(ss, pos, ',');
        std::getline(ss, kind, ',');
        // atoi gives 0 for text that is not a number, and lotteryPanel draws everything but 3004
        // as a coin.
        kinds.push_back(std::atoi(kind.c_str()));
    }
    // Fills up a short or missing table with coins. lotteryPanel indexes 0 to 11 without checking,
    // so the result must always hold twelve entries.
    kinds.resize(12, 3001);
    return kinds;
}

// The prize ring: twelve slots clockwise from the top, position 1 at the top.
Canvas lotteryPanel() {
    const int S = 600;
    const double c0 = S / 2.0;
    Canvas c(S, S);
    c.dropShadow([&](Canvas& k) { k.circle(c0, c0, 288); }, 0, 8, 10, Color{0, 0, 0, 0.5});
    c.circle(c0, c0, 288);
    c.fillOutlined(Paint::radial(c0, c0, 290, {{0, Color::hex(0x4a3a8a)}, {1, Color::hex(0x1a1040)}}), kInk, 6);
    const auto kinds = lotteryKinds();
    for (int p = 0; p < 12; ++p) {
        // -90 degrees is the top, and the further -15 centres the slot there. Slot 0 runs from
        // -105 to -75 degrees and slot 3 from -15 to 15, on the right, so the numbering goes
        // clockwise.
        const double a0 = (-90 - 15 + 30 * p) * kPi / 180, a1 = a0 + 30 * kPi / 180;
        cairo_t* cr = c.cr();
        // Starting a new path matters because cairo_arc draws a line from the current point, if
        // there is one, to the start of the arc.
        cairo_new_path(cr);
        cairo_arc(cr, c0, c0, 272, a0, a1);
        // The inner edge has to run backwards. cairo_arc would raise the end angle until it is
        // past the start and so go the long way round the wheel.
        cairo_arc_negative(cr, c0, c0, 120, a1, a0);
        cairo_close_path(cr);
        c.fillOutlined(Color::hex(p % 2 ? 0x6a4ad8 : 0x8a5af0), kInk, 4);
        const double am = (-90 + 30 * p) * kPi / 180;
        // The ring reaches from radius 120 to 272, so icons at 160 sit near the hub and leave the
        // outer part of the slot free. Slot 0 gets its icon at (300, 140).
        const double ix = c0 + std::cos(am) * 160, iy = c0 + std::sin(am) * 160;
        if (kinds[static_cast<size_t>(p)] == 3004) drawDiamond(c, ix, iy, 20);
        else drawCoin(c, ix, iy, 19);
    }
    for (int i = 0; i < 24; ++i) { // rim bulbs
        // 24 bulbs make steps of 15 degrees. Even ones fall on the middle of a slot and odd ones
        // on the border between two, so the two colours follow the slots. Radius 282 lies on the
        // rim, between the slots' edge at 272 and the disc's at 288.
        const double a = i * kPi / 12;
        c.circle(c0 + std::cos(a) * 282, c0 + std::sin(a) * 282, 6);
        c.fillOutlined(Color::hex(i % 2 ? 0xfff06a : 0xff8a4a), kInk, 2);
    }
    return c;
}

// The turning pointer: points up from the hub at rotation 0.
Canvas lotteryPointer() {
    Canvas c(240, 240);
    // The triangle's base at y = 100 lies under the hub, whose top is at 74, so the two look like
    // one piece. The hub's centre is also the centre of the canvas, so it stays in place when the
    // picture is turned about its middle.
    c.dropShadow([](Canvas& k) { k.polygon({{120, 6}, {150, 100}, {90, 100}}); }, 3, 5, 4, Color{0, 0, 0, 0.5});
    c.polygon({{120, 6}, {150, 100}, {90, 100}});
    c.fillOutlined(Paint::vertical(6, 100, Color::hex(0xfff4a0), Color::hex(kGoldDeep)), kInk, 5);
    c.circle(120, 120, 46);
    c.fillOutlined(Paint::radial(105, 105, 60, {{0, Color::hex(0xff8a6a)}, {1, Color::hex(kRedDeep)}}), kInk, 5);
    c.star(120, 120, 5, 24, 11);
    c.fill(Color::hex(0xffffff, 0.9));
    return c;
}

// The mark on the won slot; drawn pointing left (the screen turns it by 90 more than the pointer).
Canvas lotteryLight() {
    const int S = 600;
    Canvas c(S, S);
    // Size, centre and slot angle are the same as in lotteryPanel, so this picture laid over the
    // wheel covers one slot exactly. The two must be changed together.
    const double c0 = S / 2.0, a0 = (180 - 15) * kPi / 180, a1 = (180 + 15) * kPi / 180;
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_arc(cr, c0, c0, 276, a0, a1);
    cairo_arc_negative(cr, c0, c0, 116, a1, a0);
    cairo_close_path(cr);
    // The shape has to go on the canvas that glow hands in, so it uses that canvas's context and
    // not the outer cr. It is 2 smaller than the slot at both the inner and the outer edge.
    c.glow([&](Canvas& k) {
        cairo_t* kr = k.cr();
        cairo_new_path(kr);
        cairo_arc(kr, c0, c0, 270, a0, a1);
        cairo_arc_negative(kr, c0, c0, 122, a1, a0);
        cairo_close_path(kr);
    }, 10, Color::hex(0xfff06a, 0.3), true);
    // Clears the current path first, so that the slot's outline below does not join up with an
    // earlier one.
    cairo_new_path(cr);
    cairo_arc(cr, c0, c0, 272, a0, a1);
    cairo_arc_negative(cr, c0, c0, 120, a1, a0);
    cairo_close_path(cr);
    // The true keeps the path after filling, since the stroke that follows uses the same outline
    // again.
    c.fill(Color::hex(0xfff4a0, 0.16), true); // a light wash: the amount under it stays readable
    c.stroke(Color::hex(0xfff06a), 7);
    return c;
}

Canvas spinBlur() {
    Canvas c(240, 240);
    for (int i = 0; i < 12; ++i) {
        // Blades start every 30 degrees and are 0.35 radians wide, about 20 degrees, which leaves
        // gaps of about 10 degrees. They only meet at the centre, so the quarter opacity does not
        // add up anywhere else.
        const double a = i * kPi / 6;
        c.polygon({{120, 120}, {120 + std::cos(a) * 110, 120 + std::sin(a) * 110}, {120 + std::cos(a + 0.35) * 110, 120 + std::sin(a + 0.35) * 110}});
        c.fill(Color::hex(0xfff4a0, 0.25));
    }
    return c;
}

} // namespace

// Collects every frame in one atlas in memory and writes it at the end. The frame names are what
// other code looks pictures up by, so renaming one here breaks its users.
ASSETGEN_RECIPE(ui_common) {
    Atlas a("ui_common");
    // Plain buttons for screens that put their own icon or text on them.
    a.add("ui_common/btn_1.png", button(350, 113, kGreen, kGreenDeep));
    a.add("ui_common/btn_2.png", button(250, 90, kBlue, kBlueDeep));
    a.add("ui_common/btn_3.png", button(150, 56, kGold, kGoldDeep));
    // The locked equipment tile's button opens the diamond unlock.
    a.add("ui_common/btn_4.png", button(150, 56, kGrey, kGreyDeep, "UNLOCK", 26));
    a.add("ui_common/btn_5.png", button(284, 102, kPurple, kPurpleDeep));
    a.add("ui_common/ok_btn.png", button(200, 86, kGreen, kGreenDeep, "OK", 40));
    a.add("ui_common/shop_btn.png", button(200, 86, kGold, kGoldDeep, "SHOP", 38));
    a.add("ui_common/unlock_btn.png", button(260, 90, kPurple, kPurpleDeep));
    a.add("ui_common/diamond.png", diamond(56));
    a.add("ui_common/coin.png", coin(56));
    // drawLuckyCoin paints onto an existing canvas, while add wants a finished one, so a lambda
    // called on the spot makes the canvas and returns it.
    a.add("ui_common/lucky_coin.png", [] { Canvas c(56, 56); drawLuckyCoin(c, 28, 26, 22); return c; }());
    a.add("ui_common/back_btn.png", roundButton(84, kRed, kRedDeep, [](Canvas& c, double cx, double cy, double r) {
              // The points are fractions of the radius the button passes in, so the arrow scales
              // with the button size.
              c.polygon({{cx - r * 0.5, cy}, {cx + r * 0.1, cy - r * 0.5}, {cx + r * 0.1, cy - r * 0.18}, {cx + r * 0.5, cy - r * 0.18},
                         {cx + r * 0.5, cy + r * 0.18}, {cx + r * 0.1, cy + r * 0.18}, {cx + r * 0.1, cy + r * 0.5}});
              c.fillOutlined(Color::hex(0xffffff), kInk, 3);
          }));
    a.add("ui_common/setting_btn.png", roundButton(84, kBlue, kBlueDeep, [](Canvas& c, double cx, double cy, double r) { drawGear(c, cx, cy, r * 0.55, 0xe8ecf8); }));
    a.add("ui_common/close_btn.png", roundButton(70, kRed, kRedDeep, [](Canvas& c, double cx, double cy, double r) {
              // The sign mirrors one slanted bar about the horizontal centre line, which gives the
              // two strokes of the cross.
              for (int s : {-1, 1}) {
                  c.polygon({{cx - r * 0.45, cy + s * r * 0.3}, {cx - r * 0.3, cy + s * r * 0.45}, {cx + r * 0.45, cy - s * r * 0.3}, {cx + r * 0.3, cy - s * r * 0.45}});
                  c.fillOutlined(Color::hex(0xffffff), kInk, 2.5);
              }
          }));
    a.add("ui_common/add_btn.png", roundButton(48, kGreen, kGreenDeep, [](Canvas& c, double cx, double cy, double r) {
              c.rect(cx - r * 0.5, cy - r * 0.14, r, r * 0.28);
              c.fillOutlined(Color::hex(0xffffff), kInk, 2);
              c.rect(cx - r * 0.14, cy - r * 0.5, r * 0.28, r);
              c.fill(Color::hex(0xffffff));
          }));
    Canvas plate(210, 58);
    plate.roundRect(4, 4, 202, 50, 25);
    plate.fillOutlined(Color::hex(0x0e1222, 0.85), Color::hex(0x6a7ab8), 3);
    a.add("ui_common/money_frame.png", std::move(plate), false);
    a.add("ui_common/tip_frame.png", panel(560, 360));
    a.add("ui_common/des_panel.png", panel(600, 130, 0x2a3050, 0x141a30, 20));
    a.add("ui_common/header_bar.png", topBar());

    // Level nodes by state (the same frame serves normal and boss levels).
    a.add("choose_level_layer/s_pass.png", levelNode(false, kGold, kGoldDeep, 3, false, false));
    // Green, blue and red stand for difficulties 1 to 3, the same pairs as in hardTop and
    // hardBottom below. Change them together, or the map and the level menu will disagree.
    a.add("choose_level_layer/hard_1_nor_pass.png", levelNode(false, kGreen, kGreenDeep, 0, false, false));
    a.add("choose_level_layer/hard_2_nor_pass.png", levelNode(false, kBlue, kBlueDeep, 0, false, false));
    a.add("choose_level_layer/hard_3_nor_pass.png", levelNode(false, kRed, kRedDeep, 0, false, false));
    a.add("choose_level_layer/cur.png", levelNode(false, 0xfff4a0, 0xff9a1a, 0, false, true));
    a.add("choose_level_layer/unpass.png", levelNode(false, kGrey, kGreyDeep, 0, true, false));
    a.add("choose_level_layer/final_s_pass.png", levelNode(true, kGold, kGoldDeep, 3, false, false));
    a.add("choose_level_layer/final_nor_pass.png", levelNode(true, kPurple, kPurpleDeep, 0, false, false));
    a.add("choose_level_layer/final_cur.png", levelNode(true, 0xfff4a0, 0xff9a1a, 0, false, true));
    a.add("choose_level_layer/final_unpass.png", levelNode(true, kGrey, kGreyDeep, 0, true, false));
    a.add("choose_level_layer/boss_pass.png", skull(true));
    a.add("choose_level_layer/boss_unpass.png", skull(false));
    Canvas arr(64, 44); // the reveal arrow, pointing right; its anchor is (0.38, 0.5)
    drawArrow(arr, 34, 22, 40, 0xfff4a0, kGoldDeep);
    a.add("choose_level_layer/arr.png", std::move(arr), false);

    // Level menu: difficulty badge and words, screen buttons, marker.
    const uint32_t hardTop[] = {kGreen, kBlue, kRed}, hardBottom[] = {kGreenDeep, kBlueDeep, kRedDeep};
    const char* hardName[] = {"EASY", "NORMAL", "HARD"};
    for (int d = 1; d <= 3; ++d) {
        // The badge is left blank and the word is a frame of its own. File names count from 1 and
        // the arrays from 0, hence d - 1.
        a.add("choose_level_layer/hard_btn_" + std::to_string(d) + ".png", button(190, 80, hardTop[d - 1], hardBottom[d - 1]));
        a.add("choose_level_layer/hard_" + std::to_string(d) + ".png", hardWord(hardName[d - 1], 0xffffff, 0xe8f0ff));
    }
    a.add("choose_level_layer/btn_challenge.png", button(220, 96, kPurple, kPurpleDeep, "CHALLENGE", 30));
    a.add("choose_level_layer/btn_achieve.png", screenButton("TASKS", kGold, kGoldDeep, [](Canvas& c, double x, double y) { drawCup(c, x, y, 60, kGold); }));
    a.add("choose_level_layer/btn_equ.png", screenButton("GARAGE", kBlue, kBlueDeep, [](Canvas& c, double x, double y) { drawGear(c, x, y, 28, 0xd8dcea); }));
    a.add("choose_level_layer/btn_shop.png", screenButton("CARS", kGreen, kGreenDeep, [](Canvas& c, double x, double y) {
              art::VehicleSpec v;
              v.width = 44;
              v.height = 70;
              v.inset = 3;
              v.paint = Color::hex(0xe83a3a);
              // draw takes the top left corner, so half of the 44 x 70 car is subtracted to centre
              // it on the icon point.
              c.draw(art::vehicle(v), x - 22, y - 35);
          }));
    a.add("choose_level_layer/btn_lottery.png", screenButton("SPIN", kPurple, kPurpleDeep, [](Canvas& c, double x, double y) { drawLuckyCoin(c, x, y, 26); }));
    a.add("choose_level_layer/tip.png", marker());
    a.add("choose_level_layer/lottery_title.png", title("LUCKY SPIN", 420, 90, 60));
    a.add("choose_level_layer/task_text.png", title("TASKS", 420, 90, 60));

    // Achievements.
    const char* achNames[] = {"CONQUEROR", "DESTROYER", "MECHANIC", "ACE DRIVER", "ENDLESS"};
    for (int n = 1; n <= 5; ++n) a.add("choose_level_layer/ach_name_" + std::to_string(n) + ".png", achName(achNames[n - 1]));
    a.add("choose_level_layer/ach_frame.png", panel(660, 150, 0x3a4a78, 0x1a2040, 22));
    // Same size as ach_frame, so the two can be swapped without moving what lies on them.
    a.add("choose_level_layer/ach_com_frame.png", panel(660, 150, 0xe8b040, 0x8a5a10, 22));

    // Tutorial marks: the spotlight rings.
    Canvas circle(140, 140);
    circle.circle(70, 70, 58);
    circle.stroke(kInk, 10);
    // The circle is laid down again because the first stroke used up the path. Yellow 6 wide over
    // ink 10 wide leaves a dark edge of 2 on both sides.
    circle.circle(70, 70, 58);
    circle.stroke(Color::hex(0xfff06a), 6);
    a.add("choose_level_layer/guide_circle.png", std::move(circle), false);
    auto rectMark = [](int w, int h) {
        // w and h measure the middle of the line. The margin of 8 holds the 5 by which the ink
        // stroke reaches outwards, so the 166 x 240 mark becomes a picture of 182 x 256.
        Canvas c(w + 16, h + 16);
        c.roundRect(8, 8, w, h, 18);
        c.stroke(kInk, 10);
        c.roundRect(8, 8, w, h, 18);
        c.stroke(Color::hex(0xfff06a), 6);
        return c;
    };
    a.add("choose_level_layer/guide_rect_1.png", rectMark(166, 240), false);
    a.add("choose_level_layer/guide_rect_2.png", rectMark(350, 118), false);
    // (The speech box and the hand are on ui_and_fight_common: the battle shows them too.)
    // Lottery wheel, achievement claim buttons.
    a.add("choose_level_layer/lottery_panel.png", lotteryPanel());
    a.add("choose_level_layer/lottery_pointer.png", lotteryPointer());
    a.add("choose_level_layer/lottery_light.png", lotteryLight());
    a.add("choose_level_layer/lottery_spin.png", spinBlur());
    a.add("choose_level_layer/lottery_btn.png", button(300, 110, kGold, kGoldDeep, "SPIN", 50));
    a.add("ui_common/claim_btn.png", button(170, 70, kGreen, kGreenDeep, "CLAIM", 30));
    a.add("ui_common/claim_btn_off.png", button(170, 70, kGrey, kGreyDeep, "CLAIM", 30));
    // Frames must be added before this call to be part of the sheet.
    ctx.writeAtlas(a);
    // Draws the bar a second time as a picture of its own, with the same pixels as the header_bar
    // frame.
    ctx.writePng("choose_level_layer.png", topBar());
}
