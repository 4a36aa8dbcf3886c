#pragma once
// A picture uploaded to the drawing device. Sizes are in pixels; one pixel is one design
// point at the design resolution.
#include "engine/Ref.h"
#include "engine/Types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class RenderDevice;

/// Decoded RGBA8 pixels, rows top first (as image files store them).
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    bool valid() const { return width > 0 && height > 0 && rgba.size() == size_t(width) * height * 4; }
    /// A size without pixels: what a device that draws nothing is given (see readImageSize).
    bool sizeOnly() const { return width > 0 && height > 0 && rgba.empty(); }
};

/// Width and height from a PNG or JPEG header, without decoding; false for anything else or a
/// damaged header.
bool readImageSize(const std::vector<uint8_t>& bytes, int& width, int& height);

class Texture2D : public Ref {
public:
    /// Uploads `img` to the current device. The texture keeps no copy of the pixels.
    static Texture2D* createWithImage(const Image& img, const std::string& key = "");
    ~Texture2D() override;

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    /// Device handle (0 on the null device, which still tracks sizes).
    uint32_t getHandle() const { return handle_; }
    const std::string& getKey() const { return key_; }
    /// True for the stand-in drawn where a picture is missing.
    bool isPlaceholder() const { return placeholder_; }
    void setPlaceholder(bool p) { placeholder_ = p; }
    /// Smooth (linear) or pixel (nearest) sampling.
    void setAntiAlias(bool on);
    /// Replaces the pixels at (`x`, `y`) (from the top-left) with `img`, which must lie inside;
    /// a size-only image changes nothing.
    void updateRegion(int x, int y, const Image& img);
    /// A texture coordinate where the picture is opaque white all around (the centre of a
    /// page's white block), so plain colour can be drawn from this texture and batch with it.
    void setWhiteTexel(float u, float v) { whiteU_ = u, whiteV_ = v; }
    bool hasWhiteTexel() const { return whiteU_ >= 0; }
    float whiteU() const { return whiteU_; }
    float whiteV() const { return whiteV_; }

private:
    int width_ = 0, height_ = 0;
    uint32_t handle_ = 0;
    std::string key_;
    bool placeholder_ = false;
    float whiteU_ = -1, whiteV_ = -1;
};

} // namespace eng
