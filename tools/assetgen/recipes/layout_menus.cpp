// Menu layouts, each with the tags its screen looks up: the level menu frame and difficulty
// picker, the prepare screen and its equipment tile, the car shop item, the money shop offer,
// the lottery wheel, the achievement row, settings, the tutorial overlay, the common header and
// the two tip dialogs. Positions are design points; nodes that a screen positions itself (tiles,
// rows, offers, items) are drawn around their own origin.
#include "common/ui_Layout.h"
#include "core/Recipe.h"
#include <cmath>

using namespace ui;
namespace L = ui::lay;

namespace {

constexpr double kPi = 3.14159265358979323846;
const char* kNum = "font/lottery_num.fnt";
const char* kPrice = "font/unlock_equ_price.fnt";

// Root of the full-screen layouts: a holder at the origin with the 720 by 1280 design size, so
// children are placed in screen points and x = 360 is the middle. The tile, row and offer builders
// call L::holder directly, leave the size out and place their children around (0, 0), with
// negative coordinates. The tag -1 here and below marks nodes left out of the tag lists that the
// builders hand to L::document.
Json screen(const std::string& name) {
    Json root = L::holder(0, 0, -1, name);
    root.set("size", Json::pair(720, 1280));
    return root;
}

// Returns the node by value, so a caller can still change it before adding it, as guide() does
// with the alignment. A box is written when boxW is above zero; boxH by itself has no effect. With
// a box the text is centred both ways inside it, which matters for the labels that start out as
// empty strings.
Json label(const std::string& s, double x, double y, double size, int tag = -1, const std::string& name = "",
           const std::string& colour = "#FFFFFF", double boxW = 0, double boxH = 0) {
    Json t = L::text(s, x, y, size, tag, name);
    t.set("color", colour);
    if (boxW > 0) t.set("size", Json::pair(boxW, boxH)).set("hAlign", "center").set("vAlign", "center");
    // The test is on the spelling, not the colour: "#ffffff" would get no outline. The dark speech
    // text of guide() and the yellow free text of lottery() go without one for the same reason.
    if (colour == "#FFFFFF") L::outline(t);
    return t;
}

std::string levelMenu() {
    Json r = screen("choose_lv_menu");
    L::add(r, L::sprite("choose_level_layer.png", 360, 1205, -1, "top_bar"));
    L::add(r, L::sprite("ui_common/money_frame.png", 190, 1232, -1, "money_frame"));
    L::add(r, L::sprite("ui_common/coin.png", 100, 1232, -1, "coin"));
    L::add(r, L::bmtext("0", kNum, 200, 1232, 109, "money"));
    L::add(r, L::button("ui_common/add_btn.png", 285, 1232, 101, "add"));
    L::add(r, L::sprite("ui_common/money_frame.png", 455, 1232, -1, "diamond_frame"));
    L::add(r, L::sprite("ui_common/diamond.png", 365, 1232, -1, "diamond"));
    L::add(r, L::bmtext("0", kNum, 465, 1232, 110, "diamonds"));
    L::add(r, L::button("ui_common/setting_btn.png", 650, 1228, 100, "setting"));
    // The two extra picture arguments repeat the main one, so this button names no second picture,
    // unlike the claim button of achieveNode(). The word on it is a separate sprite, which lets
    // the word change without the button.
    Json hard = L::button("choose_level_layer/hard_btn_1.png", 115, 1080, 107, "hard", "choose_level_layer/hard_btn_1.png",
                          "choose_level_layer/hard_btn_1.png");
    L::add(hard, L::sprite("choose_level_layer/hard_1.png", 103, 55, 108, "hard_text"));
    // The child has to be attached before this line, because the move leaves nothing usable in the
    // local variable. The other nested nodes below are built the same way: create, attach
    // children, then move into the root.
    L::add(r, std::move(hard));
    L::add(r, L::sprite("choose_level_layer/tip.png", 200, 1115, 115, "hard_tip")).set("visible", false);
    L::add(r, L::button("choose_level_layer/btn_challenge.png", 600, 1080, 102, "challenge"));
    L::add(r, L::button("choose_level_layer/btn_lottery.png", 280, 72, 106, "lottery"));
    // The four bottom buttons stand 115 apart (280, 395, 510, 625), but their tags do not run from
    // left to right: 106, 103, 104, 105. Go by the tag, not the position, when wiring one up.
    L::add(r, L::button("choose_level_layer/btn_achieve.png", 395, 72, 103, "achieve"));
    L::add(r, L::button("choose_level_layer/btn_equ.png", 510, 72, 104, "equipment"));
    L::add(r, L::button("choose_level_layer/btn_shop.png", 625, 72, 105, "shop"));
    // This marker and the next sit 43 right of and 52 above their buttons: 395 + 43 = 438, 510 +
    // 43 = 553 and 72 + 52 = 124. They are children of the root, so moving a button means moving
    // its marker as well.
    L::add(r, L::sprite("choose_level_layer/tip.png", 438, 124, 111, "achieve_tip")).set("visible", false);
    L::add(r, L::sprite("choose_level_layer/tip.png", 553, 124, 112, "equ_tip")).set("visible", false);
    return L::document(r, "Level menu frame: buttons 100-107, 108 difficulty word (child of 107), 109 coins, 110 diamonds, markers 111, 112, 115.");
}

std::string hardPicker() {
    Json r = screen("choose_game_hard");
    // Just below the third bar: the picker has no other controls.
    Json panel = L::node("ImageView", 360, 670, -1, "panel").set("picture", L::frame("ui_common/tip_frame.png")).set("size", Json::pair(660, 560));
    L::add(r, std::move(panel));
    L::add(r, L::sprite("setting_layer/hard_title.png", 360, 905, -1, "title"));
    // Bar heights from top to bottom, 140 apart. The bars, the side frames and the difficulty
    // words all read this table, so a change here moves them together. It is indexed by d - 1,
    // since the difficulties count from 1 and double as the button tags.
    const double ys[] = {780, 640, 500};
    for (int d = 1; d <= 3; ++d) {
        Json b = L::button("setting_layer/hard_bar_" + std::to_string(d) + ".png", 360, ys[d - 1], d, "hard_" + std::to_string(d));
        b.set("size", Json::pair(560, 100));
        L::add(r, std::move(b));
    }
    // The two frames flank the first bar to begin with, each 305 from the middle (360 - 305 = 55,
    // 360 + 305 = 665). The bars are 560 wide and end at 80 and 640, so the frame centres lie 25
    // outside them. The right one is the same picture mirrored.
    L::add(r, L::sprite("setting_layer/hard_frame.png", 55, ys[0], 4, "frame_left"));
    L::add(r, L::sprite("setting_layer/hard_frame.png", 665, ys[0], 5, "frame_right")).set("flipX", true);
    // The words are siblings of the bars, not children, with tags 5 + d: difficulty 1 has button 1
    // and word 6, difficulty 3 has button 3 and word 8. Tags 4 and 5 in between belong to the
    // frames, so a fourth difficulty would need new numbers.
    for (int d = 1; d <= 3; ++d)
        L::add(r, L::sprite("setting_layer/hard_" + std::to_string(d) + "_text.png", 360, ys[d - 1], 5 + d, "hard_text_" + std::to_string(d)));
    return L::document(r, "Difficulty picker: buttons 1-3, frames 4 and 5, difficulty words 6-8 (the chosen one turns gold).");
}

std::string prepare() {
    Json r = screen("prepare");
    L::add(r, L::sprite("prepare_layer.png", 360, 660, -1, "panel"));
    L::add(r, L::sprite("prepare_layer/name_frame_1.png", 360, 1110, 100, "name_frame"));
    L::add(r, L::sprite("prepare_layer/title.png", 315, 1112, 107, "title"));
    L::add(r, L::bmtext("01", "font/fight_score.fnt", 430, 1112, 106, "level"));
    L::add(r, L::button("ui_common/close_btn.png", 645, 1150, 105, "close"));
    // Tag 108 is used twice in this layout: here under the root, and for the icon inside the play
    // button. A lookup of the icon has to start from button 102, or it can end up at this holder.
    L::add(r, L::holder(360, 715, 108, "car_show"));
    Json pv = L::node("PageView", 60, 610, 101, "cars").set("size", Json::pair(600, 440)).set("direction", "horizontal").set("turnDuration", 0.5);
    // With the anchor at (0, 0) the position is the lower left corner, so the pages cover x 60 to
    // 660 and y 610 to 1050. That puts their middle at (360, 830), the height of the two arrows.
    // The position repeats the one given to L::node above; change both together.
    pv.set("position", Json::pair(60, 610)).set("anchor", Json::pair(0, 0));
    L::add(r, std::move(pv));
    L::add(r, L::button("prepare_layer/arr.png", 70, 830, 103, "left")).set("flipX", true);
    L::add(r, L::button("prepare_layer/arr.png", 650, 830, 104, "right"));
    Json play = L::button("ui_common/btn_1.png", 360, 284, 102, "play");
    // The children below are placed in the button's own space, where 175 is half of this 350
    // width. Resizing the button means moving them too.
    play.set("size", Json::pair(350, 113));
    L::add(play, L::sprite("prepare_layer/go_text.png", 175, 61, 108, "icon"));
    // The icon and this text share one spot. The text starts empty and the price starts hidden, so
    // the icon is what shows until the screen changes the button.
    L::add(play, label("", 175, 61, 30, 109, "text"));
    L::add(play, L::bmtext("0", kPrice, 165, 54, 110, "price")).set("visible", false);
    L::add(r, std::move(play));
    return L::document(r, "Prepare screen: 100 name frame, 101 car pages, 102 play (108 icon, 109 text, 110 price), 103/104 arrows, 105 close, 106 level, 107 title, 108 car show holder.");
}

// The tile holds both its locked and its unlocked look: the lock and the locked text are written
// hidden, over the places of the icon and the level. The layout itself picks no state beyond that
// starting one, so the screen has to switch the nodes.
std::string equNode() {
    Json r = L::holder(0, 0, -1, "equ_node");
    L::add(r, L::sprite("prepare_layer/item_frame_1.png", 0, 0, 100, "frame"));
    L::add(r, L::sprite("prepare_layer/equ_name_2001.png", 0, 108, 101, "name"));
    Json icon = L::button("icon/equ_2001.png", 0, 38, 102, "icon");
    L::add(r, std::move(icon));
    L::add(r, L::sprite("setting_layer/hard_lock.png", 0, 38, 109, "lock")).set("visible", false);
    L::add(r, L::sprite("prepare_layer/lv_bg.png", 0, -47, -1, "pips"));
    L::add(r, L::sprite("prepare_layer/lv_frame.png", 46, -16, 103, "level_frame"));
    L::add(r, L::bmtext("0/l", kPrice, 46, -16, 108, "level")).set("scale", 0.6);
    L::add(r, label("", 0, -16, 22, 106, "locked_text", "#FFFFFF", 170, 60)).set("visible", false);
    // The coin and the price that lie over this button are children of the tile, not of the
    // button, unlike the buy buttons of the shop layouts. Hiding or moving tag 104 therefore
    // leaves them where they are, and the coin has no tag of its own.
    L::add(r, L::button("ui_common/btn_3.png", 0, -93, 104, "upgrade"));
    L::add(r, L::sprite("ui_common/coin.png", -60, -95, -1, "coin")).set("scale", 0.6);
    L::add(r, L::bmtext("0", kPrice, 18, -93, 105, "price"));
    // The hint sits on the tile's corner, clear of the name.
    L::add(r, L::sprite("choose_level_layer/tip.png", 84, 132, 107, "hint")).set("visible", false);
    return L::document(r, "Equipment tile around its centre: 100 frame, 101 name, 102 icon button, 103 level frame, 104 upgrade, 105 price, 106 locked text, 107 hint, 108 level, 109 lock.");
}

std::string carShopNode() {
    Json r = L::holder(0, 0, -1, "car_shop_node");
    L::add(r, L::sprite("car_shop/item_frame.png", 0, 0, -1, "frame"));
    L::add(r, label("", 0, 150, 28, 100, "name"));
    L::add(r, L::button("ui_and_fight_common/car_1001.png", 0, 25, 101, "car"));
    // The button's children reuse tags 100 to 102, which the item itself also uses for the name,
    // the car picture and this button. They have to be looked up from the button. All three are
    // written visible, the layout making no choice between the state word and the price.
    Json buy = L::button("car_shop/btn_1.png", 0, -135, 102, "buy");
    L::add(buy, L::sprite("car_shop/unlock.png", 103, 48, 100, "state"));
    L::add(buy, L::sprite("car_shop/price_diamond.png", 45, 48, 101, "price_icon"));
    L::add(buy, L::bmtext("0", kPrice, 120, 48, 102, "price"));
    L::add(r, std::move(buy));
    return L::document(r, "Car shop item around its centre: 100 name, 101 car picture button, 102 buy button (100 state, 101 price icon, 102 price).");
}

std::string moneyShop() {
    Json r = L::holder(0, 0, -1, "money_shop");
    L::add(r, L::sprite("car_shop/money_frame.png", 0, 0, -1, "frame"));
    L::add(r, L::sprite("car_shop/shop_item_1.png", 0, 70, 100, "picture"));
    L::add(r, L::bmtext("x0", "font/fight_score.fnt", 0, -40, 103, "coins")).set("scale", 0.8);
    L::add(r, label("", 0, -95, 22, 102, "description", "#FFFFFF", 280, 50));
    // Tag 100 appears twice here: the offer's picture under the root and the price under this
    // button. Look the price up from button 101.
    Json buy = L::button("car_shop/btn_2.png", 0, -160, 101, "buy");
    L::add(buy, L::sprite("car_shop/price_diamond.png", 50, 48, -1, "price_icon"));
    L::add(buy, L::bmtext("0", kPrice, 120, 48, 100, "price"));
    L::add(r, std::move(buy));
    return L::document(r, "Money shop offer around its centre: 100 picture, 101 buy (100 price), 102 description, 103 coins.");
}

std::string lottery() {
    Json r = screen("lottery");
    Json panel = L::sprite("choose_level_layer/lottery_panel.png", 360, 660, 100, "wheel_panel");
    for (int p = 1; p <= 12; ++p) { // amounts around the ring, position 1 at the top, clockwise
        // The angle is measured from the top, 30 degrees per position, so x takes the sine and y
        // the cosine; swapping them would start the ring at the right and run it the other way.
        // Position 1 lands at (300, 522), position 2 at (411, 492) and position 4 at (522, 300).
        // The centre (300, 300) and radius 222 are in the panel picture's own space.
        const double a = 30.0 * (p - 1) * kPi / 180;
        // The tags 101 to 112 belong to the panel's children and overlap tags 101 to 107 of the
        // root, where 101 is the draw button. Look the amounts up from panel 100.
        L::add(panel, L::bmtext("0", kNum, std::round(300 + std::sin(a) * 222), std::round(300 + std::cos(a) * 222), 100 + p,
                                "amount_" + std::to_string(p))).set("scale", 0.8);
    }
    L::add(r, std::move(panel));
    L::add(r, L::sprite("choose_level_layer/lottery_light.png", 360, 660, 106, "highlight")).set("visible", false);
    // The pointer, the highlight and the ring share the centre (360, 660) but are siblings, so
    // turning the pointer leaves the amounts upright. The spin picture is its child and turns
    // along with it.
    Json wheel = L::sprite("choose_level_layer/lottery_pointer.png", 360, 660, 107, "wheel");
    L::add(wheel, L::sprite("choose_level_layer/lottery_spin.png", 120, 120, 100, "spin")).set("visible", false);
    L::add(r, std::move(wheel));
    Json btn = L::button("choose_level_layer/lottery_btn.png", 360, 292, 101, "draw");
    // The price sits under the button, where the free text shows instead on the free draw; the
    // two-line text keeps clear below both.
    L::add(btn, L::sprite("ui_common/lucky_coin.png", 135, -32, -1, "cost_icon")).set("scale", 0.7);
    // The cost is a child of the button, so it moves with it, and the y of -32 places it below the
    // button's own lower edge. Its icon is untagged and has to be handled through the button or by
    // name.
    L::add(btn, L::bmtext("1", kNum, 180, -32, 102, "cost"));
    L::add(r, std::move(btn));
    L::add(r, L::sprite("ui_common/lucky_coin.png", 300, 1000, -1, "luck_icon"));
    L::add(r, L::bmtext("0", kNum, 370, 1000, 103, "luck"));
    L::add(r, label("", 360, 118, 24, 104, "tip", "#FFFFFF", 620, 90));
    L::add(r, label("", 360, 205, 30, 105, "free", "#FFF06A")).set("visible", false);
    return L::document(r, "Lottery: 100 prize ring (101-112 amounts), 101 draw (102 cost), 103 lucky coins, 104 text, 105 free text, 106 highlight, 107 pointer (100 spin overlay).");
}

std::string achieveNode() {
    Json r = L::holder(0, 0, -1, "achieve_node");
    L::add(r, L::sprite("choose_level_layer/ach_frame.png", 0, 0, -1, "frame"));
    L::add(r, L::sprite("icon/achieve_icon_1.png", -258, 0, 100, "icon"));
    L::add(r, L::sprite("choose_level_layer/ach_name_1.png", -70, 42, 101, "name"));
    L::add(r, label("", -70, 2, 20, 102, "description", "#FFFFFF", 300, 40));
    L::add(r, L::sprite("ui_common/coin.png", -170, -42, -1, "coin")).set("scale", 0.6);
    L::add(r, L::bmtext("0", kPrice, -115, -42, 103, "coins"));
    L::add(r, L::sprite("ui_common/diamond.png", -30, -42, -1, "diamond")).set("scale", 0.6);
    L::add(r, L::bmtext("0", kPrice, 20, -42, 104, "diamonds"));
    L::add(r, L::bmtext("0/0", kPrice, 215, 38, 105, "progress"));
    // The last picture is a separate "_off" one, so the claim button can look different when there
    // is nothing to claim.
    L::add(r, L::button("ui_common/claim_btn.png", 215, -22, 106, "claim", "ui_common/claim_btn.png", "ui_common/claim_btn_off.png"));
    return L::document(r, "Achievement row around its centre: 100 icon, 101 name, 102 description, 103 coins, 104 diamonds, 105 progress, 106 claim.");
}

std::string settings() {
    Json r = screen("setting");
    L::add(r, L::node("ImageView", 360, 620, -1, "panel").set("picture", L::frame("ui_common/tip_frame.png")).set("size", Json::pair(620, 780)));
    L::add(r, L::sprite("setting_layer/title.png", 360, 955, -1, "title"));
    L::add(r, L::button("ui_common/close_btn.png", 625, 965, 105, "back"));
    L::add(r, L::sprite("setting_layer/sound_text.png", 230, 740, -1, "sound_text"));
    L::add(r, L::sprite("setting_layer/switch_bg.png", 430, 740, -1, "sound_bg"));
    // Each of the three switches is a knob placed 40 right of the middle of its background (430 +
    // 40 = 470), drawn with the "on" picture. The layout therefore starts with all of them on, and
    // the screen has to apply the stored settings. The knob tags are 103, 104 and 107, because 105
    // and 106 are taken by the back button and the dot marker.
    L::add(r, L::button("setting_layer/knob_on.png", 470, 740, 103, "sound"));
    L::add(r, L::sprite("setting_layer/music_text.png", 230, 634, -1, "music_text"));
    L::add(r, L::sprite("setting_layer/switch_bg.png", 430, 634, -1, "music_bg"));
    L::add(r, L::button("setting_layer/knob_on.png", 470, 634, 104, "music"));
    L::add(r, L::sprite("setting_layer/shake_text.png", 230, 528, -1, "shake_text"));
    L::add(r, L::sprite("setting_layer/switch_bg.png", 430, 528, -1, "shake_bg"));
    L::add(r, L::button("setting_layer/knob_on.png", 470, 528, 107, "shake"));
    L::add(r, L::sprite("setting_layer/speed_text.png", 360, 440, -1, "speed_text"));
    L::add(r, L::sprite("setting_layer/dot_line.png", 360, 370, -1, "dot_line"));
    L::add(r, L::button("setting_layer/dot.png", 240, 370, 100, "slow"));
    L::add(r, L::button("setting_layer/dot.png", 360, 370, 101, "normal"));
    L::add(r, L::button("setting_layer/dot.png", 480, 370, 102, "fast"));
    // The marker starts on the middle dot, x = 360, which is normal speed. The dots are 120 apart,
    // so slow is at 240 and fast at 480; the marker is a separate node and has to be moved when
    // another dot is chosen.
    L::add(r, L::sprite("setting_layer/dot_marker.png", 360, 370, 106, "marker"));
    L::add(r, L::sprite("setting_layer/slow_text.png", 240, 315, -1, "slow_text"));
    L::add(r, L::sprite("setting_layer/fast_text.png", 480, 315, -1, "fast_text"));
    return L::document(r, "Settings: dots 100-102, knobs 103 (effects), 104 (music) and 107 (screen shake), 105 back, 106 dot marker.");
}

std::string guide() {
    Json r = screen("guide");
    L::add(r, L::sprite("choose_level_layer/guide_talk_frame.png", 430, 780, -1, "talk_frame"));
    Json t = label("", 430, 780, 26, 100, "talk", "#2A2C3C", 400, 200);
    // Replaces the centring that label() set because of the box; the vertical centring stays.
    t.set("hAlign", "left");
    L::add(r, std::move(t));
    // The tile pointer points up and left: its tip on the first tile's upgrade button here, and on
    // the play button from (440, 200), where the upgrade step moves it.
    L::add(r, L::sprite("choose_level_layer/guide_finger.png", 197, 360, 101, "pointer_tile")).set("visible", false).set("rotation", -35);
    L::add(r, L::sprite("choose_level_layer/guide_finger.png", 360, 470, 102, "pointer_map")).set("visible", false).set("flipY", true);
    return L::document(r, "Tutorial overlay: 100 speech text, 101 and 102 pointers.");
}

std::string header() {
    Json r = screen("common");
    L::add(r, L::sprite("ui_common/header_bar.png", 360, 1205, -1, "bar"));
    L::add(r, L::button("ui_common/back_btn.png", 60, 1228, 102, "back"));
    L::add(r, L::sprite("ui_common/money_frame.png", 245, 1232, -1, "money_frame"));
    L::add(r, L::sprite("ui_common/coin.png", 155, 1232, -1, "coin"));
    // Counters at 0.8 so that seven characters ("12,345k") stay between the icon and the frame's end.
    L::add(r, L::bmtext("0", kNum, 262, 1232, 104, "money")).set("scale", 0.8);
    L::add(r, L::sprite("ui_common/money_frame.png", 480, 1232, -1, "diamond_frame"));
    L::add(r, L::sprite("ui_common/diamond.png", 390, 1232, -1, "diamond"));
    L::add(r, L::bmtext("0", kNum, 497, 1232, 103, "diamonds")).set("scale", 0.8);
    L::add(r, L::button("ui_common/add_btn.png", 575, 1232, 101, "add"));
    L::add(r, L::button("ui_common/setting_btn.png", 660, 1228, 100, "setting"));
    L::add(r, L::sprite("car_shop/shop_title.png", 360, 1110, 105, "title"));
    // Below the equipment screen's bottom row: the tiles are drawn over the header, so a
    // description among them would be hidden.
    Json des = L::sprite("ui_common/des_panel.png", 360, 86, 106, "description").set("visible", false).set("cascadeOpacity", true);
    L::add(des, label("", 312, 81, 24, 100, "text", "#FFFFFF", 560, 104));
    L::add(r, std::move(des));
    return L::document(r, "Common header: 100 settings, 101 add, 102 back, 103 diamonds, 104 coins, 105 title, 106 description panel (its 100 text).");
}

std::string tip() {
    Json r = screen("common_tip");
    // Wide enough for OK and SHOP side by side (OK moves to x = 300 when SHOP shows).
    L::add(r, L::node("ImageView", 360, 640, -1, "frame").set("picture", L::frame("ui_common/tip_frame.png")).set("size", Json::pair(640, 380)));
    L::add(r, label("", 360, 705, 28, 102, "message", "#FFFFFF", 540, 190));
    // OK starts in the middle, x = 360, because the shop button beside it is hidden; whoever shows
    // tag 103 also has to move this one.
    L::add(r, L::button("ui_common/ok_btn.png", 360, 545, 101, "ok"));
    L::add(r, L::button("ui_common/shop_btn.png", 540, 545, 103, "money_shop")).set("visible", false);
    return L::document(r, "Tip dialog: 101 OK, 102 message, 103 money shop button (hidden until asked for).");
}

std::string unlockTip() {
    Json r = screen("unlock_equ_tip");
    L::add(r, L::sprite("ui_common/tip_frame.png", 360, 640, -1, "frame"));
    L::add(r, L::button("ui_common/close_btn.png", 610, 800, 100, "close"));
    L::add(r, label("", 360, 705, 28, 102, "text", "#FFFFFF", 480, 180));
    // The price has tag 103 inside this button, while in tip() above 103 is the shop button under
    // the root. The two dialogs share tag 102 for the message, but their other tags cannot be
    // handled alike.
    Json unlock = L::button("ui_common/unlock_btn.png", 360, 530, 101, "unlock");
    L::add(unlock, L::sprite("ui_common/diamond.png", 80, 58, -1, "diamond"));
    L::add(unlock, L::bmtext("0", kPrice, 165, 58, 103, "price"));
    L::add(r, std::move(unlock));
    return L::document(r, "Unlock dialog: 100 close, 101 unlock (103 price), 102 text.");
}

} // namespace

// Each builder returns a finished document and shares no state with the others, so the order of
// these calls does not matter. The file names differ from the builder names in places: header()
// becomes "common_layer.csb" and tip() "common_tip_layer.csb".
ASSETGEN_RECIPE(layout_menus) {
    ctx.writeText("choose_lv_menu_layer.csb", levelMenu());
    ctx.writeText("choose_game_hard.csb", hardPicker());
    ctx.writeText("prepare_layer.csb", prepare());
    ctx.writeText("equ_node.csb", equNode());
    ctx.writeText("car_shop_node.csb", carShopNode());
    ctx.writeText("money_shop.csb", moneyShop());
    ctx.writeText("lottery_layer.csb", lottery());
    ctx.writeText("achieve_node.csb", achieveNode());
    ctx.writeText("setting_layer.csb", settings());
    ctx.writeText("guide_layer.csb", guide());
    ctx.writeText("common_layer.csb", header());
    ctx.writeText("common_tip_layer.csb", tip());
    ctx.writeText("unlock_equ_tip_layer.csb", unlockTip());
}
