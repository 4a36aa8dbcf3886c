#pragma once
// Draws through OpenGL ES 2 (WebGL 1 compatible): one dynamic vertex and index buffer,
// three small programs (plain, grey, alpha-tested for stencil masks).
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
    void setTextureFilter(uint32_t handle, bool linear) override;
    void beginFrame(Color4F clear) override;
    void drawTriangles(const Vertex* verts, int vertCount, const uint16_t* indices, int indexCount, uint32_t texture,
                       BlendFunc blend, ShaderKind shader, float alphaThreshold) override;
    void stencil(StencilOp op, int level, bool inverted) override;
    void endFrame() override;
    void setViewport(int outW, int outH, Rect viewport) override;
    bool readPixels(Image& out) override;

private:
    struct Program {
        uint32_t id = 0;
        int uProj = -1, uTex = -1, uThreshold = -1;
    };
    bool buildProgram(Program& p, const char* fragment);
    void fullScreenQuad();

    float designW_, designH_;
    int outW_ = 1, outH_ = 1;
    Rect viewport_;
    Program programs_[3];
    uint32_t vbo_ = 0, ibo_ = 0, white_ = 0;
    uint32_t boundTexture_ = 0xFFFFFFFF;
    int boundProgram_ = -1;
    BlendFunc boundBlend_{0, 0};
    int stencilLevel_ = 0;
    bool writingMask_ = false;
};

} // namespace eng
