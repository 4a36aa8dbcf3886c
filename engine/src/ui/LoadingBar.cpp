/*
 * Draws a progress bar by revealing part of one picture. fillQuads() has the NineSlice build the
 * whole picture in local box coordinates, trims those quads to the filled span and only then
 * applies the node's transform. buildQuads() and draw() share that path and differ in whose
 * buffers they fill. The stored percentage stays within 0..100, which keeps the span inside the
 * box.
 */
#include "engine/ui/LoadingBar.h"

#include "NineSlice.h"

#include <algorithm>
#include <cmath>

namespace eng::ui {

LoadingBar* LoadingBar::create(const std::string& name, TextureResType type, float percent) {
    LoadingBar* b = create();
    if (!b) return nullptr;
    b->loadTexture(name, type);
    b->setPercent(percent);
    return b;
}

LoadingBar::LoadingBar() : picture_(std::make_unique<NineSlice>()) {}
LoadingBar::~LoadingBar() = default;

void LoadingBar::loadTexture(const std::string& name, TextureResType type) {
    picture_->load(name, type);
    Widget::setContentSize(picture_->naturalSize());
}

void LoadingBar::setPercent(float percent) {
    // NaN is caught first because std::clamp would let it through; infinities end up at 0 or 100.
    percent_ = std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 100.0f);
}

std::vector<Quad> LoadingBar::buildQuads(const Affine& t) const {
    std::vector<Quad> full, out;
    fillQuads(t, full, out);
    return out;
}

void LoadingBar::fillQuads(const Affine& t, std::vector<Quad>& full, std::vector<Quad>& out) const {
    full.clear();
    out.clear();
    const Size box = contentSize_;
    if (percent_ <= 0 || box.width <= 0) return;
    // Draw the whole picture, then cut every quad to the shown share along x, keeping its UVs
    // in step so the picture is revealed, not squeezed.
    picture_->buildQuads(Affine{}, box, false, displayedColor_, displayedOpacity_, false, false, full);
    // In a box 200 wide at 25 percent, shown is 50: Direction::Left keeps 0..50, the other
    // direction keeps 150..200.
    const float shown = box.width * percent_ / 100.0f;
    const float x0 = direction_ == Direction::Left ? 0 : box.width - shown;
    const float x1 = direction_ == Direction::Left ? shown : box.width;
    for (Quad q : full) {
        const float qx0 = q.bl.x, qx1 = q.br.x;
        const float cx0 = std::max(qx0, x0), cx1 = std::min(qx1, x1);
        // Drops quads outside the span, and zero-width ones that would make cut() divide by zero.
        if (cx1 <= cx0 || qx1 <= qx0) continue;
        auto cut = [&](Vertex& left, Vertex& right) {
            // Copies are needed because left is overwritten before right is worked out from it.
            const Vertex l0 = left, r0 = right;
            // The kept edges as shares of the old width: a quad 0..100 cut to 0..50 has a = 0 and
            // b = 0.5.
            const float a = (cx0 - qx0) / (qx1 - qx0), b = (cx1 - qx0) / (qx1 - qx0);
            left.x = cx0;
            left.u = l0.u + (r0.u - l0.u) * a;
            left.v = l0.v + (r0.v - l0.v) * a;
            right.x = cx1;
            right.u = l0.u + (r0.u - l0.u) * b;
            right.v = l0.v + (r0.v - l0.v) * b;
        };
        cut(q.bl, q.br);
        cut(q.tl, q.tr);
        // Transformed last, since the cut compares edges along the bar's own x axis, which a
        // rotation would tilt.
        for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
            Vec2 p = t.apply({v->x, v->y});
            v->x = p.x;
            v->y = p.y;
        }
        out.push_back(q);
    }
}

void LoadingBar::draw(const Affine& t) {
    if (!picture_->frame() || displayedOpacity_ == 0) return;
    // Member buffers: the bar is redrawn every frame and allocates nothing once warm.
    fillQuads(t, fullScratch_, quadScratch_);
    const std::vector<Quad>& quads = quadScratch_;
    if (!quads.empty())
        Renderer::getInstance()->addQuads(s_visitGlobalZ, picture_->frame()->getTexture(), BlendFunc::alpha(), shader_,
                                          quads.data(), int(quads.size()));
}

} // namespace eng::ui
