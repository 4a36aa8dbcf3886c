#include "GLRenderDevice.h"

#include "engine/Log.h"
#include "engine/Texture2D.h"

#include <GLES2/gl2.h>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace eng {

namespace {

const char* kVertex = R"(
attribute vec2 a_pos;
attribute vec4 a_color;
attribute vec2 a_uv;
uniform vec4 u_proj;
varying vec4 v_color;
varying vec2 v_uv;
void main() {
    gl_Position = vec4(a_pos.x * u_proj.x + u_proj.z, a_pos.y * u_proj.y + u_proj.w, 0.0, 1.0);
    v_color = a_color;
    v_uv = a_uv;
})";

// The mixed program's vertices also carry a colour lift and an additive flag (see
// ShaderKind::Mixed).
const char* kVertexMixed = R"(
attribute vec2 a_pos;
attribute vec4 a_color;
attribute vec2 a_uv;
attribute vec4 a_extra;
uniform vec4 u_proj;
varying vec4 v_color;
varying vec2 v_uv;
varying vec4 v_extra;
void main() {
    gl_Position = vec4(a_pos.x * u_proj.x + u_proj.z, a_pos.y * u_proj.y + u_proj.w, 0.0, 1.0);
    v_color = a_color;
    v_uv = a_uv;
    v_extra = a_extra;
})";

// Full precision where the fragment stage has it: a software rasteriser runs it faster than
// medium precision (and ES 2 devices without it still build the programs).
#define SK_FRAGMENT_PRECISION                                                                  \
    "#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n#else\nprecision mediump float;\n#endif\n"

const char* kPlain = SK_FRAGMENT_PRECISION R"(
varying vec4 v_color;
varying vec2 v_uv;
uniform sampler2D u_tex;
void main() { gl_FragColor = texture2D(u_tex, v_uv) * v_color; })";

const char* kGrey = SK_FRAGMENT_PRECISION R"(
varying vec4 v_color;
varying vec2 v_uv;
uniform sampler2D u_tex;
void main() {
    vec4 c = texture2D(u_tex, v_uv) * v_color;
    float g = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(g, g, g, c.a);
})";

const char* kAlphaTest = SK_FRAGMENT_PRECISION R"(
varying vec4 v_color;
varying vec2 v_uv;
uniform sampler2D u_tex;
uniform float u_threshold;
void main() {
    vec4 c = texture2D(u_tex, v_uv) * v_color;
    if (c.a <= u_threshold) discard;
    gl_FragColor = c;
})";

// Hit flashes: each channel lifted towards white by the vertex colour's share, alpha kept.
const char* kFlash = SK_FRAGMENT_PRECISION R"(
varying vec4 v_color;
varying vec2 v_uv;
uniform sampler2D u_tex;
void main() {
    vec4 c = texture2D(u_tex, v_uv);
    gl_FragColor = vec4(mix(c.rgb, vec3(1.0), v_color.rgb), c.a * v_color.a);
})";

// Straight alpha, additive, grey and flashes in one draw: premultiplied out, blended (ONE,
// ONE_MINUS_SRC_ALPHA). Covering pictures keep their alpha; additive ones (flag 1) give 0, so
// that what is below stays whole and the colour adds; grey ones (flag one half, kGreyMark) take
// the grey program's luminance.
const char* kMixed = SK_FRAGMENT_PRECISION R"(
varying vec4 v_color;
varying vec2 v_uv;
varying vec4 v_extra;
uniform sampler2D u_tex;
void main() {
    vec4 t = texture2D(u_tex, v_uv);
    float a = t.a * v_color.a;
    float add = step(0.75, v_extra.a);
    float grey = step(0.25, v_extra.a) - add;
    vec3 c = t.rgb * v_color.rgb + v_extra.rgb;
    c = mix(c, vec3(dot(c, vec3(0.299, 0.587, 0.114))), grey);
    gl_FragColor = vec4(c * a, a * (1.0 - add));
})";

uint32_t compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[1024];
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        logError(std::string("shader compile failed: ") + buf);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

GLRenderDevice::GLRenderDevice(float w, float h) : designW_(w), designH_(h), viewport_(0, 0, w, h) {}

