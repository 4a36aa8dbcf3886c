#pragma once
// Scenes, layers and colour layers. All three span the design space and place their
// bottom-left corner at their position.
#include "engine/Node.h"

namespace eng {

class Scene : public Node {
public:
    static Scene* create() { return createWithInit<Scene>(); }
    bool init() override;
};

class Layer : public Node {
public:
    static Layer* create() { return createWithInit<Layer>(); }
    bool init() override;
};

/// A layer filled with one colour.
class LayerColor : public Layer {
public:
    static LayerColor* create(const Color4B& c);
    static LayerColor* create(const Color4B& c, float w, float h);
    bool init() override { return initWithColor({0, 0, 0, 0}, 720, 1280); }
    bool initWithColor(const Color4B& c, float w, float h);
    void draw(const Affine& transform) override;
    void setGreyScale(bool on, bool recursive = true) override;
};

} // namespace eng
