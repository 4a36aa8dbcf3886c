/*
 * Feeds float samples to LAME in blocks, gathers the constant-bitrate frames it returns in `out`,
 * and finally overwrites the first frame with the finished tag. The settings must be in place
 * before lame_init_params, and the tag is fetched after the flush, when the totals are final. On
 * failure `out` may hold a partial stream.
 */
#include "Mp3Encoder.h"

#include "Synth.h"

#include <lame/lame.h>

#include <cstring>
#include <memory>

namespace sgen {

bool encodeMp3(const std::vector<float>& left, const std::vector<float>& right, int kbps,
               std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    const bool stereo = !right.empty();
    if (stereo && right.size() != left.size()) {
        error = "channels differ in length";
        return false;
    }
    std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)> gf(lame_init(), lame_close);
    if (!gf) {
        error = "lame_init failed";
        return false;
    }
    lame_set_in_samplerate(gf.get(), kSampleRate);
    lame_set_out_samplerate(gf.get(), kSampleRate);
    lame_set_num_channels(gf.get(), stereo ? 2 : 1);
    lame_set_mode(gf.get(), stereo ? JOINT_STEREO : MONO);
    lame_set_brate(gf.get(), kbps);
    lame_set_VBR(gf.get(), vbr_off);
    lame_set_quality(gf.get(), 2);
    // The final memcpy depends on this setting and the next: a frame has to be reserved for the
    // tag, and no ID3 tag may come before it, or the copy to out.data() would overwrite something
    // else.
    lame_set_bWriteVbrTag(gf.get(), 1);
    lame_set_write_id3tag_automatic(gf.get(), 0);
    if (lame_init_params(gf.get()) < 0) {
        error = "lame_init_params refused the settings";
        return false;
    }
    const size_t chunk = 8192;
    // LAME's worst case is 1.25 × samples + 7200 bytes, here 8192 × 5 / 4 + 7200 = 17440. The
    // flush reuses the buffer.
    std::vector<unsigned char> buf(chunk * 5 / 4 + 7200);
    for (size_t pos = 0; pos < left.size() || left.empty(); pos += chunk) {
        if (left.empty()) break;
        const int n = static_cast<int>(std::min(chunk, left.size() - pos));
        const int got = lame_encode_buffer_ieee_float(gf.get(), left.data() + pos, stereo ? right.data() + pos : left.data() + pos, n,
                                                      buf.data(), static_cast<int>(buf.size()));
        // Zero is a normal result: LAME holds samples back until it can complete a frame.
        if (got < 0) {
            error = "lame_encode_buffer failed: " + std::to_string(got);
            return false;
        }
        out.insert(out.end(), buf.begin(), buf.begin() + got);
    }
    const int tail = lame_encode_flush(gf.get(), buf.data(), static_cast<int>(buf.size()));
    if (tail < 0) {
        error = "lame_encode_flush failed";
        return false;
    }
    out.insert(out.end(), buf.begin(), buf.begin() + tail);
    // The encoder reserved the first frame for the tag; now that the totals are known, fill it.
    unsigned char tag[2880];
    const size_t tagSize = lame_get_lametag_frame(gf.get(), tag, sizeof tag);
    if (tagSize == 0 || tagSize > out.size()) {
        error = "no LAME tag frame";
        return false;
    }
    std::memcpy(out.data(), tag, tagSize);
    return true;
}

} // namespace sgen
