/*
 * Finds an installed bold font among fixed paths, opens it through FreeType and hands cairo one
 * shared face.
 */
#include "Fonts.h"
#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <filesystem>
#include <stdexcept>

namespace ag {

cairo_font_face_t* Fonts::bold() {
    // The initialiser runs once and the face is kept until the program ends, since cairo goes on
    // using the FreeType face. After a throw, the next call tries again.
    static cairo_font_face_t* face = [] {
        static FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) throw std::runtime_error("FreeType failed to start");
        const char* candidates[] = {
            "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
            "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
            "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
        };
        for (const char* path : candidates) {
            if (!std::filesystem::exists(path)) continue;
            FT_Face ft = nullptr;
            if (FT_New_Face(lib, path, 0, &ft) != 0) continue;
            return cairo_ft_font_face_create_for_ft_face(ft, 0);
        }
        throw std::runtime_error("no DejaVu Sans Bold font found (install fonts-dejavu-core)");
    }();
    return face;
}

} // namespace ag
