// The batcher: what reaches the device is every queued triangle once, in depth order, in draw
// calls that respect the 16-bit index limit, stencil steps and changes of look.
#include "NullRenderDevice.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Texture2D.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace eng;

namespace {

/// Records each draw call and the triangles it draws, corner by corner, as the GPU would read them.
class RecordingDevice : public NullRenderDevice {
public:
    struct Call {
        char what; // 'q' quads, 't' indexed triangles, 's' stencil step
        // For quads this is four per quad, for an indexed call the size of its vertex range,
        // whether or not each vertex is indexed, and for a stencil step zero.
        int vertices;
        uint32_t texture;
        ShaderKind shader;
        BlendFunc blend;
    };
    std::vector<Call> calls;
    std::vector<Vertex> drawn; // three per triangle, in drawing order

    // Takes a copy, since the draw calls pass only positions into the frame's vertices. The frame
    // therefore has to arrive before the draws that read it, or their bounds checks fail.
    void setFrameVertices(const Vertex* v, int n) override { frame_.assign(v, v + n); }
    // Expands the quads into triangle corners through the shared index pattern, whose values count
    // from `first`. An ASSERT that fails returns from this method at once, so a call that breaks a
    // limit leaves no entry in `calls`.
    void drawQuads(int first, int quads, const DrawState& st) override {
        ASSERT_LE(quads, kMaxBatchQuads);
        ASSERT_LE(size_t(first + quads * 4), frame_.size());
        const uint16_t* pattern = quadIndexPattern();
        for (int i = 0; i < quads * 6; ++i) drawn.push_back(frame_[size_t(first + pattern[i])]);
        calls.push_back({'q', quads * 4, st.texture, st.shader, st.blend});
        NullRenderDevice::drawQuads(first, quads, st);
    }
    // Indices count from `first`, not from the start of the frame, so each must be below `count`.
    // That is what lets 16-bit indices reach a batch lying far into a frame of more vertices than
    // they could address.
    void drawTriangles(int first, int count, const uint16_t* idx, int n, const DrawState& st) override {
        ASSERT_LE(count, kMaxBatchVertices);
        ASSERT_LE(size_t(first + count), frame_.size());
        for (int i = 0; i < n; ++i) {
            ASSERT_LT(idx[i], count);
            drawn.push_back(frame_[size_t(first + idx[i])]);
        }
        calls.push_back({'t', count, st.texture, st.shader, st.blend});
        NullRenderDevice::drawTriangles(first, count, idx, n, st);
    }
    // Logged in the same list as the draws, so that shape() shows which draws fall before and
    // after the step. It is not a draw call, and its vertex count and look are placeholders.
    void stencil(StencilOp, int, bool) override { calls.push_back({'s', 0, 0, ShaderKind::Normal, {}}); }
    std::string shape() const {
        std::string s;
        for (const Call& c : calls) s += c.what;
        return s;
    }

private:
    // The vertices last handed over by setFrameVertices; both draw methods look their corners up
    // here.
    std::vector<Vertex> frame_;
};

/// A quad whose corners all carry `id` in x, so drawn triangles can be traced back to it.
Quad tagged(int id) {
    // The members run x, y, r, g, b, a, u, v. All four corners share x, so the quad has no width,
    // and y tells them apart: 0 at bl, 1 at br, 2 at tl, 3 at tr.
    Vertex v{float(id), 0, 255, 255, 255, 255, 0, 0};
    Quad q{v, v, v, v};
    q.br.y = 1, q.tl.y = 2, q.tr.y = 3;
    return q;
}

/// The ids of the quads drawn, one per quad (six corners each), checking each is whole.
std::vector<int> quadsDrawn(const std::vector<Vertex>& drawn) {
    std::vector<int> ids;
    // Fewer than six corners left at the end are ignored, so an incomplete last quad shows up as
    // an id missing from the result rather than as a read past the end.
    for (size_t i = 0; i + 6 <= drawn.size(); i += 6) {
        int id = int(drawn[i].x);
        for (size_t k = 0; k < 6; ++k) EXPECT_EQ(int(drawn[i + k].x), id) << "quad " << ids.size() << " is torn";
        // The y values that tagged() gives to bl, br, tl, then tl, br, tr: the two triangles of a
        // quad in index order. Wrong corners or a wrong winding fail here even when the ids are
        // right.
        const float ys[6] = {0, 1, 2, 2, 1, 3};
        for (size_t k = 0; k < 6; ++k) EXPECT_EQ(drawn[i + k].y, ys[k]);
        ids.push_back(id);
    }
    return ids;
}

// The numbers from `from` up to but not including `n`; the end comes first in the argument list.
// upTo(20000, 10000) gives 10000 to 19999, and the list is empty if `from` is not below `n`.
std::vector<int> upTo(int n, int from = 0) {
    std::vector<int> v;
    for (int i = from; i < n; ++i) v.push_back(i);
    return v;
}

class RendererTest : public ::testing::Test {
protected:
    // The renderer is one shared instance, so commands left queued by a test that stopped at a
    // failed ASSERT would otherwise turn up in the next test's flush.
    void TearDown() override { r->discard(); }
    Renderer* r = Renderer::getInstance();
    RecordingDevice dev;
};

} // namespace

