// Pictures in the browser: stb_image decodes what the desktop hands to SDL2_image, and
// stb_image_write writes the PNGs the desktop writes through SDL2_image.
#include "WebPlatform.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <climits>
#include <cstring>

namespace eng {

bool decodeImageStb(const std::vector<uint8_t>& bytes, Image& out, std::string& error) {
    if (bytes.size() > size_t(INT_MAX)) {
        error = "file too large";
        return false;
    }
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) {
        error = stbi_failure_reason() ? stbi_failure_reason() : "not a PNG or JPEG picture";
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
    stbi_image_free(pixels);
    return true;
}

bool writePng(const Image& img, const std::string& path) {
    if (!img.valid()) return false;
    return stbi_write_png(path.c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4) != 0;
}

} // namespace eng
