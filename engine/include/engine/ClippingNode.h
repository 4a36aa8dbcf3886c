#pragma once
// Shows its children only inside (or, inverted, outside) the shape its stencil node draws.
#include "engine/Node.h"

namespace eng {

class ClippingNode : public Node {
public:
    static ClippingNode* create() { return createWithInit<ClippingNode>(); }
    static ClippingNode* create(Node* stencil);
    ~ClippingNode() override;

    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_; }
    void setInverted(bool inv) { inverted_ = inv; }
    bool isInverted() const { return inverted_; }
    /// Stencil pixels with alpha above this count (sprites as stencils); 1 = every drawn pixel.
    void setAlphaThreshold(float t) { alphaThreshold_ = t; }
    float getAlphaThreshold() const { return alphaThreshold_; }
    /// Tells the clip that its stencil fills exactly `r` (in this node's space) and nothing
    /// else. While that rectangle covers the whole screen, clipping to it would change no pixel:
    /// the children then draw without the stencil steps, which would break their batches.
    void setStencilRect(const Rect& r);

    void visit(const Affine& parentTransform, bool parentDirty) override;
    void onEnter() override;
    void onExit() override;

private:
    Node* stencil_ = nullptr;
    bool inverted_ = false;
    float alphaThreshold_ = 1.0f;
    Rect stencilRect_;
    bool hasStencilRect_ = false;
    static int s_depth;
};

} // namespace eng