TEST_F(RendererTest, QuadsPastTheIndexLimitAreSplitAndDrawnOnceEach) {
    struct Case {
        const char* how;
        int quads;
        // Whether the quads arrive in a single addQuads call or one call each. The 20,000 case
        // runs both ways and expects the same split, so how the quads were queued must not show in
        // the draw calls.
        bool oneRequest;
        std::string shape;
    } cases[] = {
        {"exactly one draw's worth", kMaxBatchQuads, true, "q"},
        {"one quad more", kMaxBatchQuads + 1, true, "qq"},
        {"20,000 in one request", 20000, true, "qq"},
        {"20,000 sprites one by one", 20000, false, "qq"},
        {"three draws' worth", 2 * kMaxBatchQuads + 7, false, "qqq"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        dev.calls.clear();
        dev.drawn.clear();
        std::vector<Quad> quads;
        for (int i = 0; i < c.quads; ++i) quads.push_back(tagged(i));
        if (c.oneRequest)
            r->addQuads(0, nullptr, BlendFunc::alpha(), ShaderKind::Normal, quads.data(), c.quads);
        else
            for (const Quad& q : quads) r->addQuads(0, nullptr, BlendFunc::alpha(), ShaderKind::Normal, &q, 1);
        r->flush(&dev);
        EXPECT_EQ(dev.shape(), c.shape);
        // With no stencil steps queued, each letter of the shape is one draw call, so the
        // renderer's own count has to equal the length.
        EXPECT_EQ(r->lastDrawCalls(), int(c.shape.size()));
        // The first draw is filled to the limit before a second begins: one quad too many gives a
        // full draw and a draw of one quad, not two halves.
        EXPECT_EQ(dev.calls[0].vertices, std::min(c.quads, kMaxBatchQuads) * 4);
        EXPECT_EQ(quadsDrawn(dev.drawn), upTo(c.quads));
    }
}

// Everything here has depth 0, so queue order alone decides. Each stencil step ends the batch
// before it, and after BeginTest the change from Normal to AlphaTest splits quads 2 and 3 with no
// step between them, which gives the "qq" in the middle of the shape.
TEST_F(RendererTest, StencilStepsAndLookChangesBreakBatchesInQueueOrder) {
    Quad q[4] = {tagged(0), tagged(1), tagged(2), tagged(3)};
    BlendFunc alpha = BlendFunc::alpha();
    r->addQuads(0, nullptr, alpha, ShaderKind::Normal, &q[0], 1);
    r->addStencil(0, StencilOp::BeginWrite, 1, false);
    r->addQuads(0, nullptr, alpha, ShaderKind::Normal, &q[1], 1); // the mask
    r->addStencil(0, StencilOp::BeginTest, 1, false);
    r->addQuads(0, nullptr, alpha, ShaderKind::Normal, &q[2], 1);
    r->addQuads(0, nullptr, alpha, ShaderKind::AlphaTest, &q[3], 1);
    r->addStencil(0, StencilOp::End, 1, false);
    r->addQuads(0, nullptr, BlendFunc::additive(), ShaderKind::AlphaTest, &q[0], 1);
    r->flush(&dev);
    EXPECT_EQ(dev.shape(), "qsqsqqsq");
    EXPECT_EQ(quadsDrawn(dev.drawn), (std::vector<int>{0, 1, 2, 3, 0}));
    // A flush empties the queue, which is why the tests can queue and flush several times on the
    // one renderer.
    EXPECT_EQ(r->queuedCommands(), 0);
}

TEST_F(RendererTest, InterleavedGlobalDepthsDrawLowestFirstAndKeepQueueOrderAmongEquals) {
    // Depths 1 0 1 0 -1 with one look: after the sort the pieces of each depth follow one another
    // and, being alike, share a draw call.
    const float z[] = {1, 0, 1, 0, -1, 0};
    // Quad 4 has depth -1 and comes first, then 1, 3 and 5 at depth 0, then 0 and 2 at depth 1.
    // Within a depth the ids rise, which holds only if the sort is stable.
    for (int i = 0; i < 6; ++i) {
        Quad q = tagged(i);
        r->addQuads(z[i], nullptr, BlendFunc::alpha(), ShaderKind::Normal, &q, 1);
    }
    // Queued last but sorted by depth like a quad: 0.5 places it between the quads at 0 and those
    // at 1, so it cuts the single draw they would share into two.
    r->addStencil(0.5f, StencilOp::BeginWrite, 1, false);
    r->flush(&dev);
    EXPECT_EQ(quadsDrawn(dev.drawn), (std::vector<int>{4, 1, 3, 5, 0, 2}));
    EXPECT_EQ(dev.shape(), "qsq");

    // A depth order across the index limit: the upper depth's 10,000 quads were queued first.
    dev.calls.clear();
    dev.drawn.clear();
    for (int i = 0; i < 20000; ++i) {
        Quad q = tagged(i);
        r->addQuads(i < 10000 ? 1.0f : 0.0f, nullptr, BlendFunc::alpha(), ShaderKind::Normal, &q, 1);
    }
    r->flush(&dev);
    // The lower depth holds the second half of the ids, so 10000 to 19999 are drawn first and 0 to
    // 9999 after them. The break between the two draws comes from the index limit and not from the
    // change of depth, since both depths have the same look.
    std::vector<int> expect = upTo(20000, 10000), upper = upTo(10000);
    expect.insert(expect.end(), upper.begin(), upper.end());
    EXPECT_EQ(quadsDrawn(dev.drawn), expect);
    EXPECT_EQ(dev.shape(), "qq");
}

TEST_F(RendererTest, TrianglesShareABatchWithQuadsOfTheSameLook) {
    // Two triangles of a draw node between untextured quads, then quads again: one indexed call.
    Vertex tri[4] = {{100, 0, 1, 1, 1, 1, 0, 0}, {100, 1, 1, 1, 1, 1, 0, 0}, {100, 2, 1, 1, 1, 1, 0, 0},
                     {100, 3, 1, 1, 1, 1, 0, 0}};
    // The same corner order as a quad's, and the vertices above carry x 100 and y 0 to 3, so
    // quadsDrawn can read each triangle pair back as a quad with id 100.
    const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
    Quad a = tagged(1), b = tagged(2);
    r->addQuads(0, nullptr, BlendFunc::alpha(), ShaderKind::Normal, &a, 1);
    r->addTriangles(0, nullptr, BlendFunc::alpha(), ShaderKind::Normal, tri, 4, idx, 6);
    r->addTriangles(0, nullptr, BlendFunc::alpha(), ShaderKind::Normal, tri, 4, idx, 6);
    r->addQuads(0, nullptr, BlendFunc::alpha(), ShaderKind::Normal, &b, 1);
    r->flush(&dev);
    // One indexed list is enough to make the whole batch an indexed call; the quads on both sides
    // join it instead of being drawn by drawQuads.
    EXPECT_EQ(dev.shape(), "t");
    // Four vertices from each of the two quads and four from each of the two triangle lists.
    EXPECT_EQ(dev.calls[0].vertices, 16);
    EXPECT_EQ(quadsDrawn(dev.drawn), (std::vector<int>{1, 100, 100, 2}));
}

TEST_F(RendererTest, TriangleListsPastTheLimitFillTheirOwnBatchOrAreDropped) {
    // Lists that fit alone but not together go to two draw calls.
    std::vector<Vertex> verts(40000, Vertex{7, 0, 1, 1, 1, 1, 0, 0});
    // Index 39999 is the last vertex of its list. Two such lists need 80,000 vertices, more than
    // 16-bit indices can address, so the second must start a draw of its own with indices counted
    // from its own first vertex.
    std::vector<uint16_t> idx = {0, 1, 39999};
    r->addTriangles(0, nullptr, BlendFunc::alpha(), ShaderKind::Normal, verts.data(), 40000, idx.data(), 3);
    r->addTriangles(0, nullptr, BlendFunc::alpha(), ShaderKind::Normal, verts.data(), 40000, idx.data(), 3);
    r->flush(&dev);
    EXPECT_EQ(dev.shape(), "tt");
    EXPECT_EQ(dev.drawn.size(), 6u);

    std::vector<std::string> lines;
    setLogSink([&](LogLevel, const std::string& l) { lines.push_back(l); });
    // Clears the memory of messages that are logged only once, so that one already given earlier
    // in the run is still written and counted here.
    resetLogOnce();
    dev.calls.clear();
    // One vertex too many for any batch, so splitting between lists cannot help and the list is
    // dropped, although its three indices are all in range of the vertices.
    verts.resize(kMaxBatchVertices + 1);
    r->addTriangles(0, nullptr, BlendFunc::alpha(), ShaderKind::Normal, verts.data(), int(verts.size()), idx.data(), 3);
    // Five vertices have indices 0 to 4, so index 5 is one past the end. The whole list is dropped
    // with a log line, as is the oversized one before it, which makes the two lines expected
    // below.
    std::vector<uint16_t> past = {0, 1, 5};
    r->addTriangles(0, nullptr, BlendFunc::alpha(), ShaderKind::Normal, verts.data(), 5, past.data(), 3);
    // The sink holds a reference to the local `lines`, so it has to be removed before this test
    // returns.
    setLogSink(nullptr);
    r->flush(&dev);
    EXPECT_EQ(dev.shape(), "");
    EXPECT_EQ(lines.size(), 2u);
}

TEST_F(RendererTest, AlphaAdditiveGreyAndFlashingPicturesOfOneTextureShareADrawCall) {
    // Each vertex carries its look for the mixed program; a flash's colour becomes its lift.
    Quad q[5] = {tagged(0), tagged(1), tagged(2), tagged(3), tagged(4)};
    // Three different channel values, so that a mix-up of channels in the flash conversion shows
    // in the checks below.
    for (Vertex* v : {&q[2].bl, &q[2].br, &q[2].tl, &q[2].tr}) v->r = 200, v->g = 100, v->b = 0;
    r->addQuads(0, nullptr, BlendFunc::alpha(), ShaderKind::Normal, &q[0], 1);
    r->addQuads(0, nullptr, BlendFunc::additive(), ShaderKind::Normal, &q[1], 1);
    r->addQuads(0, nullptr, BlendFunc::alpha(), ShaderKind::Flash, &q[2], 1);
    r->addQuads(0, nullptr, BlendFunc::alpha(), ShaderKind::Normal, &q[3], 1);
    r->addQuads(0, nullptr, BlendFunc::alpha(), ShaderKind::Grey, &q[4], 1);
    r->flush(&dev);
    ASSERT_EQ(dev.shape(), "q");
    EXPECT_EQ(dev.calls[0].shader, ShaderKind::Mixed);
    EXPECT_EQ(dev.calls[0].blend, BlendFunc::premultiplied());
    EXPECT_EQ(quadsDrawn(dev.drawn), (std::vector<int>{0, 1, 2, 3, 4}));
    // Each quad takes six entries of `drawn`, so quad 1 starts at 6, quad 2 at 12 and quad 4 at
    // 24.
    const Vertex& additive = dev.drawn[6], &flash = dev.drawn[12];
    EXPECT_EQ(additive.additive, 255);
    EXPECT_EQ(dev.drawn[24].additive, kGreyMark);
    EXPECT_EQ(dev.drawn[0].additive, 0);
    // The flash colour moves to the lift and the vertex colour becomes what is left of 255: red
    // 200 gives lift 200 and colour 55, green 100 gives colour 155, blue 0 gives no lift.
    EXPECT_EQ(int(flash.r), 55);
    EXPECT_EQ(int(flash.liftR), 200);
    EXPECT_EQ(int(flash.g), 155);
    EXPECT_EQ(int(flash.liftB), 0);

    // Grey pictures alone keep the grey program, plain ones the plain program; a stencil mask's
    // pictures are never mixed.
    dev.calls.clear();
    dev.drawn.clear();
    r->addQuads(0, nullptr, BlendFunc::alpha(), ShaderKind::Grey, &q[4], 1);
    r->addQuads(0, nullptr, BlendFunc::alpha(), ShaderKind::Grey, &q[3], 1);
    r->flush(&dev);
    ASSERT_EQ(dev.shape(), "q");
    EXPECT_EQ(dev.calls[0].shader, ShaderKind::Grey);
    dev.calls.clear();
    dev.drawn.clear();
    r->addQuads(0, nullptr, BlendFunc::alpha(), ShaderKind::Normal, &q[0], 1);
    r->addQuads(0, nullptr, BlendFunc::alpha(), ShaderKind::Normal, &q[3], 1);
    r->addStencil(0, StencilOp::BeginWrite, 1, false);
    // The same additive picture is queued twice, here as the mask and again after BeginTest. The
    // mask has to keep its own program and blend, while the second is turned into the mixed look
    // even though it is alone in its batch.
    r->addQuads(0, nullptr, BlendFunc::additive(), ShaderKind::Normal, &q[1], 1);
    r->addStencil(0, StencilOp::BeginTest, 1, false);
    r->addQuads(0, nullptr, BlendFunc::additive(), ShaderKind::Normal, &q[1], 1);
    r->addStencil(0, StencilOp::End, 1, false);
    r->flush(&dev);
    ASSERT_EQ(dev.shape(), "qsqsqs");
    EXPECT_EQ(dev.calls[0].shader, ShaderKind::Normal);
    EXPECT_EQ(dev.calls[0].blend, BlendFunc::alpha());
    EXPECT_EQ(dev.calls[2].shader, ShaderKind::Normal) << "the mask";
    EXPECT_EQ(dev.calls[2].blend, BlendFunc::additive());
    EXPECT_EQ(dev.calls[4].shader, ShaderKind::Mixed) << "clipped content mixes again";
}

TEST_F(RendererTest, PiecesMoveBackToTheirLookOnlyPastWhatTheyDoNotOverlap) {
    // Two looks alternating; the case says where each piece lies (x of its left edge, 10 wide).
    auto box = [](int id, float x) {
        Quad q = tagged(id);
        // Only the right-hand corners get the extra 10. The y values still run from 0 to 3 in
        // every box, so x alone decides whether two boxes overlap.
        for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) v->x = x + (v == &q.br || v == &q.tr ? 10.f : 0.f);
        return q;
    };
    struct Case {
        const char* how;
        float x[4];
        bool stencilBetween;
        std::string shape;
        std::vector<float> order; // left edges in drawing order
    } cases[] = {
        {"side by side: one draw per look", {0, 20, 40, 60}, false, "qq", {0, 40, 20, 60}},
        {"touching edges share no pixel", {0, 10, 20, 30}, false, "qq", {0, 20, 10, 30}},
        {"the third covers the second, the fourth is free", {0, 20, 25, 60}, false, "qqq", {0, 20, 60, 25}},
        {"each covers the one before: queue order", {0, 5, 10, 15}, false, "qqqq", {0, 5, 10, 15}},
        {"a stencil step between: never crossed", {0, 20, 40, 60}, true, "qqsqq", {0, 20, 40, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        dev.calls.clear();
        dev.drawn.clear();
        for (int i = 0; i < 4; ++i) {
            // The operation itself does not matter here; any step serves as the barrier. Pieces 0
            // and 1 stay before it and 2 and 3 after it, so equal looks on either side are not
            // joined.
            if (c.stencilBetween && i == 2) r->addStencil(0, StencilOp::End, 1, false);
            Quad q = box(i, c.x[i]);
            // Normal and AlphaTest are used because they are not merged into the mixed program, so
            // the two looks can share a draw only by being regrouped. In the third case piece 2
            // (25 to 35) covers piece 1 (20 to 30) and stays, while piece 3 at 60 moves back past
            // it to join piece 1.
            r->addQuads(0, nullptr, BlendFunc::alpha(), i % 2 ? ShaderKind::AlphaTest : ShaderKind::Normal, &q, 1);
        }
        r->flush(&dev);
        EXPECT_EQ(dev.shape(), c.shape);
        std::vector<float> order;
        for (size_t k = 0; k + 6 <= dev.drawn.size(); k += 6) order.push_back(dev.drawn[k].x);
        EXPECT_EQ(order, c.order);
    }
}

TEST_F(RendererTest, APieceMovesBackThroughTheGapsOfAPieceOfManySprites) {
    auto box = [](int id, float x) {
        Quad q = tagged(id);
        for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) v->x = x + (v == &q.br || v == &q.tr ? 10.f : 0.f);
        return q;
    };
    // Look A at 100, then look B's two sprites at 0 and 40 (one piece spanning 0..50), then A
    // at 20, in B's gap: it joins the first A. At 35 it would cover a B sprite and stay.
    for (float last : {20.f, 35.f}) {
        SCOPED_TRACE(last);
        dev.calls.clear();
        dev.drawn.clear();
        // As one box, B spans 0 to 50 and would block the last piece at 20 as well as at 35. Only
        // a test against each sprite, 0 to 10 and 40 to 50, lets 20 to 30 through and stops 35 to
        // 45.
        Quad a0 = box(0, 100), b[2] = {box(1, 0), box(2, 40)}, a1 = box(3, last);
        r->addQuads(0, nullptr, BlendFunc::alpha(), ShaderKind::Normal, &a0, 1);
        r->addQuads(0, nullptr, BlendFunc::alpha(), ShaderKind::AlphaTest, b, 2);
        r->addQuads(0, nullptr, BlendFunc::alpha(), ShaderKind::Normal, &a1, 1);
        r->flush(&dev);
        std::vector<float> order;
        for (size_t k = 0; k + 6 <= dev.drawn.size(); k += 6) order.push_back(dev.drawn[k].x);
        if (last == 20.f) {
            EXPECT_EQ(dev.shape(), "qq");
            EXPECT_EQ(order, (std::vector<float>{100, 20, 0, 40}));
        } else {
            EXPECT_EQ(dev.shape(), "qqq");
            EXPECT_EQ(order, (std::vector<float>{100, 0, 40, 35}));
        }
    }
}

TEST_F(RendererTest, PlainColourDrawsFromTheWhiteTexelOfANeighbourAndSharesItsDrawCall) {
    Image img;
    img.width = img.height = 8;
    img.rgba.assign(size_t(8) * 8 * 4, 255);
    RefPtr<Texture2D> page(Texture2D::createWithImage(img, "page")), photo(Texture2D::createWithImage(img, "photo"));
    ASSERT_TRUE(page && photo);
    // Marks where the page can stand in for plain white. The photo gets no such mark, so plain
    // colour cannot be drawn from it. The two values differ so that swapped coordinates would be
    // noticed.
    page->setWhiteTexel(0.25f, 0.75f);
    auto box = [](int id, float x) {
        Quad q = tagged(id);
        // All coordinates start at 0.5, which is neither value of the white texel, so a vertex
        // that was moved to the texel can be told from one left alone.
        for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) v->x = x + (v == &q.br || v == &q.tr ? 10.f : 0.f), v->u = v->v = 0.5f;
        return q;
    };
    // Pictures at 0 and 40 with a dim from -100 to 100 between them, covering both.
    struct Case {
        const char* how;
        Texture2D *below, *above;
        bool masked;
        std::string shape;
        bool paged; // the dim samples the page's white texel
    } cases[] = {
        {"the page below: the dim joins it", page.get(), photo.get(), false, "qq", true},
        {"the page above: it joins that", photo.get(), page.get(), false, "qq", true},
        {"no page with a white texel: the white texture", photo.get(), photo.get(), false, "qqq", false},
        {"a mask draws with the white texture", page.get(), page.get(), true, "qsqsqs", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        dev.calls.clear();
        dev.drawn.clear();
        Quad below = box(0, 0), above = box(1, 40), dim = box(2, -100);
        // Only the right edge moves, from -90 to 100, so the dim overlaps both pictures and cannot
        // change places with either.
        for (Vertex* v : {&dim.br, &dim.tr}) v->x = 100;
        r->addQuads(0, c.below, BlendFunc::alpha(), ShaderKind::Normal, &below, 1);
        // Between BeginWrite and BeginTest the dim is the mask itself. It keeps the white texture
        // even with the page on both sides of it.
        if (c.masked) r->addStencil(0, StencilOp::BeginWrite, 1, false);
        r->addQuads(0, nullptr, BlendFunc::alpha(), ShaderKind::Normal, &dim, 1);
        if (c.masked) r->addStencil(0, StencilOp::BeginTest, 1, false);
        r->addQuads(0, c.above, BlendFunc::alpha(), ShaderKind::Normal, &above, 1);
        if (c.masked) r->addStencil(0, StencilOp::End, 1, false);
        r->flush(&dev);
        EXPECT_EQ(dev.shape(), c.shape);
        ASSERT_EQ(dev.drawn.size(), 18u);
        EXPECT_EQ(dev.drawn[0].x, 0.f);
        EXPECT_EQ(dev.drawn[6].x, -100.f) << "the drawing order stays";
        EXPECT_EQ(dev.drawn[12].x, 40.f);
        const Vertex& d = dev.drawn[6];
        // The renderer rewrites the coordinates only when the dim borrows the page; otherwise the
        // 0.5 from box() must come through.
        EXPECT_EQ(d.u, c.paged ? 0.25f : 0.5f);
        EXPECT_EQ(d.v, c.paged ? 0.75f : 0.5f);
        EXPECT_EQ(dev.drawn[0].u, 0.5f) << "pictures keep their coordinates";
    }
}

TEST_F(RendererTest, PlainColourLeftAloneByRegroupingReadsThePageOfTheBatchBeforeIt) {
    Image img;
    img.width = img.height = 8;
    img.rgba.assign(size_t(8) * 8 * 4, 255);
    RefPtr<Texture2D> a(Texture2D::createWithImage(img, "a")), b(Texture2D::createWithImage(img, "b")),
        photo(Texture2D::createWithImage(img, "photo"));
    ASSERT_TRUE(a && b && photo);
    a->setWhiteTexel(0.25f, 0.25f);
    b->setWhiteTexel(0.75f, 0.75f);
    auto box = [](int id, float x, float w) {
        Quad q = tagged(id);
        for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) v->x = x + (v == &q.br || v == &q.tr ? w : 0.f), v->u = v->v = 0.5f;
        return q;
    };
    // Page a at 0, page b at 200, page a at 400 (joins the first a), then a dim over everything
    // (painted from the a just before it), then a photo: regrouped, the dim follows b's batch.
    Quad q[] = {box(0, 0, 10), box(1, 200, 10), box(2, 400, 10), box(3, -100, 700), box(4, 600, 10)};
    Texture2D* tex[] = {a.get(), b.get(), a.get(), nullptr, photo.get()};
    // The second piece of page a passes b, which it does not overlap, and joins the first. The dim
    // spans -100 to 600 and cannot pass anything, so it ends up after b. Coordinates chosen from
    // a, its neighbour in the queue, would then be wrong for the texture it is drawn with.
    for (int i = 0; i < 5; ++i) r->addQuads(0, tex[i], BlendFunc::alpha(), ShaderKind::Normal, &q[i], 1);
    r->flush(&dev);
    EXPECT_EQ(dev.shape(), "qqq") << "a, b with the dim, the photo";
    ASSERT_EQ(dev.drawn.size(), 30u);
    // Regrouped, the quads start at x 0, 400, 200, -100 and 600, so b is the third quad, at entry
    // 12, and the dim the fourth, at entry 18.
    EXPECT_EQ(dev.drawn[12].x, 200.f);
    EXPECT_EQ(dev.drawn[18].x, -100.f) << "the dim right after b";
    EXPECT_EQ(dev.drawn[18].u, 0.75f);
    EXPECT_EQ(dev.drawn[18].v, 0.75f);
}

