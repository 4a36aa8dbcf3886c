/*
 * Takes the place of a real renderer: draws update counters, creating and destroying textures
 * keeps a tally of live handles, and the other drawing calls do nothing. beginFrame() starts the
 * figures afresh, so they cover one frame, while the handle counter and the tally run on across
 * frames.
 */
#pragma once
// A drawing device that draws nothing but counts what it is asked to draw (unit tests,
// headless runs without GL).
#include "engine/RenderDevice.h"

namespace eng {

class NullRenderDevice : public RenderDevice {
public:
    const char* name() const override { return "null"; }
    bool wantsPixels() const override { return false; }
    uint32_t createTexture(const Image& img) override;
    void destroyTexture(uint32_t) override { --liveTextures_; }
    void updateTexture(uint32_t, int, int, const Image&) override {}
    void setTextureFilter(uint32_t, bool) override {}
    void beginFrame(Color4F, bool) override {
        resetStats();
        // Differs from texture 0 and from the low handles issued here, so a frame's first draw
        // counts as a bind.
        lastTexture_ = 0xFFFFFFFF;
    }
    void setFrameVertices(const Vertex*, int) override {}
    void drawQuads(int firstVertex, int quadCount, const DrawState& state) override;
    void drawTriangles(int firstVertex, int vertexCount, const uint16_t* indices, int indexCount,
                       const DrawState& state) override;
    void stencil(StencilOp, int, bool) override {}
    void endFrame() override {}
    void setViewport(int, int, Rect) override {}
    bool readPixels(Image&) override { return false; }
    int liveTextures() const { return liveTextures_; }

private:
    void count(int vertices, uint32_t texture);
    // Raised before use, so the first handle is 1 and 0 is left free.
    uint32_t next_ = 0;
    uint32_t lastTexture_ = 0xFFFFFFFF;
    int liveTextures_ = 0;
};

} // namespace eng
