#include "engine/ClippingNode.h"

#include "engine/Director.h"
#include "engine/Renderer.h"

#include <algorithm>

namespace eng {

namespace {
/// Whether `r` under `world` (no rotation or skew) covers the whole design area.
bool coversScreen(const Rect& r, const Affine& world) {
    if (world.b != 0 || world.c != 0) return false;
    const Vec2 p0 = world.apply(Vec2(r.getMinX(), r.getMinY())), p1 = world.apply(Vec2(r.getMaxX(), r.getMaxY()));
    const Size screen = Director::getInstance()->getVisibleSize();
    return std::min(p0.x, p1.x) <= 0 && std::min(p0.y, p1.y) <= 0 && std::max(p0.x, p1.x) >= screen.width &&
           std::max(p0.y, p1.y) >= screen.height;
}
} // namespace

int ClippingNode::s_depth = 0;

ClippingNode* ClippingNode::create(Node* stencil) {
    ClippingNode* c = create();
    if (c) c->setStencil(stencil);
    return c;
}

ClippingNode::~ClippingNode() {
    if (stencil_) stencil_->release();
}

void ClippingNode::setStencil(Node* s) {
    if (s == stencil_) return;
    if (s) s->retain();
    if (stencil_) {
        if (running_) stencil_->onExit();
        stencil_->release();
    }
    stencil_ = s;
    if (stencil_ && running_) stencil_->onEnter();
}

void ClippingNode::setStencilRect(const Rect& r) {
    stencilRect_ = r;
    hasStencilRect_ = true;
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_) stencil_->onEnter();
}

void ClippingNode::onExit() {
    if (stencil_) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::visit(const Affine& parentTransform, bool parentDirty) {
    if (!visible_) return;
    if (!stencil_) {
        // No stencil: an inverted clip shows everything, a normal one shows nothing.
        if (inverted_) Node::visit(parentTransform, parentDirty);
        return;
    }
    // An empty rectangle lets nothing through.
    if (hasStencilRect_ && !inverted_ && !(stencilRect_.size.width > 0 && stencilRect_.size.height > 0)) return;
    Affine world = drawnTransform(parentTransform);
    Renderer* r = Renderer::getInstance();
    if (hasStencilRect_ && !inverted_ && world.b == 0 && world.c == 0) {
        if (coversScreen(stencilRect_, world)) {
            Node::visit(parentTransform, parentDirty);
            return;
        }
        // An upright rectangle: the renderer cuts the children's quads to it, so they batch
        // with what is around them; what it cannot cut goes back and is clipped by the stencil.
        const Vec2 p0 = world.apply(Vec2(stencilRect_.getMinX(), stencilRect_.getMinY())),
                   p1 = world.apply(Vec2(stencilRect_.getMaxX(), stencilRect_.getMaxY()));
        if (r->beginClipRect(std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::max(p0.x, p1.x), std::max(p0.y, p1.y))) {
            Node::visit(parentTransform, parentDirty);
            if (r->endClipRect()) return;
            r->dropClipped();
        }
    }
    float savedZ = s_visitGlobalZ;
    if (globalZ_ != 0) s_visitGlobalZ = globalZ_;
    int level = ++s_depth;
    r->addStencil(s_visitGlobalZ, StencilOp::BeginWrite, level, inverted_);
    stencil_->visit(world, true);
    r->addStencil(s_visitGlobalZ, StencilOp::BeginTest, level, inverted_);
    sortAllChildren();
    size_t i = 0;
    for (; i < children_.size() && children_[i]->getLocalZOrder() < 0; ++i) children_[i]->visit(world, true);
    draw(world);
    for (; i < children_.size(); ++i) children_[i]->visit(world, true);
    r->addStencil(s_visitGlobalZ, StencilOp::End, level, inverted_);
    --s_depth;
    s_visitGlobalZ = savedZ;
}

} // namespace eng