TEST_F(RendererTest, AClipRectangleCutsUprightQuadsAndRefusesWhatItCannotCut) {
    // A quad from (x0, y0) to (x1, y1) whose texture coordinates run 0..1 across it.
    auto box = [](float x0, float y0, float x1, float y1) {
        Quad q;
        q.bl = {x0, y0, 255, 255, 255, 255, 0, 1};
        q.br = {x1, y0, 255, 255, 255, 255, 1, 1};
        q.tl = {x0, y1, 255, 255, 255, 255, 0, 0};
        q.tr = {x1, y1, 255, 255, 255, 255, 1, 0};
        return q;
    };
    // Lies wholly outside the rectangle, yet must survive, because it was queued before
    // beginClipRect and the clip applies only to what follows.
    Quad before = box(-50, -50, -40, -40);
    r->addQuads(0, nullptr, BlendFunc::alpha(), ShaderKind::Normal, &before, 1);
    ASSERT_TRUE(r->beginClipRect(0, 0, 100, 100));
    // The refused call must also leave the first rectangle in force: the cuts checked below are
    // still at 100, not at 10.
    EXPECT_FALSE(r->beginClipRect(0, 0, 10, 10)) << "one at a time";
    // In order: wholly inside, crossing three edges, wholly outside, and mirrored with its left
    // corners to the right of its right ones.
    Quad in[4] = {box(10, 10, 20, 20), box(-100, 50, 300, 150), box(200, 200, 210, 210), box(90, 0, 70, 100)};
    r->addQuads(0, nullptr, BlendFunc::alpha(), ShaderKind::Normal, in, 4);
    ASSERT_TRUE(r->endClipRect());
    r->flush(&dev);
    ASSERT_EQ(dev.shape(), "q") << "one batch with what came before";
    ASSERT_EQ(dev.drawn.size(), 4 * 6u) << "the quad outside is gone";
    auto corner = [&](int quad, int k) { return dev.drawn[size_t(quad) * 6 + size_t(k)]; }; // bl br tl br tl tr
    EXPECT_EQ(corner(1, 0).x, 10.f);
    EXPECT_EQ(corner(1, 0).u, 0.f) << "inside: untouched";
    // Straddling: cut to x 0..100, y 50..100; u follows x across -100..300, v from the top.
    EXPECT_EQ(corner(2, 0).x, 0.f);
    EXPECT_EQ(corner(2, 0).y, 50.f);
    // The quad is 400 wide from -100, so the cut at x 0 gives u = 100 / 400 = 0.25 and the one at
    // x 100 gives 200 / 400 = 0.5. In height it runs from 50 to 150, so the cut at y 100 leaves v
    // halfway, at 0.5.
    EXPECT_FLOAT_EQ(corner(2, 0).u, 0.25f);
    EXPECT_FLOAT_EQ(corner(2, 5).x, 100.f);
    EXPECT_FLOAT_EQ(corner(2, 5).y, 100.f);
    EXPECT_FLOAT_EQ(corner(2, 5).u, 0.5f);
    EXPECT_FLOAT_EQ(corner(2, 5).v, 0.5f);
    // Mirrored (left corner at 90, right at 70): still mirrored after the cut.
    EXPECT_EQ(corner(3, 0).x, 90.f);
    EXPECT_EQ(corner(3, 1).x, 70.f);
    EXPECT_EQ(corner(3, 0).u, 0.f);

    // What cannot be cut is refused, and taking it back leaves the queue as it was.
    struct Case {
        const char* how;
        // A plain function pointer, so the lambdas cannot capture anything and get the renderer as
        // their argument.
        void (*queue)(Renderer*);
    } refused[] = {
        {"triangles",
         [](Renderer* rr) {
             Vertex v[3] = {{0, 0, 255, 255, 255, 255, 0, 0}, {10, 0, 255, 255, 255, 255, 0, 0}, {0, 10, 255, 255, 255, 255, 0, 0}};
             const uint16_t idx[3] = {0, 1, 2};
             rr->addTriangles(0, nullptr, BlendFunc::alpha(), ShaderKind::Normal, v, 3, idx, 3);
         }},
        {"a turned quad",
         [](Renderer* rr) {
             Quad q;
             q.bl = {5, 0, 255, 255, 255, 255, 0, 1};
             q.br = {10, 5, 255, 255, 255, 255, 1, 1};
             q.tl = {0, 5, 255, 255, 255, 255, 0, 0};
             q.tr = {5, 10, 255, 255, 255, 255, 1, 0};
             rr->addQuads(0, nullptr, BlendFunc::alpha(), ShaderKind::Normal, &q, 1);
         }},
        {"a stencil step", [](Renderer* rr) { rr->addStencil(0, StencilOp::BeginWrite, 1, false); }},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.how);
        dev.calls.clear();
        dev.drawn.clear();
        r->addQuads(0, nullptr, BlendFunc::alpha(), ShaderKind::Normal, &before, 1);
        ASSERT_TRUE(r->beginClipRect(0, 0, 100, 100));
        // This quad could be cut without trouble. It is queued ahead of the refused command to
        // show that dropClipped removes everything since beginClipRect, not just the offending
        // piece.
        r->addQuads(0, nullptr, BlendFunc::alpha(), ShaderKind::Normal, in, 1);
        c.queue(r);
        EXPECT_FALSE(r->endClipRect());
        r->dropClipped();
        EXPECT_EQ(r->queuedCommands(), 1);
        r->flush(&dev);
        EXPECT_EQ(dev.drawn.size(), 6u) << "only the quad from before";
    }
}

