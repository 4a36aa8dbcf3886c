// soundgen: renders one sound recipe into an MP3 file.
//   soundgen effect IN.sfx OUT.mp3 [--wav OUT.wav]
//   soundgen song IN.song OUT.mp3 [--wav OUT.wav]
// --wav also writes the PCM as a 16-bit WAV, for listening and measuring.
#include "Mp3Encoder.h"
#include "Recipe.h"
#include "Render.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Loads the file byte for byte; binary mode leaves line endings as they are on disk. An empty file
// still counts as read and gives an empty string.
bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

/// Writes through a temporary name so that a failed run never leaves a file that looks done.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string tmp = path + ".tmp";
    {
        // The inner block destroys the stream, and so closes the file, before the rename below
        // gives it its final name.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    return std::rename(tmp.c_str(), path.c_str()) == 0;
}

// Low byte first, as WAV requires: 0x1234 is stored as 34 12. Bits above the lowest 16 are
// ignored.
void put16(std::vector<uint8_t>& v, uint32_t x) { v.push_back(x & 255); v.push_back((x >> 8) & 255); }
// The low half goes first too, so 44100 (0xAC44) becomes 44 AC 00 00.
void put32(std::vector<uint8_t>& v, uint32_t x) { put16(v, x & 0xFFFF); put16(v, x >> 16); }

// Interleaves the channels into a 16-bit PCM WAV. An empty `r` means mono; otherwise `r` must be
// at least as long as `l`, whose length drives the loop.
std::vector<uint8_t> makeWav(const std::vector<float>& l, const std::vector<float>& r) {
    const uint32_t ch = r.empty() ? 1 : 2;
    // Two bytes per sample and channel: one second of stereo is 44100 * 2 * 2 = 176400 bytes.
    const uint32_t data = static_cast<uint32_t>(l.size() * ch * 2);
    std::vector<uint8_t> v;
    v.insert(v.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own eight leading bytes: 4 for WAVE, 24 for the format chunk
    // and 8 for the data chunk's header make 36.
    put32(v, 36 + data);
    v.insert(v.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(v, 16); put16(v, 1); put16(v, ch); put32(v, sgen::kSampleRate);
    put32(v, sgen::kSampleRate * ch * 2); put16(v, ch * 2); put16(v, 16);
    v.insert(v.end(), {'d', 'a', 't', 'a'});
    put32(v, data);
    for (size_t i = 0; i < l.size(); ++i) {
        for (uint32_t c = 0; c < ch; ++c) {
            const float s = c == 0 ? l[i] : r[i];
            // Clamping comes before scaling, so a sample of 1.5 becomes 32767 instead of wrapping
            // round to a negative value.
            const long q = std::lround(std::fmax(-1.0f, std::fmin(1.0f, s)) * 32767.0f);
            put16(v, static_cast<uint32_t>(q) & 0xFFFF);
        }
    }
    return v;
}

int usage() {
    std::fprintf(stderr, "usage: soundgen effect|song RECIPE OUT.mp3 [--wav OUT.wav]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // The program name counts, so 4 is the plain call and 6 adds --wav with its path.
    if (argc != 4 && argc != 6) return usage();
    const std::string mode = argv[1], in = argv[2], outPath = argv[3];
    std::string wavPath;
    if (argc == 6) {
        if (std::strcmp(argv[4], "--wav") != 0) return usage();
        wavPath = argv[5];
    }
    std::string text;
    if (!readFile(in, text)) {
        std::fprintf(stderr, "soundgen: cannot read %s\n", in.c_str());
        return 1;
    }
    std::string error;
    std::vector<float> left, right;
    // An effect keeps this rate and leaves `right` empty, which makes its WAV mono; a song fills
    // both channels and raises the rate.
    int kbps = 96;
    if (mode == "effect") {
        sgen::EffectRecipe r;
        if (!sgen::parseEffect(text, r, error)) {
            std::fprintf(stderr, "%s: %s\n", in.c_str(), error.c_str());
            return 1;
        }
        left = sgen::renderEffect(r);
    } else if (mode == "song") {
        sgen::SongRecipe r;
        if (!sgen::parseSong(text, r, error)) {
            std::fprintf(stderr, "%s: %s\n", in.c_str(), error.c_str());
            return 1;
        }
        sgen::StereoPcm pcm = sgen::renderSong(r);
        left = std::move(pcm.left);
        right = std::move(pcm.right);
        kbps = 128;
    } else {
        return usage();
    }
    std::vector<uint8_t> mp3;
    if (!sgen::encodeMp3(left, right, kbps, mp3, error)) {
        std::fprintf(stderr, "soundgen: %s: %s\n", in.c_str(), error.c_str());
        return 1;
    }
    if (!writeFile(outPath, mp3)) {
        std::fprintf(stderr, "soundgen: cannot write %s\n", outPath.c_str());
        return 1;
    }
    // makeWav runs only when a WAV was asked for. The MP3 is already in place by then, so a
    // failure here exits with 1 but leaves the MP3 behind.
    if (!wavPath.empty() && !writeFile(wavPath, makeWav(left, right))) {
        std::fprintf(stderr, "soundgen: cannot write %s\n", wavPath.c_str());
        return 1;
    }
    return 0;
}
