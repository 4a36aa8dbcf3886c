#include "engine/Texture2D.h"

#include "engine/RenderDevice.h"

namespace eng {

Texture2D* Texture2D::createWithImage(const Image& img, const std::string& key) {
    if (!img.valid()) return nullptr;
    auto* t = new Texture2D();
    t->width_ = img.width;
    t->height_ = img.height;
    t->key_ = key;
    if (RenderDevice* dev = currentDevice()) t->handle_ = dev->createTexture(img);
    t->autorelease();
    return t;
}

Texture2D::~Texture2D() {
    if (handle_)
        if (RenderDevice* dev = currentDevice()) dev->destroyTexture(handle_);
}

void Texture2D::setAntiAlias(bool on) {
    if (handle_)
        if (RenderDevice* dev = currentDevice()) dev->setTextureFilter(handle_, on);
}

} // namespace eng
