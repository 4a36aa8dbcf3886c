/*
 * Turns the characters of a recipe into one page picture and the text file that describes it. Each
 * outline is copied out of FreeType and measured together with its margin, outline and shadow,
 * then the boxes are packed on shelves, drawn with cairo and listed with their offsets, advances
 * and kerning. The Glyph records carry the results from step to step, so measuring must come
 * before packing, and packing before drawing and writing. FreeType works in 1/64 pixels with y up
 * and the page in pixels with y down; PathSink converts between them.
 */
#include "FontBaker.h"

#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace fgen {
namespace {

// One character of the font. A width of 0 marks a character without a picture, such as a space;
// packing, drawing and the y offset all test for it.
struct Glyph {
    char32_t code = 0;
    // Glyph of the first character in the drawn run; the kerning lookup uses it.
    FT_UInt index = 0;
    int left = 0, top = 0;   ///< picture box relative to the pen, pixels, y up
    int width = 0, height = 0;
    int x = 0, y = 0;        ///< place on the page
    int advance = 0;
    // A copy is needed because FreeType reuses the face's single glyph slot on the next load.
    std::vector<FT_Vector> points; ///< copy of the outline (26.6)
    std::vector<char> tags;
    std::vector<short> contours;
};

// State handed through FreeType's outline callbacks. A point 640 units up lies 640 / 64 = 10
// pixels above oy, hence the minus in py.
struct PathSink {
    cairo_t* cr;
    double ox, oy; ///< page position of the pen origin (y down)
    // End of the previous segment, already in page coordinates. Every callback must update it,
    // because conicTo needs the start point and FreeType does not pass it.
    double lastX = 0, lastY = 0;
    double px(const FT_Vector* v) const { return ox + v->x / 64.0; }
    double py(const FT_Vector* v) const { return oy - v->y / 64.0; }
};

// A new contour starts here, so the one before it is closed first; for the first contour the path
// is still empty and the close does nothing. The callbacks return 0 because any other value stops
// the decomposition.
int moveTo(const FT_Vector* to, void* user) {
    auto* s = static_cast<PathSink*>(user);
    cairo_close_path(s->cr);
    cairo_move_to(s->cr, s->px(to), s->py(to));
    s->lastX = s->px(to);
    s->lastY = s->py(to);
    return 0;
}
int lineTo(const FT_Vector* to, void* user) {
    auto* s = static_cast<PathSink*>(user);
    cairo_line_to(s->cr, s->px(to), s->py(to));
    s->lastX = s->px(to);
    s->lastY = s->py(to);
    return 0;
}
int conicTo(const FT_Vector* c, const FT_Vector* to, void* user) {
    auto* s = static_cast<PathSink*>(user);
    // A quadratic Bézier as the cubic that traces the same curve.
    const double cx = s->px(c), cy = s->py(c), x = s->px(to), y = s->py(to);
    // Each cubic control point lies two thirds of the way from an end point to the quadratic one:
    // from (0,0) by (3,3) to (6,0) gives (2,2) and (4,2).
    cairo_curve_to(s->cr, s->lastX + 2.0 / 3.0 * (cx - s->lastX), s->lastY + 2.0 / 3.0 * (cy - s->lastY),
                   x + 2.0 / 3.0 * (cx - x), y + 2.0 / 3.0 * (cy - y), x, y);
    s->lastX = x;
    s->lastY = y;
    return 0;
}
int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* s = static_cast<PathSink*>(user);
    cairo_curve_to(s->cr, s->px(c1), s->py(c1), s->px(c2), s->py(c2), s->px(to), s->py(to));
    s->lastX = s->px(to);
    s->lastY = s->py(to);
    return 0;
}

// Replaces cairo's current path with the glyph's outline, pen origin at (ox, oy), and leaves it
// for the caller to fill or stroke. The FT_Outline only points into the glyph's vectors and owns
// nothing.
void tracePath(cairo_t* cr, Glyph& g, double ox, double oy) {
    FT_Outline outline{};
    outline.n_points = static_cast<short>(g.points.size());
    outline.n_contours = static_cast<short>(g.contours.size());
    outline.points = g.points.data();
    outline.tags = g.tags.data();
    outline.contours = g.contours.data();
    FT_Outline_Funcs funcs{moveTo, lineTo, conicTo, cubicTo, 0, 0};
    PathSink sink{cr, ox, oy};
    cairo_new_path(cr);
    FT_Outline_Decompose(&outline, &funcs, &sink);
    // moveTo closes only the contour before it, so the last one is closed here.
    cairo_close_path(cr);
}

