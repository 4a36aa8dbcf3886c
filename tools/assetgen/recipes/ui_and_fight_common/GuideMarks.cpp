// The tutorial's speech box and pointing hand: the tutorial speaks over the battle too (before
// the first boss), so they live on the sheet both the battle and the menus load.
#include "common/Style.h"
#include "common/ui_Kit.h"
#include "core/Recipe.h"

using namespace ag;

ASSETGEN_ATLAS_PART(ui_and_fight_common, guide_marks) {
    Canvas hand(90, 110); // the fingertip at the top, a little left of centre
    art::solid(hand, [](Canvas& k) { k.smoothPolygon({{34, 10}, {48, 10}, {50, 50}, {74, 58}, {76, 96}, {40, 102}, {20, 78}, {30, 50}}, 0.35); },
               Color::hex(0xffe0c0));
    atlas.add("choose_level_layer/guide_finger.png", std::move(hand));
    atlas.add("choose_level_layer/guide_talk_frame.png", ui::panel(440, 230, 0xfff8e8, 0xe8d8b8, 30));
}
