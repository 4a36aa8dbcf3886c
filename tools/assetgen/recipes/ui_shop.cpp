// Garage and shop sheets: "car_shop.plist" (car shop and money shop pictures) and
// "setting_layer.plist" (settings, the difficulty picker, and the prepare screen's
// "prepare_layer/..." pictures: equipment tile frames and names, level pips, titles), plus
// "prepare_layer.png", the prepare screen's panel, which joins ui_common as a frame on the menus'
// shared page (assets/art/pages.txt).
#include "common/Style.h"
#include "common/ui_Kit.h"
#include "core/Recipe.h"

using namespace ag;
using namespace ui;

namespace {

// The text is centred in a box whose size the caller picks. The size is passed on as given, so a
// caller whose text may be too long must work out a smaller one first, as the equipment names
// further down do.
Canvas word(const std::string& text, int w, int h, double size, uint32_t top = 0xffffff, uint32_t bottom = 0xd8e4ff) {
    Canvas c(w, h);
    label(c, text, w / 2.0, h / 2.0, size, top, bottom, 4);
    return c;
}

Canvas coinPile(int n) {
    // A pyramid of coins, one row taller per offer; the biggest offer adds a chest of gems.
    Canvas c(220, 180);
    // Offer 1 has two rows, of 2 and 1 coins; offer 4 has five rows and 15 coins.
    const int rows = n + 1;
    const double r = 22;
    for (int row = 0; row < rows; ++row) {
        const int count = rows - row;
        // Row 0 is the widest and lies at the bottom. Centres are 45.1 apart, so a row of three
        // sits at x 64.9, 110 and 155.1. Each row rises by 27.5, less than a coin's height of 44,
        // so it overlaps the row below and has to be drawn after it.
        for (int i = 0; i < count; ++i) drawCoin(c, 110 + (i - (count - 1) / 2.0) * 2.05 * r, 150 - row * r * 1.25, r);
    }
    // The narrow top of the pyramid leaves the upper right corner free for this.
    if (n == 4) drawDiamond(c, 182, 40, 22);
    return c;
}

// A small control drawn in the middle of a larger clear square, so the finger's target is bigger
// than the picture.
Canvas padded(Canvas picture, int side) {
    Canvas c(side, side);
    c.drawCentered(picture, side / 2.0, side / 2.0);
    return c;
}

Canvas card(int w, int h, uint32_t top, uint32_t bottom) { return panel(w, h, top, bottom, 22); }

Canvas tileFrame(uint32_t top, uint32_t bottom) { return panel(172, 256, top, bottom, 20); }

// The picture comes out 6 pixels larger than asked each way, 3 on each side to hold the edge line:
// pill(150, 56) gives 156 by 62. The radius of half the height makes the ends full half circles.
Canvas pill(int w, int h, uint32_t fill, uint32_t edge) {
    Canvas c(w + 6, h + 6);
    c.roundRect(3, 3, w, h, h / 2.0);
    c.fillOutlined(Color::hex(fill, 0.9), Color::hex(edge), 3);
    return c;
}

// The bar has 8 clear pixels at the left, right and top but 12 below, where the shadow falls. So
// barFrame(540, 96) is a 556 by 116 picture, and the bar's middle (y 56) lies 2 pixels above the
// picture's middle (y 58). Text laid over it by centre has to allow for that.
Canvas barFrame(int w, int h, uint32_t top, uint32_t bottom) {
    Canvas c(w + 16, h + 20);
    c.dropShadow([&](Canvas& k) { k.roundRect(8, 8, w, h, h / 2.0); }, 0, 5, 5, Color{0, 0, 0, 0.45});
    c.bevelFill([&](Canvas& k) { k.roundRect(8, 8, w, h, h / 2.0); }, Paint::vertical(8, 8 + h, Color::hex(top), Color::hex(bottom)), kInk, 4, 0.4);
    return c;
}

} // namespace