void setColor(cairo_t* cr, const Rgba& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

/// Shelf packing into a page `width` wide; returns the height used, or -1 when a glyph is wider.
int pack(std::vector<Glyph*>& order, int width, int spacing) {
    // Starting at `spacing` keeps the page's left and top edges clear. The caller sorts by height,
    // so the first glyph on a shelf sets its height.
    int x = spacing, y = spacing, shelf = 0;
    for (Glyph* g : order) {
        if (g->width + 2 * spacing > width) return -1;
        // With width 64, spacing 2 and glyphs 30 by 20, the second would start at 34 and need 66,
        // so it opens a new shelf at y 24; the height returned is then 46.
        if (x + g->width + spacing > width) {
            x = spacing;
            y += shelf + spacing;
            shelf = 0;
        }
        g->x = g->width ? x : 0;
        g->y = g->width ? y : 0;
        if (g->width) {
            x += g->width + spacing;
            shelf = std::max(shelf, g->height);
        }
    }
    return y + shelf + spacing;
}

} // namespace

bool bakeFont(const FontRecipe& recipe, const std::string& facePath, const std::string& outDir,
              const std::string& name, std::string& error) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib)) {
        error = "FreeType did not start";
        return false;
    }
    // The guards are destroyed in reverse order, so the face is released before the library that
    // owns it. Keep this one declared first.
    std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> libGuard(lib, FT_Done_FreeType);
    FT_Face face = nullptr;
    if (FT_New_Face(lib, facePath.c_str(), 0, &face)) {
        error = "cannot open face " + facePath;
        return false;
    }
    std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)> faceGuard(face, FT_Done_Face);
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(recipe.size));

    // Strokes are drawn 2 * outline wide and centred on the contour, so they reach `outline`
    // pixels outward. An outline of 2.5 with padding 1 gives a margin of 4.
    const int margin = static_cast<int>(std::ceil(recipe.outline)) + recipe.padding;
    const double sx = recipe.shadowColor.a > 0 ? recipe.shadowX : 0.0;
    const double sy = recipe.shadowColor.a > 0 ? recipe.shadowY : 0.0;
    const int ascender = static_cast<int>(std::ceil(face->size->metrics.ascender / 64.0));
    // The descender is negative below the baseline, so floor rounds it away from the line.
    // Ascender 30, descender -8 and margin 4 give base 34 and line height 46.
    const int descender = static_cast<int>(std::floor(face->size->metrics.descender / 64.0));
    const int base = ascender + margin;
    const int lineHeight = ascender - descender + 2 * margin;

    std::vector<Glyph> glyphs;
    for (char32_t c : recipe.chars) {
        // A character repeated in the recipe is baked once, at its first place.
        if (std::any_of(glyphs.begin(), glyphs.end(), [&](const Glyph& g) { return g.code == c; })) continue;
        Glyph g;
        g.code = c;
        // The outline is the run of characters the glyph is drawn as (usually just itself),
        // each placed at the pen position the ones before it leave.
        const auto alias = recipe.drawAs.find(c);
        const std::u32string run = alias == recipe.drawAs.end() ? std::u32string(1, c) : alias->second;
        FT_Pos pen = 0;
        bool firstPart = true;
        for (char32_t part : run) {
            const FT_UInt index = FT_Get_Char_Index(face, part);
            // Index 0 is the face's "missing glyph" picture; stopping here keeps it out of the
            // font.
            if (index == 0) {
                error = "the face has no glyph for U+" + std::to_string(static_cast<unsigned>(part));
                return false;
            }
            if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) ||
                face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
                error = "cannot load an outline for U+" + std::to_string(static_cast<unsigned>(part));
                return false;
            }
            if (firstPart) g.index = index;
            firstPart = false;
            const FT_Outline& po = face->glyph->outline;
            const short first = static_cast<short>(g.points.size());
            for (int k = 0; k < po.n_points; ++k) g.points.push_back(FT_Vector{po.points[k].x + pen, po.points[k].y});
            g.tags.insert(g.tags.end(), po.tags, po.tags + po.n_points);
            // Contours are stored as the index of their last point, so a later part's ends are
            // shifted by the points already there: ends 3 and 7 after 12 points become 15 and 19.
            for (int k = 0; k < po.n_contours; ++k) g.contours.push_back(static_cast<short>(po.contours[k] + first));
            pen += face->glyph->advance.x;
        }
        FT_Outline o{};
        o.n_points = static_cast<short>(g.points.size());
        o.n_contours = static_cast<short>(g.contours.size());
        o.points = g.points.data();
        o.tags = g.tags.data();
        o.contours = g.contours.data();
        // The outline widens the step once, not once per side. A pen of 1290 units rounds to 20;
        // with outline 2.5 and extra advance 1 the result is 24.
        g.advance = static_cast<int>(std::lround(pen / 64.0)) + static_cast<int>(std::ceil(recipe.outline)) + recipe.extraAdvance;
        if (o.n_points > 0) {
            FT_BBox box;
            FT_Outline_Get_CBox(&o, &box);
            // The box grows only on the side the shadow falls: sx = 3 adds 3 on the right and
            // nothing on the left. A positive sy is downward on the page, so it lowers the bottom
            // edge. Rounding outward keeps partly covered pixels inside.
            const int l = static_cast<int>(std::floor(box.xMin / 64.0 - margin - std::max(0.0, -sx)));
            const int r = static_cast<int>(std::ceil(box.xMax / 64.0 + margin + std::max(0.0, sx)));
            const int t = static_cast<int>(std::ceil(box.yMax / 64.0 + margin + std::max(0.0, -sy)));
            const int b = static_cast<int>(std::floor(box.yMin / 64.0 - margin - std::max(0.0, sy)));
            g.left = l;
            g.top = t;
            g.width = r - l;
            g.height = t - b;
        }
        glyphs.push_back(std::move(g));
    }

    // The gradient spans the cap height, so every glyph of a label shares one colour ramp.
    double capHeight = ascender * 0.73;
    // This load overwrites the face's glyph slot, which is fine because the outlines were copied
    // above.
    if (FT_UInt zero = FT_Get_Char_Index(face, '0'); zero && !FT_Load_Glyph(face, zero, FT_LOAD_NO_HINTING)) {
        FT_BBox box;
        FT_Outline_Get_CBox(&face->glyph->outline, &box);
        capHeight = box.yMax / 64.0;
    }

    std::vector<Glyph*> order;
    // These are pointers into `glyphs`, so that vector must not grow from here on. Sorting the
    // pointers leaves the glyphs themselves in recipe order for the text file.
    for (Glyph& g : glyphs) order.push_back(&g);
    std::stable_sort(order.begin(), order.end(), [](const Glyph* a, const Glyph* b) { return a->height > b->height; });
    int pageW = 64, pageH = 0;
    // Each try packs afresh and overwrites the positions of the last. A width is accepted once the
    // used height is no larger than it; the height is then the smallest power of two from 16 that
    // holds it, so 100 used rows give 128.
    for (;; pageW *= 2) {
        const int used = pack(order, pageW, recipe.spacing);
        if (used > 0 && used <= pageW) {
            pageH = 16;
            while (pageH < used) pageH *= 2;
            break;
        }
        if (pageW > 4096) {
            error = "glyphs do not fit on one 4096 page";
            return false;
        }
    }

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pageW, pageH);
    cairo_t* cr = cairo_create(surface);
    // Round joins stay within the outline distance the margin allows for; mitred corners could
    // spike past it.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    for (Glyph& g : glyphs) {
        if (!g.width) continue;
        // Puts the box's corner at (g.x, g.y): with x 10 and left -4 the pen is at 14, with y 2
        // and top 30 the baseline is at 32.
        const double ox = g.x - g.left, oy = g.y + g.top; // pen origin on the page
        cairo_save(cr);
        // The clip keeps the drawing inside its own box, off the neighbours on the page.
        cairo_rectangle(cr, g.x, g.y, g.width, g.height);
        cairo_clip(cr);
        if (recipe.shadowColor.a > 0) {
            tracePath(cr, g, ox + sx, oy + sy);
            setColor(cr, recipe.shadowColor);
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, 2.0 * recipe.outline);
            if (recipe.outline > 0) cairo_stroke(cr);
            // Without an outline the preserved path is still there, so it is dropped here.
            cairo_new_path(cr);
        }
        // The stroke goes under the fill, which covers its inner half and leaves only the outer
        // part visible.
        if (recipe.outline > 0) {
            tracePath(cr, g, ox, oy);
            setColor(cr, recipe.outlineColor);
            cairo_set_line_width(cr, 2.0 * recipe.outline);
            cairo_stroke(cr);
        }
        tracePath(cr, g, ox, oy);
        // Runs from the cap line to the baseline: baseline 32 and cap height 22 put the top colour
        // at y 10. PAD carries the end colours on into accents and descenders.
        cairo_pattern_t* grad = cairo_pattern_create_linear(0, oy - capHeight, 0, oy);
        cairo_pattern_add_color_stop_rgba(grad, 0, recipe.fillTop.r, recipe.fillTop.g, recipe.fillTop.b, recipe.fillTop.a);
        cairo_pattern_add_color_stop_rgba(grad, 1, recipe.fillBottom.r, recipe.fillBottom.g, recipe.fillBottom.b, recipe.fillBottom.a);
        cairo_pattern_set_extend(grad, CAIRO_EXTEND_PAD);
        cairo_set_source(cr, grad);
        cairo_fill(cr);
        cairo_pattern_destroy(grad);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    const std::string pngName = name + ".png";
    const std::string pngTmp = outDir + "/" + pngName + ".tmp";
    const cairo_status_t st = cairo_surface_write_to_png(surface, pngTmp.c_str());
    cairo_surface_destroy(surface);
    // The rename runs only after a good write, so a failed write does not replace an existing
    // page.
    if (st != CAIRO_STATUS_SUCCESS || std::rename(pngTmp.c_str(), (outDir + "/" + pngName).c_str()) != 0) {
        error = "cannot write " + pngName;
        return false;
    }

    std::ostringstream f;
    const std::string faceName = std::string(face->family_name ? face->family_name : "font") +
                                 (face->style_name && std::string(face->style_name) != "Book" ? std::string(" ") + face->style_name : "");
    const bool bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    f << "info face=\"" << faceName << "\" size=" << recipe.size << " bold=" << (bold ? 1 : 0) << " italic=0 charset=\"\" unicode=1"
      << " stretchH=100 smooth=1 aa=1 padding=" << margin << ',' << margin << ',' << margin << ',' << margin << " spacing="
      << recipe.spacing << ',' << recipe.spacing << " outline=" << static_cast<int>(std::ceil(recipe.outline)) << "\n";
    f << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << pageW << " scaleH=" << pageH
      << " pages=1 packed=0 alphaChnl=0 redChnl=0 greenChnl=0 blueChnl=0\n";
    f << "page id=0 file=\"" << pngName << "\"\n";
    f << "chars count=" << glyphs.size() << "\n";
    for (const Glyph& g : glyphs) {
        // yoffset is measured down from the top of the line: base 34 and top 30 give 4.
        f << "char id=" << static_cast<unsigned>(g.code) << " x=" << g.x << " y=" << g.y << " width=" << g.width
          << " height=" << g.height << " xoffset=" << g.left << " yoffset=" << (g.width ? base - g.top : 0)
          << " xadvance=" << g.advance << " page=0 chnl=15";
        f << "\n";
    }
    // Collected first because the count has to be written before the pairs.
    std::vector<std::string> kerns;
    if (FT_HAS_KERNING(face)) {
        for (const Glyph& a : glyphs)
            for (const Glyph& b : glyphs) {
                FT_Vector k{};
                if (FT_Get_Kerning(face, a.index, b.index, FT_KERNING_UNFITTED, &k)) continue;
                // Kerning below half a pixel rounds to 0 and is left out: -20 units vanish, -40
                // become -1.
                const long amount = std::lround(k.x / 64.0);
                if (amount != 0)
                    kerns.push_back("kerning first=" + std::to_string(static_cast<unsigned>(a.code)) + " second=" +
                                    std::to_string(static_cast<unsigned>(b.code)) + " amount=" + std::to_string(amount));
            }
    }
    f << "kernings count=" << kerns.size() << "\n";
    for (const std::string& k : kerns) f << k << "\n";

    const std::string fntPath = outDir + "/" + name + ".fnt";
    {
        // The inner braces close the stream, and so flush it, before the rename.
        std::ofstream out(fntPath + ".tmp", std::ios::binary | std::ios::trunc);
        out << f.str();
        if (!out) {
            error = "cannot write " + fntPath;
            return false;
        }
    }
    if (std::rename((fntPath + ".tmp").c_str(), fntPath.c_str()) != 0) {
        error = "cannot write " + fntPath;
        return false;
    }
    return true;
}

} // namespace fgen
