#include "NullRenderDevice.h"

#include "engine/Texture2D.h"

namespace eng {

uint32_t NullRenderDevice::createTexture(const Image&) {
    ++liveTextures_;
    return ++next_;
}

void NullRenderDevice::drawTriangles(const Vertex*, int vertCount, const uint16_t*, int, uint32_t texture, BlendFunc,
                                     ShaderKind, float) {
    ++stats_.drawCalls;
    stats_.vertices += vertCount;
    if (texture != lastTexture_) ++stats_.textureBinds;
    lastTexture_ = texture;
}

} // namespace eng