GLRenderDevice::~GLRenderDevice() {
    for (auto& p : programs_)
        if (p.id) glDeleteProgram(p.id);
    for (GLuint& b : ring_)
        if (b) glDeleteBuffers(1, &b);
    for (GLuint* b : {&quadIbo_, &ibo_, &screenVbo_, &copyVbo_})
        if (*b) glDeleteBuffers(1, b);
    if (white_) glDeleteTextures(1, &white_);
    dropClipTarget();
}

bool GLRenderDevice::buildProgram(Program& p, const char* fragment, const char* vertex) {
    if (!vertex) vertex = kVertex;
    uint32_t vs = compile(GL_VERTEX_SHADER, vertex), fs = compile(GL_FRAGMENT_SHADER, fragment);
    if (!vs || !fs) return false;
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    glBindAttribLocation(p.id, 0, "a_pos");
    glBindAttribLocation(p.id, 1, "a_color");
    glBindAttribLocation(p.id, 2, "a_uv");
    glBindAttribLocation(p.id, 3, "a_extra");
    glLinkProgram(p.id);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        logError("shader link failed");
        return false;
    }
    p.uProj = glGetUniformLocation(p.id, "u_proj");
    p.uTex = glGetUniformLocation(p.id, "u_tex");
    p.uThreshold = glGetUniformLocation(p.id, "u_threshold");
    return true;
}

