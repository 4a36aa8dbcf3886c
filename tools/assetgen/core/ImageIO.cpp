/*
 * Turns a canvas into PNG or JPEG bytes in memory and puts bytes on disk. Encoding and writing are
 * separate so that the finished bytes can be compared with the existing file first.
 */
#include "ImageIO.h"
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <jpeglib.h>
#include <stdexcept>

namespace ag {

namespace {
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    // The closure is encodePng's output vector, which grows as cairo delivers the data in chunks.
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}
} // namespace

std::vector<uint8_t> encodePng(const Canvas& c) {
    std::vector<uint8_t> out;
    cairo_surface_flush(c.surface());
    if (cairo_surface_write_to_png_stream(c.surface(), appendBytes, &out) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("PNG encoding failed");
    return out;
}

std::vector<uint8_t> encodeJpeg(const Canvas& c, int quality) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* mem = nullptr;
    unsigned long memSize = 0;
    jpeg_mem_dest(&cinfo, &mem, &memSize);
    cinfo.image_width = static_cast<JDIMENSION>(c.width());
    cinfo.image_height = static_cast<JDIMENSION>(c.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.optimize_coding = TRUE;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(c.width()) * 3);
    const uint8_t* base = c.data();
    while (cinfo.next_scanline < cinfo.image_height) {
        // Rows are found by the stride, as cairo may pad them; libjpeg wants tightly packed RGB
        // triples, hence the row buffer.
        const auto* px = reinterpret_cast<const uint32_t*>(base + static_cast<size_t>(cinfo.next_scanline) * c.stride());
        for (int x = 0; x < c.width(); ++x) {
            // Premultiplied on black is exactly the colour flattened on black.
            row[x * 3 + 0] = static_cast<uint8_t>((px[x] >> 16) & 0xff);
            row[x * 3 + 1] = static_cast<uint8_t>((px[x] >> 8) & 0xff);
            row[x * 3 + 2] = static_cast<uint8_t>(px[x] & 0xff);
        }
        JSAMPROW rp = row.data();
        jpeg_write_scanlines(&cinfo, &rp, 1);
    }
    jpeg_finish_compress(&cinfo);
    // The buffer and its size are final only after jpeg_finish_compress. libjpeg allocated it and
    // jpeg_destroy_compress does not release it, so it is copied and then freed here.
    std::vector<uint8_t> out(mem, mem + memSize);
    jpeg_destroy_compress(&cinfo);
    free(mem);
    return out;
}

void writeFileIfChanged(const std::string& path, const std::vector<uint8_t>& bytes) {
    namespace fs = std::filesystem;
    {
        // The inner block closes the file before it may be replaced. A missing file simply counts
        // as different.
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::vector<uint8_t> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (old == bytes) return;
        }
    }
    const fs::path p(path);
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    // The temporary file sits beside the target, so the rename stays within one file system.
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error("cannot write " + tmp);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Flushing inside the test brings a late write error, such as a full disk, to light before
        // the old file is replaced.
        if (!out.flush()) throw std::runtime_error("cannot write " + tmp);
    }
    fs::rename(tmp, path);
}

} // namespace ag
