/*
 * Sets up window-sized base nodes and a solid-colour rectangle. Creation runs initWithColor on a
 * fresh object and hands it out autoreleased. Drawing turns the content size into one untextured
 * quad for the Renderer, tinted with the displayed colour and opacity.
 */
#include "engine/Scene.h"

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace eng {

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

LayerColor* LayerColor::create(const Color4B& c) {
    Size s = Director::getInstance()->getWinSize();
    return create(c, s.width, s.height);
}

LayerColor* LayerColor::create(const Color4B& c, float w, float h) {
    auto* l = new LayerColor();
    if (!l->initWithColor(c, w, h)) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool LayerColor::initWithColor(const Color4B& c, float w, float h) {
    Layer::init();
    // Has to follow Layer::init, which sets the content size to the window's.
    setContentSize(Size(w, h));
    setColor({c.r, c.g, c.b});
    setOpacity(c.a);
    return true;
}

void LayerColor::setGreyScale(bool on, bool recursive) { Node::setGreyScale(on, recursive); }

void LayerColor::draw(const Affine& t) {
    if (displayedOpacity_ == 0) return;
    Quad q;
    auto v = [&](float x, float y) {
        Vec2 p = t.apply({x, y});
        Color3B c = displayedColor_;
        if (shader_ == ShaderKind::Grey) {
            // Grey is worked out per vertex, so pure red (255, 0, 0) becomes 76 in each channel
            // and the quad can go out with the Normal shader.
            uint8_t g = static_cast<uint8_t>(0.299f * c.r + 0.587f * c.g + 0.114f * c.b);
            c = {g, g, g};
        }
        return Vertex{p.x, p.y, c.r, c.g, c.b, displayedOpacity_, 0, 0};
    };
    q.bl = v(0, 0);
    q.br = v(contentSize_.width, 0);
    q.tl = v(0, contentSize_.height);
    q.tr = v(contentSize_.width, contentSize_.height);
    Renderer::getInstance()->addQuads(s_visitGlobalZ, nullptr, BlendFunc::alpha(), ShaderKind::Normal, &q, 1);
}

} // namespace eng
