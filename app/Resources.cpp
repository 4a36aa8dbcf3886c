/*
 * Holds four fixed lists of file names as plain data; nothing here loads them. The include is
 * needed for linking: a const at namespace scope stays private to its file unless an extern
 * declaration comes first. The strings are built during static initialisation, so initialisers of
 * globals in other files must not read them.
 */
#include "app/Resources.h"

// The menu sheets share one page (filename_lookup.plist): their names load it once.
const std::array<std::string, 15> ui_res_png = {
    "bg/lv_bg_1.jpg", "bg/lv_bg_2.jpg", "bg/lv_bg_3.jpg", "bg/lv_bg_4.jpg", "bg/lv_bg_5.jpg",
    "bg/ui_bg.jpg", "spine/ui_spine.png", "setting_layer.png", "car_shop.png", "ui_common.png",
    "ui_and_fight_common.png", "icon.png", "map_line.png", "map_line_2.png", "map_line_3.png"};

// ui_and_fight_common.png is in ui_res_png too, so the two lists overlap.
const std::array<std::string, 23> fight_res_png = {
    "bg/bg_1.jpg", "bg/bg_2.jpg", "bg/bg_3.jpg", "bg/bg_4.jpg", "bg/bg_5.jpg",
    "spine/game_result_layer.png", "spine/wingman.png", "spine/tank.png", "bullet_hit_effect.png",
    "bullet_hit_effect_2.png", "car.png", "decorate.png", "effect.png", "effect_2.png", "effect_3.png",
    "effect_4.png", "effect_5.png", "effect_6.png", "laser_effect_1.png", "laser_effect_2.png",
    "fight_layer.png", "obstacle.png", "ui_and_fight_common.png"};

const std::array<std::string, 5> guide_png = {"spine/guide.png", "spine/guide2.png", "spine/guide3.png",
                                              "spine/guide4.png", "spine/guide5.png"};

// The size stands here and in the header, and both must change together: 27 names plus the
// battle's 5 make 32. One name too few still compiles and leaves an empty string at the end.
const std::array<std::string, 32> sound_effect = {
    "sound/boss_die.mp3", "sound/car_start.mp3", "sound/change_hard_btn.mp3", "sound/choose_lv.mp3",
    "sound/click_btn_1.mp3", "sound/click_btn_2.mp3", "sound/enemy_die.mp3", "sound/get_diamond.mp3",
    "sound/get_item.mp3", "sound/get_money.mp3", "sound/get_up_item.mp3", "sound/laser.mp3",
    "sound/lottery.mp3", "sound/lottery_reward.mp3", "sound/missile_warning.mp3", "sound/open_lottery.mp3",
    "sound/open_shop.mp3", "sound/open_tec.mp3", "sound/rocket.mp3", "sound/role_die.mp3",
    "sound/role_move.mp3", "sound/role_shoot.mp3", "sound/setment.mp3", "sound/sprint.mp3",
    "sound/unlock_car.mp3", "sound/up_tec.mp3", "sound/wingman_laser.mp3",
    // The battle's hits, blasts, coins and revive.
    "sound/hit_armour.mp3", "sound/hit_car.mp3", "sound/coin_tick.mp3", "sound/big_boom.mp3", "sound/revive.mp3"};