TEST_F(RendererTest, AtTheScreenEdgeUprightQuadsAreCutAndThoseWhollyOutsideLeftEmpty) {
    // A device that draws pixels gets quads that cross the screen's edge cut to it (same pixels,
    // same texture coordinates where they land); a device that draws nothing gets them as queued.
    struct PixelDevice : RecordingDevice {
        bool wantsPixels() const override { return true; }
    };
    auto box = [](float x0, float y0, float x1, float y1, uint8_t red = 255) {
        Quad q;
        q.bl = {x0, y0, red, 255, 255, 255, 0, 1};
        q.br = {x1, y0, red, 255, 255, 255, 1, 1};
        q.tl = {x0, y1, red, 255, 255, 255, 0, 0};
        q.tr = {x1, y1, red, 255, 255, 255, 1, 0};
        return q;
    };
    Quad shaded = box(-10, 10, 10, 20);
    // The quad crosses the left edge and is upright, so its uneven colour is the only thing that
    // keeps it whole; its left corner is still expected at -10.
    shaded.tr.r = 0; // a colour that runs across the quad is not cut
    Quad turned;
    // Reaches from x 710 to 730, across the right edge at 720, but its sides are slanted, so it
    // too is passed on uncut.
    turned.bl = {715, 0, 255, 255, 255, 255, 0, 1};
    turned.br = {730, 5, 255, 255, 255, 255, 1, 1};
    turned.tl = {710, 5, 255, 255, 255, 255, 0, 0};
    turned.tr = {725, 10, 255, 255, 255, 255, 1, 0};
    const Quad in[5] = {box(10, 10, 20, 20), box(-100, 1200, 300, 1300), box(800, 10, 900, 20), shaded, turned};
    r->setScreen(720, 1280);
    PixelDevice px;
    // The cast gives both list elements one pointer type, without which the list's type could not
    // be deduced.
    for (RecordingDevice* d : {static_cast<RecordingDevice*>(&px), &dev}) {
        SCOPED_TRACE(d == &px ? "a device that draws" : "the null device");
        r->addQuads(0, nullptr, BlendFunc::alpha(), ShaderKind::Normal, in, 5);
        r->flush(d);
        // Unlike a clip rectangle, the screen edge removes no quads: one that lies outside keeps
        // its six corners but covers no area, so the count is the same for both devices.
        ASSERT_EQ(d->drawn.size(), 5 * 6u) << "every quad keeps its place";
        auto corner = [&](int quad, int k) { return d->drawn[size_t(quad) * 6 + size_t(k)]; }; // bl br tl br tl tr
        EXPECT_EQ(corner(0, 0).x, 10.f);
        EXPECT_EQ(corner(3, 0).x, -10.f);
        EXPECT_EQ(corner(4, 1).x, 730.f);
        if (d == &dev) {
            EXPECT_EQ(corner(1, 0).x, -100.f);
            EXPECT_EQ(corner(2, 0).x, 800.f);
            continue;
        }
        // Cut to x 0..300, y 1200..1280; u runs 0..1 over x -100..300, v 1..0 over y 1200..1300.
        EXPECT_EQ(corner(1, 0).x, 0.f);
        EXPECT_FLOAT_EQ(corner(1, 0).u, 0.25f);
        EXPECT_EQ(corner(1, 5).x, 300.f);
        EXPECT_EQ(corner(1, 5).y, 1280.f);
        // The quad is 100 high and the cut at 1280 is 80 above its lower edge, so v has fallen
        // from 1 to 1 - 80 / 100 = 0.2.
        EXPECT_FLOAT_EQ(corner(1, 5).v, 0.2f);
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(corner(2, k).x, 720.f) << "wholly outside: empty, on the screen's edge";
            EXPECT_EQ(corner(2, k).y, 10.f);
        }
    }
    // The renderer is shared with the other tests, so the screen size set above must not stay
    // behind.
    r->setScreen(0, 0);
}
