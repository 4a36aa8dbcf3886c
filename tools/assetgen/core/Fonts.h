#pragma once
// The typeface of the pictures' text: a system font from a Debian package, loaded once.
#include <cairo.h>

namespace ag {

class Fonts {
public:
    /// DejaVu Sans Bold (fonts-dejavu-core); throws when no bold sans face can be found.
    static cairo_font_face_t* bold();
};

} // namespace ag
