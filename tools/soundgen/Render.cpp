/*
 * Mixes the layers of a recipe into PCM by calling renderLayer, which adds its sound to a buffer,
 * and then levels the result. An effect goes into one mono buffer that is filtered, scaled and
 * faded. A song renders each track into a shared scratch buffer, adds its echo, and pans both into
 * the stereo sum, from which the middle repetition is cut, saturated and scaled.
 */
#include "Render.h"

#include <algorithm>
#include <cmath>

namespace sgen {
namespace {

// Both channels share one factor, so the stereo balance is kept. Near-silent input is returned
// unchanged, as dividing by its peak would blow up.
void normalise(std::vector<float>& a, std::vector<float>* b, float peak) {
    float m = 0.0f;
    for (float v : a) m = std::max(m, std::fabs(v));
    if (b)
        for (float v : *b) m = std::max(m, std::fabs(v));
    if (m <= 1e-9f) return;
    const float k = peak / m;
    for (float& v : a) v *= k;
    if (b)
        for (float& v : *b) v *= k;
}

// Scrambles two numbers into a seed, so that neighbouring track, bar and note indices give
// unrelated noise. It relies on unsigned arithmetic wrapping at 32 bits.
uint32_t mix(uint32_t a, uint32_t b) {
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u + (a << 6) + (a >> 2));
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

} // namespace

std::vector<float> renderEffect(const EffectRecipe& recipe) {
    const size_t n = static_cast<size_t>(std::llround(recipe.length * kSampleRate));
    std::vector<float> out(n, 0.0f);
    uint32_t seed = 1;
    // A base frequency of 1 leaves the layer's `freq` in Hz, and the negative gate selects the
    // layer's own length. Each layer gets its own seed, so two equal noise layers do not simply
    // double.
    for (const Layer& l : recipe.layers) renderLayer(l, 1.0f, -1.0f, 1.0f, seed++, out, 0, false);
    // Block any DC left by held noise (a 20 Hz high-pass: it starts from silence, unlike
    // subtracting the mean), then end on silence so a cut-off tail cannot click.
    const float pole = 1.0f - 2.0f * 3.14159265f * 20.0f / kSampleRate;
    float prevIn = 0.0f, prevOut = 0.0f;
    for (float& v : out) {
        const float y = v - prevIn + pole * prevOut;
        prevIn = v;
        prevOut = y;
        v = y;
    }
    // Scaling follows the filter, which can change the peak, and comes before the fade.
    normalise(out, nullptr, recipe.peak);
    // The fade lasts 5 ms, or the whole effect if that is shorter. At i = 0 the factor is 0, so
    // the last sample is exactly silent.
    const size_t fade = std::min<size_t>(n, kSampleRate / 200);
    for (size_t i = 0; i < fade; ++i) out[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    return out;
}

StereoPcm renderSong(const SongRecipe& recipe) {
    const int64_t loop = recipe.loopSamples();
    const size_t total = static_cast<size_t>(loop * 3);
    const double barSeconds = 240.0 / recipe.tempo;
    const double step = recipe.stepSeconds();
    std::vector<float> left(total, 0.0f), right(total, 0.0f);
    std::vector<float> track(total);
    for (size_t ti = 0; ti < recipe.tracks.size(); ++ti) {
        const Track& t = recipe.tracks[ti];
        const Instrument& inst = recipe.instruments.at(t.instrument);
        std::fill(track.begin(), track.end(), 0.0f);
        for (int period = 0; period < 3; ++period) {
            for (int bar = 0; bar < recipe.bars; ++bar) {
                const Track::Part& part = t.parts[static_cast<size_t>(bar)];
                if (part.pattern.empty() || part.pattern == "+") continue;
                const Pattern& p = recipe.patterns.at(part.pattern);
                for (size_t ni = 0; ni < p.notes.size(); ++ni) {
                    const NoteEvent& ev = p.notes[ni];
                    // Hits carry note -1 and take the instrument's own note, so transposing a part
                    // leaves them alone.
                    const int note = ev.note < 0 ? inst.hitNote : ev.note + part.transpose;
                    const float freq = 440.0f * std::pow(2.0f, (note - 69) / 12.0f);
                    // Computed from the start of the buffer and not summed up, so rounding does
                    // not drift. At 120 bpm with 16 steps, bar 1 step 4 of the first period falls
                    // at 2 + 4 × 0.125 = 2.5 s. In a long pattern `ev.step` simply runs on past
                    // the first bar.
                    const double when = (period * recipe.bars + bar) * barSeconds + ev.step * step;
                    const int64_t offset = std::llround(when * kSampleRate);
                    // Holding 90% of the written length leaves a small gap before the next note.
                    const float gate = static_cast<float>(ev.lengthSteps * step * 0.9);
                    // The same note gets the same noise in every repetition.
                    const uint32_t seed = mix(mix(static_cast<uint32_t>(ti), static_cast<uint32_t>(bar)), static_cast<uint32_t>(ni));
                    uint32_t ls = 0;
                    for (const Layer& l : inst.layers)
                        renderLayer(l, freq, gate, ev.velocity, mix(seed, ls++), track, offset, false);
                }
            }
        }
        std::vector<float> wet;
        if (t.echoTime > 0.0f && t.echoMix > 0.0f) {
            const size_t d = static_cast<size_t>(std::llround(t.echoTime * kSampleRate));
            wet.assign(total, 0.0f);
            // Feeds the delayed signal back, so echoes come at d, 2d, 3d with weights 1, feedback,
            // feedback². The dry sound is not in `wet`.
            for (size_t i = d; i < total; ++i) wet[i] = track[i - d] + t.echoFeedback * wet[i - d];
        }
        // Constant-power panning: the centre gives an angle of π/4 and about 0.707 for each side,
        // and full left gives 1 and 0.
        const float angle = (std::clamp(t.pan, -1.0f, 1.0f) + 1.0f) * 0.25f * 3.14159265f;
        const float gl = std::cos(angle) * t.volume, gr = std::sin(angle) * t.volume;
        for (size_t i = 0; i < total; ++i) {
            left[i] += gl * track[i];
            right[i] += gr * track[i];
            if (!wet.empty()) {
                // The echo sits on the other side, for width.
                left[i] += gr * t.echoMix * wet[i];
                right[i] += gl * t.echoMix * wet[i];
            }
        }
    }
    StereoPcm out;
    out.left.assign(left.begin() + loop, left.begin() + 2 * loop);
    out.right.assign(right.begin() + loop, right.begin() + 2 * loop);
    // `master` sets how hard the tanh saturates. The final level comes from the scaling that
    // follows, which brings the peak to 0.9.
    for (float& v : out.left) v = std::tanh(v * recipe.master);
    for (float& v : out.right) v = std::tanh(v * recipe.master);
    normalise(out.left, &out.right, 0.9f);
    return out;
}

} // namespace sgen
