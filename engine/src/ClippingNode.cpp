#include "engine/ClippingNode.h"

#include "engine/Renderer.h"

namespace eng {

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
    float savedZ = s_visitGlobalZ;
    if (globalZ_ != 0) s_visitGlobalZ = globalZ_;
    Affine world = drawnTransform(parentTransform);
    Renderer* r = Renderer::getInstance();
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
