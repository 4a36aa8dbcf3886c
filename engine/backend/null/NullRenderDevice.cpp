/*
 * Keeps the figures of a frame without drawing it: both draw calls feed count(), which adds up
 * calls, vertices and changes of texture.
 */
#include "NullRenderDevice.h"

#include "engine/Texture2D.h"

namespace eng {

uint32_t NullRenderDevice::createTexture(const Image&) {
    ++liveTextures_;
    return ++next_;
}

void NullRenderDevice::count(int vertices, uint32_t texture) {
    ++stats_.drawCalls;
    stats_.vertices += vertices;
    // Draws with textures 5, 5 and 7 right after beginFrame() give three calls and two binds.
    if (texture != lastTexture_) ++stats_.textureBinds;
    noteTexture(texture);
    lastTexture_ = texture;
}

void NullRenderDevice::drawQuads(int, int quadCount, const DrawState& state) { count(quadCount * 4, state.texture); }

void NullRenderDevice::drawTriangles(int, int vertexCount, const uint16_t*, int, const DrawState& state) {
    count(vertexCount, state.texture);
}

} // namespace eng
