#pragma once
// The texture and sound lists loaded at start-up and by the two loading covers, in order.
#include <array>
#include <string>

extern const std::array<std::string, 15> ui_res_png;
extern const std::array<std::string, 23> fight_res_png;
extern const std::array<std::string, 5> guide_png;
extern const std::array<std::string, 32> sound_effect;