bool GLRenderDevice::init() {
    if (!buildProgram(programs_[0], kPlain) || !buildProgram(programs_[1], kGrey) ||
        !buildProgram(programs_[2], kAlphaTest) || !buildProgram(programs_[3], kFlash) ||
        !buildProgram(programs_[4], kMixed, kVertexMixed))
        return false;
    glGenBuffers(kRing, ring_);
    glGenBuffers(1, &ibo_);
    glGenBuffers(1, &quadIbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(sizeof(uint16_t) * size_t(kMaxBatchQuads) * 6), quadIndexPattern(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &screenVbo_);
    const Vertex screen[4] = {{0, 0, 255, 255, 255, 255, 0, 0},
                              {designW_, 0, 255, 255, 255, 255, 0, 0},
                              {0, designH_, 255, 255, 255, 255, 0, 0},
                              {designW_, designH_, 255, 255, 255, 255, 0, 0}};
    glBindBuffer(GL_ARRAY_BUFFER, screenVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof screen, screen, GL_STATIC_DRAW);
    const Vertex copy[4] = {{0, 0, 255, 255, 255, 255, 0, 0},
                            {designW_, 0, 255, 255, 255, 255, 1, 0},
                            {0, designH_, 255, 255, 255, 255, 0, 1},
                            {designW_, designH_, 255, 255, 255, 255, 1, 1}};
    glGenBuffers(1, &copyVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, copyVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof copy, copy, GL_STATIC_DRAW);
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    screenStencil_ = stencilBits > 0;
    for (GLuint a = 0; a < 4; ++a) glEnableVertexAttribArray(a);
    Image w;
    w.width = w.height = 2;
    w.rgba.assign(16, 255);
    white_ = createTexture(w);
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (maxSize > 0) maxTextureSize_ = maxSize;
    const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "SwiftShader"})
        if (renderer.find(soft) != std::string::npos) softwareRaster_ = true;
    wholeQuadRuns_ = renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    logInfo(std::string("GL: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}

uint32_t GLRenderDevice::createTexture(const Image& img) {
    if (img.width > maxTextureSize_ || img.height > maxTextureSize_)
        logError("a picture of " + std::to_string(img.width) + "x" + std::to_string(img.height) +
                 " is larger than this device's largest texture (" + std::to_string(maxTextureSize_) + ")");
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    boundTexture_ = t;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Non-power-of-two textures in ES 2 need clamping and no mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

void GLRenderDevice::updateTexture(uint32_t h, int x, int y, const Image& img) {
    if (!img.valid()) return;
    glBindTexture(GL_TEXTURE_2D, h);
    boundTexture_ = h;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
}

void GLRenderDevice::destroyTexture(uint32_t h) {
    GLuint t = h;
    if (boundTexture_ == h) boundTexture_ = 0xFFFFFFFF;
    glDeleteTextures(1, &t);
}

void GLRenderDevice::setTextureFilter(uint32_t h, bool linear) {
    glBindTexture(GL_TEXTURE_2D, h);
    boundTexture_ = h;
    GLint f = linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
}

void GLRenderDevice::setViewport(int outW, int outH, Rect vp) {
    outW_ = outW;
    outH_ = outH;
    viewport_ = vp;
}

bool GLRenderDevice::clipTarget() {
    if (clipFbo_ && clipW_ == outW_ && clipH_ == outH_) return true;
    dropClipTarget();
    if (clipTargetFailed_) return false;
    clipW_ = outW_, clipH_ = outH_;
    glGenTextures(1, &clipColour_);
    glBindTexture(GL_TEXTURE_2D, clipColour_);
    boundTexture_ = clipColour_;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, outW_, outH_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Copied back pixel for pixel: nearest, so no texel blends with its neighbour.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &clipFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, clipFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, clipColour_, 0);
    glGenRenderbuffers(1, &clipStencil_);
    glBindRenderbuffer(GL_RENDERBUFFER, clipStencil_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, outW_, outH_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, clipStencil_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // Drivers without a stencil-only buffer take depth and stencil packed together.
        constexpr GLenum kDepth24Stencil8 = 0x88F0;
        glRenderbufferStorage(GL_RENDERBUFFER, kDepth24Stencil8, outW_, outH_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, clipStencil_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, clipStencil_);
    }
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        logError("GL: no off-screen target with a stencil: clipped pictures draw unclipped");
        clipTargetFailed_ = true;
        dropClipTarget();
    }
    return ok;
}

void GLRenderDevice::dropClipTarget() {
    if (clipFbo_) glDeleteFramebuffers(1, &clipFbo_);
    if (clipStencil_) glDeleteRenderbuffers(1, &clipStencil_);
    if (clipColour_) {
        if (boundTexture_ == clipColour_) boundTexture_ = 0xFFFFFFFF;
        glDeleteTextures(1, &clipColour_);
    }
    clipFbo_ = clipStencil_ = clipColour_ = 0;
    clipW_ = clipH_ = 0;
}

void GLRenderDevice::beginFrame(Color4F clear, bool clips) {
    resetStats();
    boundProgram_ = -1;
    boundTexture_ = 0xFFFFFFFF;
    boundBlend_ = {0, 0};
    boundVbo_ = 0;
    boundFirst_ = -1;
    frameVertices_ = 0;
    stencilLevel_ = 0;
    // A screen without a stencil (a software rasteriser fills one without it much faster) gets
    // the frames that clip drawn off screen and copied over.
    offscreen_ = clips && !screenStencil_ && clipTarget();
    glBindFramebuffer(GL_FRAMEBUFFER, offscreen_ ? clipFbo_ : 0);
    // One clear of the whole surface with the scene's colour, then black letterbox bars. A
    // scissored clear of the design area instead would be a full-screen quad to a software
    // rasteriser: as much fill as a thousand sprites. The stencil is cleared only by a frame
    // that clips (see stencil()); depth is never used.
    int x0 = int(std::lround(viewport_.origin.x)), x1 = int(std::lround(viewport_.origin.x + viewport_.size.width));
    int top = int(std::lround(viewport_.origin.y)), bottom = int(std::lround(viewport_.origin.y + viewport_.size.height));
    int y0 = outH_ - bottom, y1 = outH_ - top; // GL rows count from the bottom
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glViewport(0, 0, outW_, outH_);
    glClear(GL_COLOR_BUFFER_BIT);
    stencilClean_ = false; // undefined after a swap, and the off-screen one is not cleared here
    const int bars[4][4] = {{0, 0, x0, outH_}, {x1, 0, outW_ - x1, outH_}, {0, 0, outW_, y0}, {0, y1, outW_, outH_ - y1}};
    bool scissored = false;
    for (const auto& b : bars) {
        if (b[2] <= 0 || b[3] <= 0) continue;
        if (!scissored) {
            glEnable(GL_SCISSOR_TEST);
            glClearColor(0, 0, 0, 1);
            scissored = true;
        }
        glScissor(b[0], b[1], b[2], b[3]);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (scissored) glDisable(GL_SCISSOR_TEST);
    // Drawing is clipped to the viewport, so it needs no scissor.
    glViewport(x0, y0, x1 - x0, y1 - y0);
}

void GLRenderDevice::setFrameVertices(const Vertex* verts, int count) {
    ringAt_ = (ringAt_ + 1) % kRing;
    frameVbo_ = ring_[ringAt_];
    frameVertices_ = count;
    frameVerts_ = verts;
    boundFirst_ = -1;
    glBindBuffer(GL_ARRAY_BUFFER, frameVbo_);
    boundVbo_ = frameVbo_;
    if (count <= 0) return;
    auto bytes = uint32_t(sizeof(Vertex) * size_t(count));
    if (bytes > ringSize_[ringAt_]) {
        // Grow with room to spare, so a frame a little busier than the last does not reallocate.
        ringSize_[ringAt_] = std::max(bytes + bytes / 2, uint32_t(64 * 1024));
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(ringSize_[ringAt_]), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), verts);
}

void GLRenderDevice::apply(const DrawState& st) {
    int prog = 0;
    if (writingMask_ || st.shader == ShaderKind::AlphaTest) prog = 2;
    else if (st.shader == ShaderKind::Grey) prog = 1;
    else if (st.shader == ShaderKind::Flash) prog = 3;
    else if (st.shader == ShaderKind::Mixed) prog = 4;
    Program& p = programs_[prog];
    if (boundProgram_ != prog) {
        glUseProgram(p.id);
        glUniform4f(p.uProj, 2.0f / designW_, 2.0f / designH_, -1.0f, -1.0f);
        glUniform1i(p.uTex, 0);
        boundProgram_ = prog;
    }
    if (prog == 2) glUniform1f(p.uThreshold, std::max(st.alphaThreshold, 0.0f));
    uint32_t tex = st.texture ? st.texture : white_;
    noteTexture(tex);
    if (tex != boundTexture_) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex);
        boundTexture_ = tex;
        ++stats_.textureBinds;
    }
    if (!(st.blend == boundBlend_)) {
        glBlendFunc(st.blend.src, st.blend.dst);
        boundBlend_ = st.blend;
    }
}

