// Battle layouts: the HUD "fight_menu_layer.csb" (tags 100 start tip, 101 continue tip, 102
// coins, 103 score, 104 health bar), the revive offer "relife_layer.csb" (100 confirm button
// with its price 100, 101 countdown, 102 progress) and the obstacle bodies "obstacle_%d.csb".
#include "common/ui_Layout.h"
#include "core/Recipe.h"
#include <fstream>
#include <sstream>

using namespace ui;
namespace L = ui::lay;

namespace {

std::string hud() {
    Json root = L::holder(0, 0, -1, "fight_menu");
    root.set("size", Json::pair(720, 1280));
    // Health, top left: the bar sits in the frame right of the heart.
    L::add(root, L::sprite("fight_layer/hp_frame.png", 170, 1240, -1, "hp_frame"));
    L::add(root, L::bar("fight_layer/hp_bar.png", 182, 1240, 104, "hp_bar"));
    // Coins, top right; score under the middle.
    L::add(root, L::sprite("fight_layer/money_frame.png", 610, 1240, -1, "money_frame"));
    L::add(root, L::sprite("ui_and_fight_common/item_3001.png", 540, 1240, -1, "coin")).set("scale", 0.7);
    L::add(root, L::bmtext("0", "font/lottery_num.fnt", 625, 1240, 102, "money"));
    L::add(root, L::sprite("fight_layer/score_frame.png", 360, 1180, -1, "score_frame"));
    L::add(root, L::bmtext("0", "font/lottery_num.fnt", 360, 1180, 103, "score"));
    Json start = L::sprite("fight_layer/start_tip.png", 360, 420, 100, "start_tip");
    L::add(start, L::sprite("fight_layer/finger.png", 470, -20, -1, "finger"));
    L::add(root, std::move(start));
    L::add(root, L::sprite("fight_layer/continue_tip.png", 360, 420, 101, "continue_tip")).set("visible", false);
    return L::document(root, "Battle HUD: 100 start tip, 101 continue tip, 102 coins, 103 score, 104 health bar (percent).");
}

std::string relife() {
    Json root = L::holder(0, 0, -1, "relife");
    root.set("size", Json::pair(720, 1280));
    L::add(root, L::sprite("fight_layer/relife_bg.png", 360, 640, -1, "panel"));
    L::add(root, L::sprite("fight_layer/relife_title.png", 360, 800, -1, "title"));
    L::add(root, L::sprite("fight_layer/relife_ring_bg.png", 360, 665, -1, "ring_bg"));
    L::add(root, L::sprite("fight_layer/relife_ring.png", 360, 665, -1, "ring"));
    L::add(root, L::bmtext("5", "font/fight_score.fnt", 360, 665, 101, "countdown"));
    Json prog = L::text("LEVEL DONE", 290, 560, 24, -1, "progress_caption");
    L::outline(prog);
    L::add(root, std::move(prog));
    L::add(root, L::bmtext("0%", "font/lottery_num.fnt", 460, 560, 102, "progress"));
    Json btn = L::button("fight_layer/relife_btn.png", 360, 465, 100, "confirm");
    L::add(btn, L::sprite("ui_and_fight_common/item_3004.png", 85, 58, -1, "diamond")).set("scale", 0.8);
    L::add(btn, L::bmtext("0", "font/lottery_num.fnt", 175, 58, 100, "price"));
    L::add(root, std::move(btn));
    return L::document(root, "Revive offer: 100 confirm button (its child 100 the price), 101 countdown, 102 progress.");
}

// Obstacle boxes from the obstacle table beside the data (id, width, height, y offset).
std::vector<std::pair<int, int>> obstacleOffsets() {
    std::string root = __FILE__;
    root = root.substr(0, root.rfind("/tools/assetgen/"));
    std::ifstream in(root + "/assets/data/obstacle.csv");
    std::vector<std::pair<int, int>> out;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::stringstream ss(line);
        std::string id, w, h, off;
        std::getline(ss, id, ',');
        std::getline(ss, w, ',');
        std::getline(ss, h, ',');
        std::getline(ss, off, ',');
        if (!id.empty()) out.emplace_back(std::atoi(id.c_str()), std::atoi(off.c_str()));
    }
    return out;
}

} // namespace

ASSETGEN_RECIPE(layout_battle) {
    ctx.writeText("fight_menu_layer.csb", hud());
    ctx.writeText("relife_layer.csb", relife());
    auto rows = obstacleOffsets();
    for (int id = 6001; id <= 6016; ++id) {
        int off = 10;
        for (const auto& [rid, o] : rows)
            if (rid == id) off = o;
        // The picture carries a 10-point margin on every side: its bottom edge sits 10 below the box.
        Json root = L::holder(0, 0, -1, "obstacle_" + std::to_string(id));
        L::add(root, L::sprite("obstacle/obstacle_" + std::to_string(id) + ".png", 0, off - 10, -1, "body")).set("anchor", Json::pair(0.5, 0));
        ctx.writeText("obstacle_" + std::to_string(id) + ".csb", L::document(root, "Obstacle " + std::to_string(id) + " body."));
    }
}
