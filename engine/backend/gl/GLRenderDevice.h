#pragma once
// Draws through OpenGL ES 2 (WebGL 1 compatible): the frame's vertices in one upload to a ring
// of vertex buffers, a fixed index buffer of the quad pattern, five small programs (plain, grey,
// alpha-tested for stencil masks, flash, mixed). A screen without a stencil gets the frames that
// clip drawn off screen with one and copied over.
#include "engine/RenderDevice.h"

#include <cstdint>

namespace eng {

class GLRenderDevice : public RenderDevice {
public:
    GLRenderDevice(float designW, float designH);
    ~GLRenderDevice() override;
    /// Compiles the programs; needs a current GL context. False (with a log line) on failure.
    bool init();
    const char* name() const override { return "gl"; }

    uint32_t createTexture(const Image& img) override;
    void destroyTexture(uint32_t handle) override;
    void updateTexture(uint32_t handle, int x, int y, const Image& img) override;
    void setTextureFilter(uint32_t handle, bool linear) override;
    void beginFrame(Color4F clear, bool clips) override;
    void setFrameVertices(const Vertex* verts, int count) override;
    void drawQuads(int firstVertex, int quadCount, const DrawState& state) override;
    void drawTriangles(int firstVertex, int vertexCount, const uint16_t* indices, int indexCount,
                       const DrawState& state) override;
    void stencil(StencilOp op, int level, bool inverted) override;
    void endFrame() override;
    void setViewport(int outW, int outH, Rect viewport) override;
    bool readPixels(Image& out) override;

private:
    struct Program {
        uint32_t id = 0;
        int uProj = -1, uTex = -1, uThreshold = -1;
    };
    bool buildProgram(Program& p, const char* fragment, const char* vertex = nullptr);
    /// Program, texture and blend for a draw (each set only when it changes).
    void apply(const DrawState& state);
    /// Points the vertex attributes at `firstVertex` of buffer `vbo`.
    void bindVertices(uint32_t vbo, int firstVertex);
    /// Draws the full-screen quad of `vbo` with `texture` (0: white), plain, counted.
    void fullScreenQuad(uint32_t vbo, uint32_t texture);
    /// The off-screen colour and stencil a clipping frame draws to when the screen has no
    /// stencil, made (or remade at a new size) on first need; false where the driver has none.
    bool clipTarget();
    void dropClipTarget();
    /// Whether the quads from `firstVertex` cover a few pixels each (see drawQuads).
    bool smallQuads(int firstVertex, int quadCount) const;

    // Frame vertices go to the next buffer of the ring, so a driver that still reads the
    // previous frame's buffer need not wait; each keeps its size and only grows.
    static constexpr int kRing = 3;
    // Chunks of small quads a software rasteriser gets flushed one by one (see drawQuads), and
    // what counts as small: the mean quad area in pixels (a 16 x 16 sprite).
    static constexpr int kFlushQuads = 2048;
    static constexpr int kSmallQuadPixels = 256;
    // The longest run of whole quads Mesa's draw module passes on unsplit (1,023 indices).
    static constexpr int kWholeQuadRun = 170;

    float designW_, designH_;
    int outW_ = 1, outH_ = 1;
    Rect viewport_;
    Program programs_[5];
    uint32_t ring_[kRing] = {}, ringSize_[kRing] = {};
    int ringAt_ = 0;
    uint32_t frameVbo_ = 0;  // ring buffer holding this frame's vertices
    int frameVertices_ = 0;
    const Vertex* frameVerts_ = nullptr; // this frame's vertices as handed over (valid until endFrame)
    bool softwareRaster_ = false;        // Mesa's llvmpipe and its kin
    bool wholeQuadRuns_ = false;         // a Mesa driver: quads go in runs of kWholeQuadRun
    bool screenStencil_ = true;          // the screen's framebuffer has a stencil
    bool offscreen_ = false;             // this frame draws to clipFbo_
    bool clipTargetFailed_ = false;
    uint32_t clipFbo_ = 0, clipColour_ = 0, clipStencil_ = 0;
    int clipW_ = 0, clipH_ = 0;
    uint32_t copyVbo_ = 0; // the full-screen quad that copies clipColour_ to the screen
    uint32_t quadIbo_ = 0;   // quad pattern, uploaded once
    uint32_t ibo_ = 0;       // indices of mixed batches
    uint32_t screenVbo_ = 0; // the full-screen quad of stencil pops
    uint32_t white_ = 0;
    uint32_t boundVbo_ = 0;
    int boundFirst_ = -1;
    uint32_t boundTexture_ = 0xFFFFFFFF;
    int boundProgram_ = -1;
    BlendFunc boundBlend_{0, 0};
    int stencilLevel_ = 0;
    bool writingMask_ = false;
    bool stencilClean_ = false;
    int maxTextureSize_ = 4096; // the shared pages are 4096 wide: every device of the last decade // all zero: the next outermost mask needs no clear first
};

} // namespace eng
