// "spine/game_result_layer.atlas": the result banners (win, lose, challenge) and the two road
// lamps of the obstacles. Each banner has the grade letter as a skin ("s", "a", "b", "c", "d"),
// an entry animation ("win" / "lose") and "loop", and its buttons on bones ("anniu" on the win
// banner; "back" and "repaly" on the lose and challenge banners) whose world positions are the
// centres of the screens' hit rectangles. The figures are bitmap labels the screens put over the
// number plates, so the plates sit where those labels go.
#include "common/Style.h"
#include "common/ui_Kit.h"
#include "common/ui_Spine.h"
#include "core/Recipe.h"
#include <tuple>

using namespace ag;

namespace {

const char* kGrades[] = {"s", "a", "b", "c", "d"};
const uint32_t kGradeTop[] = {0xfff4a0, 0xb8f4ff, 0xc8ffb0, 0xffd0a0, 0xd0c8e0};
const uint32_t kGradeBottom[] = {0xf08a10, 0x2a8ad8, 0x2aa040, 0xd8601a, 0x6a6080};

Canvas grade(int i) {
    Canvas c(200, 200);
    c.glow([](Canvas& k) { k.circle(100, 100, 70); }, 14, Color::hex(kGradeBottom[i], 0.8), true);
    c.circle(100, 100, 78);
    c.fillOutlined(Paint::radial(80, 70, 110, {{0, Color::hex(0x4a5a90)}, {1, Color::hex(0x1a2040)}}), ui::kInk, 6);
    c.circle(100, 100, 66);
    c.stroke(Color::hex(kGradeTop[i]), 4);
    std::string letter(1, static_cast<char>(kGrades[i][0] - 32));
    c.text(letter, 100, 104, 110, Paint::vertical(50, 150, Color::hex(kGradeTop[i]), Color::hex(kGradeBottom[i])), ui::kInk, 8);
    return c;
}

Canvas ribbon(const std::string& text, uint32_t top, uint32_t bottom) {
    Canvas c(560, 150);
    c.dropShadow([](Canvas& k) { k.polygon({{20, 40}, {540, 40}, {520, 80}, {540, 120}, {20, 120}, {40, 80}}); }, 0, 6, 8, Color{0, 0, 0, 0.5});
    c.polygon({{20, 40}, {540, 40}, {520, 80}, {540, 120}, {20, 120}, {40, 80}});
    c.fillOutlined(Color::hex(bottom).darker(0.3), ui::kInk, 5);
    c.bevelFill([](Canvas& k) { k.roundRect(70, 20, 420, 110, 24); }, Paint::vertical(20, 130, Color::hex(top), Color::hex(bottom)), ui::kInk, 5, 0.35);
    Canvas t = ui::title(text, 420, 110, 66);
    c.draw(t, 70, 20);
    return c;
}

Canvas plate(int w, int h) {
    Canvas c(w + 8, h + 8);
    c.roundRect(4, 4, w, h, h / 2.0);
    c.fillOutlined(Color::hex(0x0e1222, 0.85), Color::hex(0x6a7ab8), 3);
    return c;
}

Canvas caption(const std::string& text, int w) {
    Canvas c(w, 50);
    ui::label(c, text, w / 2.0, 25, 30, 0xffffff, 0xc8d8ff, 4);
    return c;
}

Canvas icon(int kind) {
    Canvas c(56, 56);
    if (kind == 0) ui::drawCoin(c, 28, 26, 22);
    else ui::drawDiamond(c, 28, 28, 23);
    return c;
}

Canvas lamp(uint32_t colour) {
    Canvas c(220, 220);
    c.circle(110, 110, 100);
    c.fill(Paint::radial(110, 110, 100, {{0, Color::hex(colour, 0.75)}, {0.35, Color::hex(colour, 0.35)}, {1, Color::hex(colour, 0.0)}}));
    c.circle(110, 110, 14);
    c.fill(Color::hex(0xffffff, 0.9));
    return c;
}

struct Row { std::string caption; double x, y; int icon; }; // icon -1 none, 0 coin, 1 diamond

// The challenge panel, 684 points wide: the figures' column at x 620 needs the room on the right.
constexpr int kChallengePanelW = 684, kChallengePanelH = 440;
constexpr double kChallengePanelY = -55; // banner space: the panel spans y 565 to 1005 on screen
constexpr int kChallengePlateW = 136;    // outer width: 552 to 688 on screen, inside the inner frame

// Builds one banner skeleton. `plates` are where the screen puts its labels (banner space).
void banner(ui::SpineAtlas& atlas, ag::Context& ctx, const std::string& file, const std::string& entry,
            double panelW, double panelH, double panelY, const std::vector<Row>& rows, const std::vector<std::pair<double, double>>& plates,
            const std::vector<std::tuple<std::string, double, double, std::string>>& buttons, double gradeX, double gradeY,
            const std::string& platePic = "result_plate") {
    ui::SpineSkeleton s(&atlas, panelW, panelH + 400);
    s.bone("root", "").bone("panel", "root", 0, panelY).bone("title", "root", 0, panelY + panelH / 2 + 40);
    s.bone("grade", "root", gradeX, gradeY);
    s.slot("panel", "panel", file + "_panel");
    s.region("default", "panel", file + "_panel", file + "_panel");
    for (size_t i = 0; i < plates.size(); ++i) {
        const std::string b = "plate_" + std::to_string(i + 1);
        s.bone(b, "root", plates[i].first, plates[i].second);
        s.slot(b, b, platePic);
        s.region("default", b, platePic, platePic);
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string b = "row_" + std::to_string(i + 1);
        s.bone(b, "root", rows[i].x, rows[i].y);
        const std::string pic = rows[i].icon == 0 ? "result_coin" : rows[i].icon == 1 ? "result_diamond" : "caption_" + rows[i].caption;
        s.slot(b, b, pic);
        s.region("default", b, pic, pic);
    }
    s.slot("title", "title", file + "_title");
    s.region("default", "title", file + "_title", file + "_title");
    s.slot("grade", "grade", "grade");
    for (int g = 0; g < 5; ++g) s.region(kGrades[g], "grade", "grade", std::string("grade_") + kGrades[g]);
    for (const auto& [bone, x, y, pic] : buttons) {
        s.bone(bone, "root", x, y);
        s.slot(bone, bone, pic);
        s.region("default", bone, pic, pic);
    }
    // Entry: the panel pops, the title drops in, the grade stamps down, the buttons rise.
    auto& e = s.anim(entry);
    e.scale("panel", {{0, 0.2, 0.2}, {0.25, 1.08, 1.08}, {0.35, 1, 1}});
    e.translate("title", {{0, 0, 260}, {0.25, 0, 260}, {0.45, 0, -12}, {0.55, 0, 0}});
    e.scale("grade", {{0, 0, 0}, {0.45, 0, 0}, {0.6, 1.6, 1.6}, {0.75, 1, 1}});
    e.color("grade", {{0, "ffffff00"}, {0.45, "ffffff00"}, {0.6, "ffffffff"}});
    for (const auto& b : buttons) {
        e.scale(std::get<0>(b), {{0, 0, 0}, {0.6, 0, 0}, {0.8, 1.1, 1.1}, {0.9, 1, 1}});
    }
    for (size_t i = 0; i < plates.size(); ++i) e.color("plate_" + std::to_string(i + 1), {{0, "ffffff00"}, {0.3, "ffffff00"}, {0.5, "ffffffff"}});
    auto& l = s.anim("loop");
    l.translate("title", {{0, 0, 0}, {0.8, 0, 8}, {1.6, 0, 0}});
    l.scale("grade", {{0, 1, 1}, {0.4, 1.06, 1.06}, {0.8, 1, 1}, {1.6, 1, 1}});
    for (const auto& b : buttons) l.scale(std::get<0>(b), {{0, 1, 1}, {0.8, 1.05, 1.05}, {1.6, 1, 1}});
    ctx.writeText("spine/" + file + ".json", s.json());
}

} // namespace

