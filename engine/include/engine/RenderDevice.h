#pragma once
// The drawing device a backend provides (GL, or null for tests). The renderer above it
// batches; the device draws what it is given. Coordinates reaching the device are design
// points; the device maps them to its viewport.
#include "engine/Types.h"

#include <cstdint>
#include <vector>

namespace eng {

struct Image;

/// One vertex: position in design points, colour, texture coordinates.
struct Vertex {
    float x, y;
    uint8_t r, g, b, a;
    float u, v;
};

struct BlendFunc {
    uint32_t src = 0x0302; // GL_SRC_ALPHA
    uint32_t dst = 0x0303; // GL_ONE_MINUS_SRC_ALPHA
    bool operator==(const BlendFunc&) const = default;
    static constexpr BlendFunc alpha() { return {0x0302, 0x0303}; }
    static constexpr BlendFunc additive() { return {0x0302, 1}; }
    static constexpr BlendFunc premultiplied() { return {1, 0x0303}; }
};

/// Fragment programs the engine offers.
enum class ShaderKind : uint8_t { Normal, Grey, AlphaTest };

/// What a stencil step does; see ClippingNode.
enum class StencilOp : uint8_t { BeginWrite, BeginTest, End };

struct DeviceStats {
    int drawCalls = 0;
    int vertices = 0;
    int textureBinds = 0;
};

class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    virtual const char* name() const = 0;

    virtual uint32_t createTexture(const Image& img) = 0;
    virtual void destroyTexture(uint32_t handle) = 0;
    virtual void setTextureFilter(uint32_t handle, bool linear) = 0;

    /// Starts a frame: clears to `clear` and the stencil to 0.
    virtual void beginFrame(Color4F clear) = 0;
    /// Draws indexed triangles with one texture (0 means plain white).
    virtual void drawTriangles(const Vertex* verts, int vertCount, const uint16_t* indices, int indexCount,
                               uint32_t texture, BlendFunc blend, ShaderKind shader, float alphaThreshold) = 0;
    /// Stencil steps for clipping: BeginWrite(level, inverted) starts drawing the mask of
    /// nesting `level`; BeginTest switches to drawing clipped content; End pops that level.
    virtual void stencil(StencilOp op, int level, bool inverted) = 0;
    virtual void endFrame() = 0;

    /// Output size in pixels and the letterboxed viewport inside it.
    virtual void setViewport(int outW, int outH, Rect viewport) = 0;
    /// Reads the last frame as RGBA rows top first; false where the device cannot.
    virtual bool readPixels(Image& out) = 0;

    DeviceStats& stats() { return stats_; }

protected:
    DeviceStats stats_;
};

/// The device in use; set once by the platform at start-up.
RenderDevice* currentDevice();
void setCurrentDevice(RenderDevice* dev);

} // namespace eng