// Each block fills one Atlas and writes it as its last step, so a new picture must be added before
// that writeAtlas call. Canvases built by hand are moved into the atlas and must not be drawn on
// afterwards.
ASSETGEN_RECIPE(ui_shop) {
    {
        Atlas a("car_shop");
        Canvas arr(90, 70);
        // A triangle pointing down; its gradient runs over exactly the triangle's height, 14 to
        // 60.
        arr.polygon({{10, 14}, {80, 14}, {45, 60}});
        arr.fillOutlined(Paint::vertical(14, 60, Color::hex(0xfff4a0), Color::hex(kGoldDeep)), kInk, 4);
        a.add("car_shop/arr.png", std::move(arr));
        a.add("car_shop/btn_1.png", button(190, 66, kGreen, kGreenDeep));
        a.add("car_shop/btn_2.png", button(190, 66, kPurple, kPurpleDeep));
        a.add("car_shop/btn_3.png", button(190, 66, kGrey, kGreyDeep));
        // The words do not follow the file names: select.png reads "IN USE" and unlock.png reads
        // "SELECT". Both share one canvas size, so one can replace the other without a shift.
        a.add("car_shop/select.png", word("IN USE", 170, 44, 28, 0xfff4b0, kGoldDeep));
        a.add("car_shop/unlock.png", word("SELECT", 170, 44, 28));
        Canvas box(226, 390);
        // The glow has to come first: the hole is then cut through it, and the two strokes go over
        // the cut edge.
        box.glow([](Canvas& k) { k.roundRect(14, 14, 198, 362, 24); }, 8, Color::hex(0xfff06a, 0.9), true);
        // Only a halo: the chosen car, its name and its button must show through the middle.
        cairo_save(box.cr());
        // The hole is inset 5 pixels from the frame line at 14. The ink stroke below is 10 wide
        // and reaches 5 pixels inward, to 19, so it meets the edge of the hole and no strip of
        // glow is left inside the ring.
        box.roundRect(19, 19, 188, 352, 20);
        // CLEAR erases to transparent whatever the source colour is. It must stay between the save
        // and the restore, or the strokes that follow would erase as well.
        cairo_set_operator(box.cr(), CAIRO_OPERATOR_CLEAR);
        cairo_fill(box.cr());
        cairo_restore(box.cr());
        box.roundRect(14, 14, 198, 362, 24);
        box.stroke(kInk, 10);
        box.roundRect(14, 14, 198, 362, 24);
        // Drawn 6 wide over the 10 wide ink, this leaves a dark rim of 2 pixels on both sides of
        // the yellow line.
        box.stroke(Color::hex(0xfff06a), 6);
        a.add("car_shop/select_box.png", std::move(box), false);
        a.add("car_shop/item_frame.png", card(196, 360, 0x3a4a78, 0x1a2040));
        // The coins are placed by the centre and radius handed to the callback, so they follow the
        // button's size. The second one partly covers the first.
        a.add("car_shop/shop_btn.png", roundButton(90, kGold, kGoldDeep, [](Canvas& c, double cx, double cy, double r) {
                  drawCoin(c, cx - r * 0.2, cy + r * 0.1, r * 0.42);
                  drawCoin(c, cx + r * 0.22, cy - r * 0.15, r * 0.42);
              }));
        for (int n = 1; n <= 4; ++n) a.add("car_shop/shop_item_" + std::to_string(n) + ".png", coinPile(n));
        a.add("car_shop/money_frame.png", card(310, 390, 0x3a4a78, 0x1a2040));
        a.add("car_shop/shop_title.png", title("SHOP", 420, 90, 64));
        a.add("car_shop/equ_title.png", title("EQUIPMENT", 460, 90, 58));
        a.add("car_shop/price_diamond.png", diamond(40));
        ctx.writeAtlas(a);
    }
    {
        Atlas a("setting_layer");
        // Settings.
        a.add("setting_layer/title.png", title("SETTINGS", 420, 90, 58));
        a.add("setting_layer/sound_text.png", word("SOUND", 200, 50, 34));
        a.add("setting_layer/music_text.png", word("MUSIC", 200, 50, 34));
        a.add("setting_layer/shake_text.png", word("SHAKE", 200, 50, 34));
        a.add("setting_layer/speed_text.png", word("STEERING", 260, 50, 34));
        a.add("setting_layer/slow_text.png", word("SLOW", 120, 40, 24));
        a.add("setting_layer/fast_text.png", word("FAST", 120, 40, 24));
        a.add("setting_layer/switch_bg.png", pill(150, 56, 0x0e1222, 0x6a7ab8));
        // Both knobs are centred in squares of the same size, so changing one for the other does
        // not move the button.
        a.add("setting_layer/knob_on.png", padded(roundButton(56, kGreen, kGreenDeep, nullptr), 96), false);
        a.add("setting_layer/knob_off.png", padded(roundButton(56, kGrey, kGreyDeep, nullptr), 96), false);
        a.add("setting_layer/dot_line.png", pill(300, 14, 0x0e1222, 0x6a7ab8));
        a.add("setting_layer/dot.png", padded(roundButton(40, kBlue, kBlueDeep, nullptr), 100), false);
        // A ring with an open middle: ink from radius 21 to 31 and yellow from 23 to 29, which
        // stays within the 35 pixels from centre to edge.
        Canvas mark(70, 70);
        mark.circle(35, 35, 26);
        mark.stroke(kInk, 10);
        mark.circle(35, 35, 26);
        mark.stroke(Color::hex(0xfff06a), 6);
        a.add("setting_layer/dot_marker.png", std::move(mark), false);
        Canvas sarr(60, 50);
        drawArrow(sarr, 30, 25, 40, 0xfff4a0, kGoldDeep);
        a.add("setting_layer/arr.png", std::move(sarr));
        // Difficulty picker.
        a.add("setting_layer/hard_title.png", title("DIFFICULTY", 460, 90, 56));
        // The three arrays run in step, and entry d - 1 belongs to the pictures numbered d:
        // hard_bar_1 is green and goes with EASY, hard_bar_3 is red and goes with HARD.
        const uint32_t top[] = {kGreen, kBlue, kRed}, bottom[] = {kGreenDeep, kBlueDeep, kRedDeep};
        const char* names[] = {"EASY", "NORMAL", "HARD"};
        for (int d = 1; d <= 3; ++d) {
            a.add("setting_layer/hard_bar_" + std::to_string(d) + ".png", barFrame(540, 96, top[d - 1], bottom[d - 1]));
            // The selected word is gold and slightly larger (42 against 40) on the same 260 by 60
            // canvas, so both versions share one centre.
            a.add("setting_layer/hard_" + std::to_string(d) + "_selected.png", word(names[d - 1], 260, 60, 42, 0xfff4b0, kGoldDeep));
            a.add("setting_layer/hard_" + std::to_string(d) + "_text.png", word(names[d - 1], 260, 60, 40));
        }
        Canvas lock(70, 80);
        drawLock(lock, 35, 44, 50);
        a.add("setting_layer/hard_lock.png", std::move(lock));
        Canvas bracket(50, 130);
        // A square bracket open to the right: a 14 pixel wide upright with two arms, each 14
        // thick. Only this left-hand shape is drawn.
        bracket.polygon({{40, 10}, {14, 10}, {14, 120}, {40, 120}, {40, 106}, {28, 106}, {28, 24}, {40, 24}});
        bracket.fillOutlined(Paint::vertical(10, 120, Color::hex(0xfff4a0), Color::hex(kGoldDeep)), kInk, 3.5);
        a.add("setting_layer/hard_frame.png", std::move(bracket));
        // Prepare screen.
        a.add("prepare_layer/title.png", word("LEVEL", 160, 60, 40, 0xfff4b0, kGoldDeep));
        a.add("prepare_layer/challenge_text.png", word("CHALLENGE", 320, 64, 44, 0xffd0ff, kPurpleDeep));
        a.add("prepare_layer/name_frame_1.png", barFrame(380, 84, kPanel, kPanelDeep));
        a.add("prepare_layer/name_frame_2.png", barFrame(420, 84, kPurple, kPurpleDeep));
        a.add("prepare_layer/go_text.png", word("GO!", 200, 80, 60, 0xffffff, 0xfff2c0));
        // The challenge notice: a strip across the screen, its text centred at (360, 57).
        a.add("prepare_layer/des_frame.png", panel(720, 114, 0x1a2040, 0x0e1222, 24));
        a.add("prepare_layer/item_frame_1.png", tileFrame(0x3a4a78, 0x1a2040));
        a.add("prepare_layer/item_frame_2.png", tileFrame(0x6a3a8a, 0x2a1a40));
        a.add("prepare_layer/item_frame_3.png", tileFrame(0x4a4e60, 0x24262e));
        Canvas pip(16, 20);
        pip.roundRect(2, 2, 12, 16, 3);
        pip.fillOutlined(Paint::vertical(2, 18, Color::hex(0xa0ff8a), Color::hex(0x20a040)), kInk, 2);
        a.add("prepare_layer/lv.png", std::move(pip), false);
        a.add("prepare_layer/lv_bg.png", pill(184, 20, 0x0e1222, 0x4a5a90));
        // Wide enough for the longest level text, "10/10".
        a.add("prepare_layer/lv_frame.png", pill(80, 30, 0x0e1222, 0x6a7ab8));
        a.add("prepare_layer/unlock_lv_frame.png", pill(164, 30, 0x2a1a1a, 0xff6a4a));
        a.add("prepare_layer/max_bg.png", button(150, 56, kRed, kRedDeep));
        a.add("prepare_layer/max_text.png", word("MAX", 120, 44, 32, 0xfff4b0, kGoldDeep));
        // The position in this list fixes the file name: entry 0 becomes equ_name_2001 and entry
        // 11 becomes equ_name_2012. A name put in the middle would renumber those after it, and
        // the loop's count of 12 has to match the list.
        const char* tec[] = {"WINGMAN", "SPIN GUN", "REPAIR", "LASER DRONE", "SHIELD", "MISSILES", "POWER UP", "MAGNET", "MEDKIT",
                             "ARMOUR", "MAIN GUN", "SIDE GUNS"};
        // A long name is set smaller rather than run over the tile's frame (inner width ~146).
        Canvas probe(1, 1);
        for (int i = 0; i < 12; ++i) {
            const double wide = probe.textWidth(tec[i], 22);
            // Width grows in step with the type size, so scaling by 146 / wide brings the name
            // down to the limit: one measuring 200 at size 22 is set at about 16. Shorter names
            // keep 22.
            const double size = wide > 146 ? 22 * 146 / wide : 22;
            a.add("prepare_layer/equ_name_" + std::to_string(2001 + i) + ".png", word(tec[i], 170, 36, size));
        }
        Canvas side(80, 90);
        drawArrow(side, 40, 45, 64, 0xfff4a0, kGoldDeep);
        a.add("prepare_layer/arr.png", std::move(side));
        ctx.writeAtlas(a);
    }
    ctx.writePng("prepare_layer.png", panel(660, 1040));
}