void GLRenderDevice::bindVertices(uint32_t vbo, int firstVertex) {
    if (vbo == boundVbo_ && firstVertex == boundFirst_) return;
    if (vbo != boundVbo_) glBindBuffer(GL_ARRAY_BUFFER, vbo);
    boundVbo_ = vbo;
    boundFirst_ = firstVertex;
    // ES 2 has no base vertex: each batch points the attributes at its first vertex instead.
    size_t base = sizeof(Vertex) * size_t(firstVertex);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(base + offsetof(Vertex, x)));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(base + offsetof(Vertex, r)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(base + offsetof(Vertex, u)));
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(base + offsetof(Vertex, liftR)));
}

void GLRenderDevice::drawQuads(int firstVertex, int quadCount, const DrawState& st) {
    if (quadCount <= 0 || firstVertex < 0 || firstVertex + quadCount * 4 > frameVertices_ || quadCount > kMaxBatchQuads)
        return;
    apply(st);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo_);
    // A software rasteriser transforms and bins a draw on this thread while its raster threads
    // wait for a flush: many small quads are drawn in chunks, each flushed, so that rasterising
    // one overlaps binning the next. Large quads keep the rasterisers busy anyway, and each flush
    // costs them another pass over the tiles.
    const bool flushChunks = softwareRaster_ && quadCount >= 2 * kFlushQuads && smallQuads(firstVertex, quadCount);
    // Mesa's software drivers split a longer index run at a multiple of three, parting quads'
    // triangle pairs, and fill two triangles as one rectangle only in a run of whole quads.
    const int run = wholeQuadRuns_ ? kWholeQuadRun : flushChunks ? kFlushQuads : quadCount;
    int sinceFlush = 0;
    for (int done = 0; done < quadCount;) {
        const int n = std::min(run, quadCount - done);
        bindVertices(frameVbo_, firstVertex + done * 4);
        glDrawElements(GL_TRIANGLES, n * 6, GL_UNSIGNED_SHORT, nullptr);
        done += n;
        sinceFlush += n;
        if (flushChunks && sinceFlush >= kFlushQuads && done < quadCount) {
            glFlush();
            sinceFlush = 0;
        }
    }
    ++stats_.drawCalls; // the renderer's batch, however the driver was fed it
    stats_.vertices += quadCount * 4;
}

