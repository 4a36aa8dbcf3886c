#include "ui/OpenNewLevel.h"

#include "common/Notifications.h"
#include "engine/ClippingNode.h"
#include "engine/DrawNode.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Sprite.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace eng;

namespace {

const char* const kStepKey = "OpenNewLevel.step";
constexpr float kKeep = std::numeric_limits<float>::quiet_NaN();
constexpr float kNoStop = std::numeric_limits<float>::infinity();
// Only the stencil's shape matters, but a stencil keeps only pixels with some alpha.
const Color4F kStencilColour{1, 1, 1, 1};

enum class Watch { Moving, Fixed, Arrow };

/// One stretch of a path: what moves by how much each frame, and when the stretch is done
/// (once sign x the watched coordinate reaches sign x limit).
struct Phase {
    Vec2 moving, fixed, arrow;
    float rotation = kKeep;    ///< the arrow's rotation through the stretch
    Watch watch = Watch::Moving;
    int axis = 0;              ///< 0 x, 1 y
    float sign = 1;
    float limit = 0;
    float arrowStopY = kNoStop; ///< the arrow moves only while its y is below this
};

struct PathReveal {
    Vec2 fixed, moving, arrow;
    float rotation = 0;
    std::vector<Phase> phases;
};

float coordinate(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

/// A straight stretch drawn along the heading `rotation` (degrees clockwise, 0 = right) for
/// `length` points from `from`: 2 points a frame on the heading's main axis, the moving corner
/// and the arrow in step, done when the arrow reaches the stretch's end.
Phase along(float rotation, Vec2 from, float length) {
    const double a = -rotation * 3.14159265358979323846 / 180.0;
    const Vec2 dir(float(std::cos(a)), float(std::sin(a)));
    const int axis = std::fabs(dir.x) >= std::fabs(dir.y) ? 0 : 1;
    const float major = coordinate(dir, axis);
    const float sign = major < 0 ? -1.f : 1.f;
    Phase p;
    p.moving = p.arrow = dir * (2.f * sign / major);
    p.rotation = rotation;
    p.watch = Watch::Arrow;
    p.axis = axis;
    p.sign = sign;
    p.limit = coordinate(from + dir * length, axis);
    return p;
}

Vec2 endOf(float rotation, Vec2 from, float length) {
    const double a = -rotation * 3.14159265358979323846 / 180.0;
    return from + Vec2(float(std::cos(a)), float(std::sin(a))) * length;
}

/// The reveal of one path, from the start corners and arrow of its row.
PathReveal straight(Vec2 fixed, Vec2 moving, Vec2 arrow, float rotation, float length) {
    return {fixed, moving, arrow, rotation, {along(rotation, arrow, length)}};
}

// Chapter 4, path 4 (and chapter 5, path 4, which shows the same picture): one diagonal.
PathReveal diagonalUpLeft() {
    Phase p;
    p.moving = Vec2(0, 1.6486727f);
    p.fixed = Vec2(-2, 0);
    p.arrow = Vec2(-2, 1.6486727f);
    p.watch = Watch::Fixed;
    p.axis = 0;
    p.sign = -1;
    p.limit = -127;
    return {Vec2(140, -123), Vec2(154, -123), Vec2(147, -123), -141.5f, {p}};
}

// The start corners, arrow positions and rotations are the game's fixed table; the steps follow
// the path pictures the map's art draws (tools/assetgen/recipes/ui_map/MapGeometry.cpp): three
// paths have fixed shapes, the others are straight lines leaving their level on the arrow's
// first heading (chapter 5's first path bends once).
std::vector<PathReveal> buildReveals() {
    std::vector<PathReveal> r(OpenNewLevel::kPaths);
    { // Chapter 1, path 1: up, then right with a slight rise.
        Phase up;
        up.moving = Vec2(0, 2);
        up.arrow = Vec2(0, 2);
        up.arrowStopY = 60;
        up.limit = 68;
        up.axis = 1;
        Phase right;
        right.moving = Vec2(2, 0.2f);
        right.arrow = Vec2(2, 0.15740342f);
        right.rotation = -4.5f;
        right.limit = 94;
        r[0] = {Vec2(-91, -80), Vec2(-85, -80), Vec2(-88, -80), -90, {up, right}};
    }
    r[1] = straight(Vec2(-96.5f, -135), Vec2(-96.5f, -127), Vec2(-96.5f, -131), -4.5f, 28);
    r[2] = straight(Vec2(-65, -170), Vec2(-37, -170), Vec2(-42.5f, -170), -72, 240);
    { // Chapter 1, path 4: leftwards over three slopes, the moving corner's x falling by 2.
        Phase a, b, c;
        a.moving = Vec2(-2, 0.592427f);
        a.arrow = Vec2(-2, 0.592427f);
        a.sign = -1;
        a.limit = 43;
        b.moving = Vec2(-2, 0);
        b.fixed = Vec2(0, -1.0190508f);
        b.arrow = Vec2(-2, -1.0190508f);
        b.rotation = -207;
        b.sign = -1;
        b.limit = -92;
        c.moving = Vec2(-2, 0);
        c.fixed = Vec2(0, -2.6540897f);
        c.arrow = Vec2(-2, -2.6540897f);
        c.rotation = 127;
        c.sign = -1;
        c.limit = -178;
        r[3] = {Vec2(181, 49), Vec2(181, 57), Vec2(181, 53), -163.5f, {a, b, c}};
    }
    r[4] = straight(Vec2(-133, -94), Vec2(-125, -94), Vec2(-127, -94), -90, 110);
    r[5] = straight(Vec2(1, -124), Vec2(10, -124), Vec2(5, -124), -71, 150);
    r[6] = straight(Vec2(-77, -130), Vec2(-69, -130), Vec2(-73, -130), -90, 110);
    r[7] = straight(Vec2(-72, -60), Vec2(-72, -48), Vec2(-72, -54), 0, 200);
    r[8] = straight(Vec2(152, -52), Vec2(160, -52), Vec2(156, -52), -90, 60);
    r[9] = straight(Vec2(87, -177), Vec2(87, -169), Vec2(87, -171), -122, 100);
    r[10] = straight(Vec2(-136, -111), Vec2(-126, -111), Vec2(-131, -111), -86, 60);
    r[11] = straight(Vec2(-15, -113), Vec2(-7, -113), Vec2(-10, -113), -72, 40);
    r[12] = straight(Vec2(38, -90), Vec2(46, -90), Vec2(42, -90), -90, 80);
    r[13] = straight(Vec2(-94, -114), Vec2(-86, -114), Vec2(-86, -114), -90, 80);
    r[14] = straight(Vec2(-162, -85), Vec2(-162, -61), Vec2(-162, -81), -10, 260);
    r[15] = diagonalUpLeft();
    { // Chapter 5, path 1: left and a little down, then up and to the left.
        const Vec2 start(119, -109);
        const Vec2 bend = endOf(-187, start, 60);
        r[16] = {Vec2(119, -144), Vec2(119, -105), start, -187, {along(-187, start, 60), along(-126.87f, bend, 170)}};
    }
    r[17] = straight(Vec2(-177, 18), Vec2(-177, 30), Vec2(-177, 22), 0, 130);
    r[18] = straight(Vec2(-66, -103), Vec2(-66, -87), Vec2(-66, -98), -60, 100);
    r[19] = diagonalUpLeft();
    return r;
}

const std::vector<PathReveal>& reveals() {
    static const std::vector<PathReveal> r = buildReveals();
    return r;
}

using StepFn = void (OpenNewLevel::*)(float);
const StepFn kSteps[OpenNewLevel::kPaths] = {
    &OpenNewLevel::show_stage1_lv_2, &OpenNewLevel::show_stage1_lv_3, &OpenNewLevel::show_stage1_lv_4,
    &OpenNewLevel::show_stage1_lv_5, &OpenNewLevel::show_stage2_lv_2, &OpenNewLevel::show_stage2_lv_3,
    &OpenNewLevel::show_stage2_lv_4, &OpenNewLevel::show_stage2_lv_5, &OpenNewLevel::show_stage3_lv_2,
    &OpenNewLevel::show_stage3_lv_3, &OpenNewLevel::show_stage3_lv_4, &OpenNewLevel::show_stage3_lv_5,
    &OpenNewLevel::show_stage4_lv_2, &OpenNewLevel::show_stage4_lv_3, &OpenNewLevel::show_stage4_lv_4,
    &OpenNewLevel::show_stage4_lv_5, &OpenNewLevel::show_stage5_lv_2, &OpenNewLevel::show_stage5_lv_3,
    &OpenNewLevel::show_stage5_lv_4, &OpenNewLevel::show_stage5_lv_5};

bool reached(const Phase& p, const Vec2& fixed, const Vec2& moving, const Vec2& arrow) {
    const Vec2& v = p.watch == Watch::Fixed ? fixed : p.watch == Watch::Moving ? moving : arrow;
    return p.sign * coordinate(v, p.axis) >= p.sign * p.limit;
}

} // namespace

OpenNewLevel::~OpenNewLevel() { NotificationCenter::getInstance()->removeAllObservers(this); }

bool OpenNewLevel::init() { return Node::init(); }

void OpenNewLevel::setInfo(int chapter, int path) {
    if (chapter < 1 || chapter > 5 || path < 1 || path > 4) {
        logError("level reveal: no path " + std::to_string(path) + " in chapter " + std::to_string(chapter) +
                 "; the level opens at once");
        showOver();
        return;
    }
    // The last path of the last chapter shows the picture of chapter 4's.
    const bool sharesPicture = chapter == 5 && path == 4;
    const std::string frame = "map_line/chapter_" + std::to_string(sharesPicture ? 4 : chapter) + "_" +
                              std::to_string(sharesPicture ? 4 : path) + "_1.png";
    m_picture = Sprite::createWithSpriteFrameName(frame);
    m_stencil = DrawNode::create();
    m_clip = ClippingNode::create(m_stencil);
    m_clip->addChild(m_picture);
    addChild(m_clip);

    m_arrow = Sprite::createWithSpriteFrameName(kArrowFrame);
    m_arrow->setGlobalZOrder(kArrowDepth);
    m_arrow->setAnchorPoint(Vec2(0.38f, 0.5f));
    addChild(m_arrow);
    // Its depth puts the arrow above the map's menus, and so above any pop-up as well.
    NotificationCenter::getInstance()->addObserver(
        this,
        [this](Ref* layer) {
            if (auto* n = dynamic_cast<Node*>(layer)) m_covers.emplace_back(n);
            if (m_arrow) m_arrow->setVisible(false);
        },
        note::popLayer);

    const int d = 4 * (chapter - 1) + path - 1;
    const PathReveal& r = reveals()[size_t(d)];
    m_fixed = r.fixed;
    m_moving = r.moving;
    showOpenLevel(chapter, path);
    m_arrow->setPosition(r.arrow);
    m_arrow->setRotation(r.rotation);
}

void OpenNewLevel::showOpenLevel(int chapter, int path) {
    switch (chapter) {
    case 1: showOpenStage1(path); break;
    case 2: showOpenStage2(path); break;
    case 3: showOpenStage3(path); break;
    case 4: showOpenStage4(path); break;
    case 5: showOpenStage5(path); break;
    default: showOver(); break;
    }
}

void OpenNewLevel::showOpenStage1(int path) { start(path - 1); }
void OpenNewLevel::showOpenStage2(int path) { start(4 + path - 1); }
void OpenNewLevel::showOpenStage3(int path) { start(8 + path - 1); }
void OpenNewLevel::showOpenStage4(int path) { start(12 + path - 1); }
void OpenNewLevel::showOpenStage5(int path) { start(16 + path - 1); }

void OpenNewLevel::start(int d) {
    if (d < 0 || d >= kPaths) {
        showOver();
        return;
    }
    m_path = d;
    m_phase = 0;
    m_frames = 0;
    const StepFn fn = kSteps[d];
    // Every frame, whatever its length: the steps are per frame.
    schedule([this, fn](float dt) { (this->*fn)(dt); }, 0, kStepKey);
}

void OpenNewLevel::show_stage1_lv_2(float) { step(0); }
void OpenNewLevel::show_stage1_lv_3(float) { step(1); }
void OpenNewLevel::show_stage1_lv_4(float) { step(2); }
void OpenNewLevel::show_stage1_lv_5(float) { step(3); }
void OpenNewLevel::show_stage2_lv_2(float) { step(4); }
void OpenNewLevel::show_stage2_lv_3(float) { step(5); }
void OpenNewLevel::show_stage2_lv_4(float) { step(6); }
void OpenNewLevel::show_stage2_lv_5(float) { step(7); }
void OpenNewLevel::show_stage3_lv_2(float) { step(8); }
void OpenNewLevel::show_stage3_lv_3(float) { step(9); }
void OpenNewLevel::show_stage3_lv_4(float) { step(10); }
void OpenNewLevel::show_stage3_lv_5(float) { step(11); }
void OpenNewLevel::show_stage4_lv_2(float) { step(12); }
void OpenNewLevel::show_stage4_lv_3(float) { step(13); }
void OpenNewLevel::show_stage4_lv_4(float) { step(14); }
void OpenNewLevel::show_stage4_lv_5(float) { step(15); }
void OpenNewLevel::show_stage5_lv_2(float) { step(16); }
void OpenNewLevel::show_stage5_lv_3(float) { step(17); }
void OpenNewLevel::show_stage5_lv_4(float) { step(18); }
void OpenNewLevel::show_stage5_lv_5(float) { step(19); }

void OpenNewLevel::step(int d) {
    if (m_over || d != m_path || !m_arrow) return;
    ++m_frames;
    m_stencil->clear();
    const std::vector<Phase>& phases = reveals()[size_t(d)].phases;
    Vec2 arrow = m_arrow->getPosition();
    // A stretch whose end is reached hands over to the next before this frame's step.
    while (m_phase + 1 < int(phases.size()) && reached(phases[size_t(m_phase)], m_fixed, m_moving, arrow)) ++m_phase;
    const Phase& p = phases[size_t(m_phase)];
    m_moving += p.moving;
    m_fixed += p.fixed;
    if (!std::isnan(p.rotation)) m_arrow->setRotation(p.rotation);
    if (arrow.y < p.arrowStopY) arrow += p.arrow;
    m_arrow->setPosition(arrow);
    m_arrow->setVisible(!isCovered());
    if (m_phase + 1 == int(phases.size()) && reached(p, m_fixed, m_moving, arrow)) {
        showOver();
        return;
    }
    drawStencil();
}

void OpenNewLevel::drawStencil() {
    const Vec2 lo(std::min(m_fixed.x, m_moving.x), std::min(m_fixed.y, m_moving.y));
    const Vec2 hi(std::max(m_fixed.x, m_moving.x), std::max(m_fixed.y, m_moving.y));
    m_stencil->drawSolidRect(lo, hi, kStencilColour);
    // The stencil is just that rectangle: the renderer cuts the picture to it instead, and the
    // path joins the map's batch.
    m_clip->setStencilRect(Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y));
}

bool OpenNewLevel::isCovered() {
    std::erase_if(m_covers, [](const RefPtr<Node>& n) { return n->getParent() == nullptr; });
    return !m_covers.empty();
}

void OpenNewLevel::showOver() {
    if (m_over) return;
    m_over = true;
    unschedule(kStepKey);
    NotificationCenter::getInstance()->removeObserver(this, note::popLayer);
    m_covers.clear();
    // The stencil's last rectangle follows the path's middle; the picture's edges and round
    // ends lie a few points outside it, and the path is to stay whole.
    if (m_stencil && m_picture) {
        m_stencil->clear();
        const Size s = m_picture->getContentSize();
        m_stencil->drawSolidRect(Vec2(-s.width / 2, -s.height / 2), Vec2(s.width / 2, s.height / 2), kStencilColour);
        m_clip->setStencilRect(Rect(-s.width / 2, -s.height / 2, s.width, s.height));
    }
    // Whoever hears the post may rebuild what holds this node.
    retain();
    NotificationCenter::getInstance()->postNotification(note::showOpenLevelOver);
    if (m_arrow) {
        m_arrow->removeFromParent();
        m_arrow = nullptr;
    }
    release();
}