ASSETGEN_RECIPE(spine_result) {
    ui::SpineAtlas atlas("spine/game_result_layer", {"spine/game_result_layer.png"});
    for (int g = 0; g < 5; ++g) atlas.add(std::string("grade_") + kGrades[g], grade(g));
    atlas.add("game_win_title", ribbon("VICTORY!", ui::kGold, ui::kGoldDeep));
    atlas.add("game_lose_title", ribbon("DEFEAT", ui::kRed, ui::kRedDeep));
    atlas.add("challenge_lose_title", ribbon("RUN OVER", ui::kPurple, ui::kPurpleDeep));
    atlas.add("game_win_panel", ui::panel(640, 330));
    atlas.add("game_lose_panel", ui::panel(640, 330, 0x5a3a6a, 0x2a1a3a));
    atlas.add("challenge_lose_panel", ui::panel(kChallengePanelW, kChallengePanelH, 0x3a3a7a, 0x1a1a40));
    atlas.add("result_plate", plate(150, 48));
    atlas.add("challenge_plate", plate(kChallengePlateW - 8, 48));
    atlas.add("result_coin", icon(0));
    atlas.add("result_diamond", icon(1));
    for (const char* cap : {"SCORE", "BEST", "DISTANCE", "BEST RUN"}) atlas.add(std::string("caption_") + cap, caption(cap, 220));
    atlas.add("btn_continue", ui::button(340, 100, ui::kGreen, ui::kGreenDeep, "CONTINUE", 40));
    atlas.add("btn_menu", ui::button(240, 84, ui::kBlue, ui::kBlueDeep, "MENU", 38));
    atlas.add("btn_retry", ui::button(240, 84, ui::kGreen, ui::kGreenDeep, "RETRY", 38));
    atlas.add("lamp_1", lamp(0xffe07a));
    atlas.add("lamp_2", lamp(0xff5a3a));

    // Win and lose: banner at (360, 770); score label at (600, 840), coins (590, 732), diamonds (590, 672).
    const std::vector<Row> rows = {{"SCORE", 60, 70, -1}, {"", 120, -38, 0}, {"", 120, -98, 1}};
    const std::vector<std::pair<double, double>> plates = {{240, 70}, {230, -38}, {230, -98}};
    banner(atlas, ctx, "game_win", "win", 640, 330, 0, rows, plates, {{"anniu", 0, -250, "btn_continue"}}, -190, -10);
    banner(atlas, ctx, "game_lose", "lose", 640, 330, 0, rows, plates,
           {{"back", -150, -250, "btn_menu"}, {"repaly", 150, -250, "btn_retry"}}, -190, -10);
    // Challenge: banner at (360, 840). Every figure sits in a plate of its own, one column, and
    // every plate inside the panel's inner frame: score (600, 920), best (620, 870), distance
    // (620, 815), best distance (620, 765), coins (620, 675), diamonds (620, 620). The screen
    // shrinks a figure wider than its plate, so a seven-digit distance still fits.
    const std::vector<Row> crow = {{"SCORE", 30, 80, -1}, {"BEST", 50, 30, -1}, {"DISTANCE", 50, -25, -1}, {"BEST RUN", 50, -75, -1},
                                   {"", 150, -165, 0}, {"", 150, -220, 1}};
    const std::vector<std::pair<double, double>> cplates = {{240, 80}, {260, 30}, {260, -25}, {260, -75}, {260, -165}, {260, -220}};
    banner(atlas, ctx, "challenge_lose", "lose", kChallengePanelW, kChallengePanelH, kChallengePanelY, crow, cplates,
           {{"back", -150, -345, "btn_menu"}, {"repaly", 150, -345, "btn_retry"}}, -220, 10, "challenge_plate");

    // Road lamps: a soft pool of light that breathes and flickers now and then.
    for (int n = 1; n <= 2; ++n) {
        ui::SpineSkeleton s(&atlas, 220, 220);
        const std::string pic = "lamp_" + std::to_string(n);
        s.bone("root", "").bone("light", "root");
        s.slot("light", "light", pic, "additive");
        s.region("default", "light", pic, pic);
        auto& a = s.anim("animation");
        a.scale("light", {{0, 1, 1}, {0.6, 1.08, 1.08}, {1.2, 1, 1}});
        if (n == 1) a.color("light", {{0, "ffffffff"}, {0.5, "ffffffd0"}, {0.55, "ffffff60"}, {0.6, "ffffffff"}, {1.2, "ffffffff"}});
        else a.color("light", {{0, "ffffffff"}, {0.3, "ffffff40"}, {0.6, "ffffffff"}, {0.9, "ffffff40"}, {1.2, "ffffffff"}});
        ctx.writeText("spine/light_" + std::to_string(n) + ".json", s.json());
    }
    atlas.write(ctx);
}
