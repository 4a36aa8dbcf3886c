#pragma once
// The drawing device a backend provides (GL, or null for tests). The renderer above it
// batches; the device draws what it is given. Coordinates reaching the device are design
// points; the device maps them to its viewport.
#include "engine/Types.h"

#include <cstdint>
#include <vector>

namespace eng {

struct Image;

/// One vertex: position in design points, colour, texture coordinates. The last four bytes are
/// the renderer's (see ShaderKind::Mixed); what nodes build leaves them zero.
struct Vertex {
    float x, y;
    uint8_t r, g, b, a;
    float u, v;
    uint8_t liftR = 0, liftG = 0, liftB = 0; ///< added to the picture's colour (hit flashes)
    uint8_t additive = 0;                    ///< 255: adds to what is below instead of covering it;
                                             ///< kGreyMark: drawn grey (ShaderKind::Grey)
};

/// The additive byte of a grey picture in the mixed program.
constexpr uint8_t kGreyMark = 128;

struct BlendFunc {
    uint32_t src = 0x0302; // GL_SRC_ALPHA
    uint32_t dst = 0x0303; // GL_ONE_MINUS_SRC_ALPHA
    bool operator==(const BlendFunc&) const = default;
    static constexpr BlendFunc alpha() { return {0x0302, 0x0303}; }
    static constexpr BlendFunc additive() { return {0x0302, 1}; }
    static constexpr BlendFunc premultiplied() { return {1, 0x0303}; }
};

/// Fragment programs the engine offers.
/// Flash: each colour channel of a vertex is how far the picture is lifted towards white there
/// (a hit flash fades from a white silhouette to the picture).
/// Mixed is the renderer's own, never a node's: straight-alpha, additive, grey and flashing
/// pictures of one texture in one draw call, the look carried by each vertex, premultiplied out
/// and blended (ONE, ONE_MINUS_SRC_ALPHA).
enum class ShaderKind : uint8_t { Normal, Grey, AlphaTest, Flash, Mixed };

/// What a stencil step does; see ClippingNode.
enum class StencilOp : uint8_t { BeginWrite, BeginTest, End };

struct DeviceStats {
    int drawCalls = 0; ///< batches drawn (a device may feed its driver one in pieces)
    int vertices = 0;
    int textureBinds = 0; ///< texture switches between one draw call and the next
    int textures = 0;     ///< distinct textures the frame's draw calls sample
};

/// What a draw call draws with.
struct DrawState {
    uint32_t texture = 0; ///< device handle; 0 means plain white
    BlendFunc blend;
    ShaderKind shader = ShaderKind::Normal;
    float alphaThreshold = 0;
};

/// Vertices one draw call may reach: its indices are 16 bits wide.
constexpr int kMaxBatchVertices = 65536;
constexpr int kMaxBatchQuads = kMaxBatchVertices / 4;

class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    virtual const char* name() const = 0;
    /// False for a device that draws nothing: pictures then reach it as sizes only, read from
    /// their headers instead of decoded.
    virtual bool wantsPixels() const { return true; }

    virtual uint32_t createTexture(const Image& img) = 0;
    virtual void destroyTexture(uint32_t handle) = 0;
    /// Replaces the pixels of the rectangle of texture `handle` at (`x`, `y`), counted from its
    /// top-left, with `img` (which lies inside the texture). Text pages use it.
    virtual void updateTexture(uint32_t handle, int x, int y, const Image& img) = 0;
    virtual void setTextureFilter(uint32_t handle, bool linear) = 0;

    /// Starts a frame: clears to `clear` and the stencil to 0. `clips`: the frame has stencil
    /// steps (a device whose screen has no stencil draws such a frame where it has one).
    virtual void beginFrame(Color4F clear, bool clips) = 0;
    /// Hands over the frame's vertices, once per frame before its draw calls; the draws below
    /// name ranges of them. `verts` stays valid until endFrame.
    virtual void setFrameVertices(const Vertex* verts, int count) = 0;
    /// Draws `quadCount` quads (at most kMaxBatchQuads) of four frame vertices each, starting at
    /// `firstVertex`, in the order bottom-left, bottom-right, top-left, top-right.
    virtual void drawQuads(int firstVertex, int quadCount, const DrawState& state) = 0;
    /// Draws indexed triangles; the indices count from `firstVertex` and stay below
    /// `vertexCount` (at most kMaxBatchVertices).
    virtual void drawTriangles(int firstVertex, int vertexCount, const uint16_t* indices, int indexCount,
                               const DrawState& state) = 0;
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
    /// Clears the frame's counts.
    void resetStats() {
        stats_ = {};
        frameTextures_.clear();
    }
    /// Counts `texture` among the frame's distinct textures (DeviceStats::textures).
    void noteTexture(uint32_t texture) {
        for (uint32_t t : frameTextures_)
            if (t == texture) return;
        frameTextures_.push_back(texture);
        ++stats_.textures;
    }
    DeviceStats stats_;

private:
    std::vector<uint32_t> frameTextures_; // a frame samples a handful: a list beats a set
};

/// The indices of kMaxBatchQuads quads (0 1 2 2 1 3, then the same 4 vertices on), built once.
const uint16_t* quadIndexPattern();

/// The device in use; set once by the platform at start-up.
RenderDevice* currentDevice();
void setCurrentDevice(RenderDevice* dev);

} // namespace eng
