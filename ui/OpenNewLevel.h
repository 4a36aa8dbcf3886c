#pragma once
// The reveal of a newly opened level on the map: the lit path from the level just won to the
// next one is drawn frame by frame, shown only inside a rectangle that grows along the path (a
// stencil the renderer applies by cutting the picture), with an arrow running at its growing
// edge above everything else. When the drawing is done the node posts "showOpenLevelOver" and
// the map dresses the new level; the lit path stays.
//
// The map puts the node at the centre of the path's picture (its space's origin) and calls
// setInfo(chapter, path). Steps are per frame, not per second, as the path pictures are drawn
// for them: at 60 frames a second a step of 2 points draws 120 points a second.
#include "engine/Scene.h"
#include "engine/Types.h"

#include <vector>

namespace eng {
class ClippingNode;
class DrawNode;
class Sprite;
} // namespace eng

class OpenNewLevel : public eng::Node {
public:
    static constexpr const char* kArrowFrame = "choose_level_layer/arr.png";
    /// The arrow's global depth: above every other picture of the map and its menus.
    static constexpr float kArrowDepth = 999.0f;
    /// Paths are numbered 4 (chapter - 1) + (path - 1).
    static constexpr int kPaths = 20;

    static OpenNewLevel* create() { return eng::createWithInit<OpenNewLevel>(); }
    ~OpenNewLevel() override;
    bool init() override;

    /// Builds the reveal of path `path` (1-4, from the chapter's level `path` to `path` + 1) of
    /// chapter `chapter` (1-5) and starts it. Out-of-range values end it at once.
    void setInfo(int chapter, int path);
    void showOpenLevel(int chapter, int path);
    void showOpenStage1(int path);
    void showOpenStage2(int path);
    void showOpenStage3(int path);
    void showOpenStage4(int path);
    void showOpenStage5(int path);
    // One frame of the reveal of one path: chapter, then the level it opens within the chapter.
    void show_stage1_lv_2(float dt);
    void show_stage1_lv_3(float dt);
    void show_stage1_lv_4(float dt);
    void show_stage1_lv_5(float dt);
    void show_stage2_lv_2(float dt);
    void show_stage2_lv_3(float dt);
    void show_stage2_lv_4(float dt);
    void show_stage2_lv_5(float dt);
    void show_stage3_lv_2(float dt);
    void show_stage3_lv_3(float dt);
    void show_stage3_lv_4(float dt);
    void show_stage3_lv_5(float dt);
    void show_stage4_lv_2(float dt);
    void show_stage4_lv_3(float dt);
    void show_stage4_lv_4(float dt);
    void show_stage4_lv_5(float dt);
    void show_stage5_lv_2(float dt);
    void show_stage5_lv_3(float dt);
    void show_stage5_lv_4(float dt);
    void show_stage5_lv_5(float dt);
    /// Ends the reveal: the whole path shows, "showOpenLevelOver" is posted, the arrow goes.
    void showOver();

    bool isOver() const { return m_over; }
    /// Reveal frames stepped so far.
    int getFrames() const { return m_frames; }
    /// Null once the reveal is over. Hidden while a pop-up opened during the reveal is up:
    /// above the map, not above what covers it.
    eng::Sprite* getArrow() const { return m_arrow; }
    eng::Sprite* getPathPicture() const { return m_picture; }
    eng::DrawNode* getStencil() const { return m_stencil; }
    const eng::Vec2& getFixedCorner() const { return m_fixed; }
    const eng::Vec2& getMovingCorner() const { return m_moving; }

private:
    void start(int d);
    void step(int d);
    void drawStencil();
    /// Whether a pop-up pushed since the reveal began is still on screen.
    bool isCovered();

    eng::Sprite* m_arrow = nullptr;
    eng::Sprite* m_picture = nullptr;
    eng::ClippingNode* m_clip = nullptr;
    eng::DrawNode* m_stencil = nullptr;
    eng::Vec2 m_fixed;
    eng::Vec2 m_moving;
    int m_path = -1;
    int m_phase = 0;
    int m_frames = 0;
    bool m_over = false;
    /// Pop-ups pushed during the reveal ("popLayer"), held until they leave their scene.
    std::vector<eng::RefPtr<eng::Node>> m_covers;
};