bool GLRenderDevice::smallQuads(int firstVertex, int quadCount) const {
    // A sample of the quads is enough to tell particles and specks from sprites.
    const int step = std::max(1, quadCount / 64);
    const float pixelsPerPoint = viewport_.size.width / designW_;
    double area = 0;
    int sampled = 0;
    for (int q = 0; q < quadCount; q += step, ++sampled) {
        const Vertex* v = frameVerts_ + firstVertex + q * 4; // bl, br, tl
        area += std::fabs((v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[1].y - v[0].y) * (v[2].x - v[0].x));
    }
    return area * pixelsPerPoint * pixelsPerPoint <= double(kSmallQuadPixels) * sampled;
}

void GLRenderDevice::drawTriangles(int firstVertex, int vertexCount, const uint16_t* indices, int indexCount,
                                   const DrawState& st) {
    if (indexCount <= 0 || firstVertex < 0 || firstVertex + vertexCount > frameVertices_ ||
        vertexCount > kMaxBatchVertices)
        return;
    apply(st);
    bindVertices(frameVbo_, firstVertex);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(sizeof(uint16_t) * size_t(indexCount)), indices, GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, nullptr);
    ++stats_.drawCalls;
    stats_.vertices += vertexCount;
}

void GLRenderDevice::fullScreenQuad(uint32_t vbo, uint32_t texture) {
    bool saved = writingMask_;
    writingMask_ = false;
    apply(DrawState{texture, BlendFunc::alpha(), ShaderKind::Normal, 0});
    bindVertices(vbo, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo_);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    ++stats_.drawCalls;
    stats_.vertices += 4;
    writingMask_ = saved;
}

// Nested clips count up in the stencil buffer: a mask of level n turns n-1 into n where it
// draws; clipped content draws where the value is n (or still n-1 when inverted).
void GLRenderDevice::stencil(StencilOp op, int level, bool inverted) {
    switch (op) {
    case StencilOp::BeginWrite:
        if (level == 1 && !stencilClean_) {
            glStencilMask(0xFF);
            glClearStencil(0);
            glClear(GL_STENCIL_BUFFER_BIT);
        }
        stencilClean_ = false;
        glEnable(GL_STENCIL_TEST);
        glStencilMask(0xFF);
        glStencilFunc(GL_EQUAL, level - 1, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        writingMask_ = true;
        break;
    case StencilOp::BeginTest:
        writingMask_ = false;
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glStencilMask(0);
        glStencilFunc(GL_EQUAL, inverted ? level - 1 : level, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        stencilLevel_ = level;
        break;
    case StencilOp::End:
        if (level <= 1) {
            glStencilMask(0xFF);
            glClearStencil(0);
            glClear(GL_STENCIL_BUFFER_BIT);
            glDisable(GL_STENCIL_TEST);
            stencilClean_ = true;
        } else {
            // Put the outer level back where this mask raised it.
            glStencilMask(0xFF);
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            glStencilFunc(GL_EQUAL, level, 0xFF);
            glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
            fullScreenQuad(screenVbo_, 0);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glStencilMask(0);
            glStencilFunc(GL_EQUAL, level - 1, 0xFF);
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        }
        stencilLevel_ = level - 1;
        break;
    }
}

void GLRenderDevice::endFrame() {
    if (offscreen_) {
        offscreen_ = false;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_BLEND);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glViewport(0, 0, outW_, outH_);
        fullScreenQuad(copyVbo_, clipColour_); // counted as a draw call and a bind like any other
        glEnable(GL_BLEND);
    }
    glFlush();
}

bool GLRenderDevice::readPixels(Image& out) {
    out.width = outW_;
    out.height = outH_;
    out.rgba.assign(size_t(outW_) * outH_ * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, outW_, outH_, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    // GL rows start at the bottom; images start at the top.
    std::vector<uint8_t> row(size_t(outW_) * 4);
    for (int y = 0; y < outH_ / 2; ++y) {
        uint8_t* a = &out.rgba[size_t(y) * outW_ * 4];
        uint8_t* b = &out.rgba[size_t(outH_ - 1 - y) * outW_ * 4];
        std::copy(a, a + row.size(), row.data());
        std::copy(b, b + row.size(), a);
        std::copy(row.data(), row.data() + row.size(), b);
    }
    // A window shows the frame opaque whatever blending left in the buffer's alpha; a picture
    // of it must too, or viewers lighten every dimmed screen against their own background.
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return glGetError() == GL_NO_ERROR;
}

} // namespace eng
