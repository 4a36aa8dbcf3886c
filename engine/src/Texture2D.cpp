/*
 * Ties a picture to a texture handle on the current render device: creation uploads the picture,
 * and later changes and destruction go through that handle, doing nothing when the handle or the
 * device is absent.
 */
#include "engine/Texture2D.h"

#include "engine/RenderDevice.h"

namespace eng {

Texture2D* Texture2D::createWithImage(const Image& img, const std::string& key) {
    RenderDevice* device = currentDevice();
    // A size-only image passes only with a device that wants no pixels; without a device, real
    // pixels are required.
    if (!img.valid() && !(img.sizeOnly() && device && !device->wantsPixels())) return nullptr;
    auto* t = new Texture2D();
    t->width_ = img.width;
    t->height_ = img.height;
    t->key_ = key;
    if (device) t->handle_ = device->createTexture(img);
    t->autorelease();
    return t;
}

Texture2D::~Texture2D() {
    if (handle_)
        if (RenderDevice* dev = currentDevice()) dev->destroyTexture(handle_);
}

void Texture2D::updateRegion(int x, int y, const Image& img) {
    if (!handle_ || !img.valid() || x < 0 || y < 0 || x + img.width > width_ || y + img.height > height_) return;
    if (RenderDevice* dev = currentDevice()) dev->updateTexture(handle_, x, y, img);
}

void Texture2D::setAntiAlias(bool on) {
    if (handle_)
        if (RenderDevice* dev = currentDevice()) dev->setTextureFilter(handle_, on);
}

} // namespace eng
