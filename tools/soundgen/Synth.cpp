/*
 * Generates the sound of one layer and adds it to a caller's buffer. For each repeat, renderLayer
 * starts fresh oscillators, noise and filter, then runs every sample through the same chain:
 * pitch, waveform, filter, drive, envelope and volume. Those generators carry state from sample to
 * sample, so samples have to be computed in order. Sweeps are read at a position from 0 to 1 over
 * the life of a repeat, release included.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace sgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

/// Removes most of the aliasing of a hard edge in a phase-accumulator waveform.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

struct Oscillator {
    double phase = 0.0;
    double next(Wave wave, double freq, double duty) {
        // At most half a cycle per sample, so a single subtraction is enough to wrap the phase
        // below.
        const double dt = std::clamp(freq / kSampleRate, 0.0, 0.5);
        double v = 0.0;
        switch (wave) {
        case Wave::Sine: v = std::sin(2.0 * kPi * phase); break;
        case Wave::Saw: v = 2.0 * phase - 1.0 - polyBlep(phase, dt); break;
        case Wave::Square: {
            v = phase < duty ? 1.0 : -1.0;
            v += polyBlep(phase, dt);
            // The falling edge lies at `duty`, so the phase is shifted to put that edge at 0 and
            // corrected with the opposite sign.
            double shifted = phase - duty;
            if (shifted < 0.0) shifted += 1.0;
            v -= polyBlep(shifted, dt);
            break;
        }
        case Wave::Triangle: v = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase; break;
        case Wave::Noise: break;
        }
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
        return v;
    }
};

struct Noise {
    uint32_t state;
    double held = 0.0;
    // Starting at 1 makes the first call with a positive rate draw a value at once instead of
    // holding 0.
    double phase = 1.0;
    // An xorshift state of 0 would stay 0 for ever, so it is replaced.
    explicit Noise(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
    double white() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (state / 2147483647.5) - 1.0;
    }
    double next(double rate) {
        if (rate <= 0.0) return white();
        phase += rate / kSampleRate;
        if (phase >= 1.0) {
            // Dropping all whole cycles keeps the phase below 1 even when the rate exceeds the
            // sample rate.
            phase -= std::floor(phase);
            held = white();
        }
        return held;
    }
};

/// Zero-delay-feedback state-variable filter: stays stable under fast cutoff sweeps.
struct Svf {
    double ic1 = 0.0, ic2 = 0.0;
    double a1 = 0.0, a2 = 0.0, a3 = 0.0, k = 1.0;
    void set(double cutoff, double q) {
        // The upper limit keeps tan() away from its pole at half the sample rate.
        cutoff = std::clamp(cutoff, 10.0, 0.45 * kSampleRate);
        const double g = std::tan(kPi * cutoff / kSampleRate);
        k = 1.0 / std::max(0.1, q);
        a1 = 1.0 / (1.0 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    // `v1` is the band-pass and `v2` the low-pass output; the high-pass is what remains of the
    // input. set() has to run first, since the coefficients start at zero.
    double process(double v0, FilterKind kind) {
        const double v3 = v0 - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        switch (kind) {
        case FilterKind::LowPass: return v2;
        case FilterKind::BandPass: return v1;
        case FilterKind::HighPass: return v0 - k * v1 - v2;
        case FilterKind::None: break;
        }
        return v0;
    }
};

/// Attack (linear), decay to sustain and release (both quadratic, so the level never jumps).
double envelope(const Layer& l, double t, double gate) {
    // The 0.5 ms minimum, used for the release as well, avoids a division by zero and softens the
    // edge.
    const double attack = std::max(0.0005, static_cast<double>(l.attack));
    auto held = [&](double x) {
        if (x < attack) return x / attack;
        const double d = x - attack;
        if (l.decay > 0.0f && d < l.decay) {
            const double u = 1.0 - d / l.decay;
            return l.sustain + (1.0 - l.sustain) * u * u;
        }
        return static_cast<double>(l.sustain);
    };
    if (t < gate) return held(t);
    const double release = std::max(0.0005, static_cast<double>(l.release));
    const double r = t - gate;
    if (r >= release) return 0.0;
    const double u = 1.0 - r / release;
    // The release falls from the level reached at the gate, even in mid-attack: with a 0.1 s
    // attack and a 0.05 s gate it starts at 0.5.
    return held(gate) * u * u;
}

} // namespace

float Sweep::at(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    // From 400 to 100, the halfway point is 200 here and 250 on the linear path. A ratio needs
    // both ends above zero; otherwise the sweep is linear.
    if (exponential && from > 0.0f && to > 0.0f) return from * std::pow(to / from, t);
    return from + (to - from) * t;
}

// Returns when the last repeat has finished its release, in seconds. The timing mirrors
// renderLayer, so the two must change together. Four repeats with an interval of 0.1:0.4 have gaps
// of 0.1, 0.2 and 0.3 s.
float layerSpan(const Layer& layer, float gateSeconds) {
    const float gate = (layer.fixedLength || gateSeconds < 0.0f) ? layer.length : gateSeconds;
    float t = layer.start;
    for (int r = 1; r < layer.repeats; ++r) {
        const float u = layer.repeats > 1 ? static_cast<float>(r - 1) / static_cast<float>(layer.repeats - 1) : 0.0f;
        t += layer.interval.at(u);
    }
    return t + gate + std::max(0.0005f, layer.release);
}

void renderLayer(const Layer& layer, float baseFreq, float gateSeconds, float gain, uint32_t seed,
                 std::vector<float>& out, int64_t offset, bool wrap) {
    if (out.empty()) return;
    const double gate = (layer.fixedLength || gateSeconds < 0.0f) ? layer.length : gateSeconds;
    const double total = gate + std::max(0.0005, static_cast<double>(layer.release));
    const int64_t count = static_cast<int64_t>(std::ceil(total * kSampleRate));
    const int64_t size = static_cast<int64_t>(out.size());
    double trigger = layer.start;
    double repGain = gain;
    for (int r = 0; r < layer.repeats; ++r) {
        if (r > 0) {
            const float u = layer.repeats > 1 ? static_cast<float>(r - 1) / static_cast<float>(layer.repeats - 1) : 0.0f;
            trigger += layer.interval.at(u);
            repGain *= layer.repeatGain;
        }
        Oscillator osc, osc2;
        // The repeat number is part of the seed, so each repeat gets different noise while the
        // whole render stays reproducible.
        Noise noise(seed * 2654435761u + static_cast<uint32_t>(r) * 40503u + 1u);
        Svf svf;
        const int64_t first = offset + static_cast<int64_t>(std::llround(trigger * kSampleRate));
        for (int64_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            const float u = static_cast<float>(t / total);
            double f = baseFreq * layer.freq.at(u);
            if (!layer.arpeggio.empty()) {
                // With offsets 0, 4, 7 and a step of 0.05 s, t = 0.12 selects index 2, seven
                // semitones up. The list starts over at its end.
                const size_t step = static_cast<size_t>(t / std::max(0.001f, layer.arpStep)) % layer.arpeggio.size();
                f *= std::pow(2.0, layer.arpeggio[step] / 12.0);
            }
            if (layer.vibratoDepth != 0.0f)
                f *= std::pow(2.0, layer.vibratoDepth * std::sin(2.0 * kPi * layer.vibratoRate * t) / 12.0);
            double v;
            if (layer.wave == Wave::Noise) {
                // The noise rate follows the pitch sweep relative to its start: a rate of 4000
                // with freq 800:200 ends at 1000. A rate of 0 draws a new value for every sample.
                v = noise.next(layer.noiseRate > 0.0f ? layer.noiseRate * layer.freq.at(u) / std::max(1e-6f, layer.freq.from) : 0.0);
            } else {
                v = osc.next(layer.wave, f, layer.duty.at(u));
                // `detune` is in cents, 1200 to the octave. Averaging the two oscillators keeps
                // the level in range.
                if (layer.detune != 0.0f)
                    v = 0.5 * (v + osc2.next(layer.wave, f * std::pow(2.0, layer.detune / 1200.0), layer.duty.at(u)));
            }
            if (layer.filter != FilterKind::None) {
                // Coefficients are refreshed every 16 samples, which saves most of the tan()
                // calls; i = 0 is included, so they are set before first use.
                if ((i & 15) == 0) svf.set(layer.cutoff.at(u), layer.resonance);
                v = svf.process(v, layer.filter);
            }
            // Dividing by tanh(1 + drive) maps an input of 1 back to 1. Drive comes before the
            // envelope, so the distortion does not change as the note fades.
            if (layer.drive > 0.0f) v = std::tanh(v * (1.0 + layer.drive)) / std::tanh(1.0 + layer.drive);
            v *= envelope(layer, t, gate) * layer.volume.at(u) * repGain;
            int64_t pos = first + i;
            if (wrap) {
                pos %= size;
                // In C++ the remainder of a negative number is negative: -3 with size 10 becomes
                // 7.
                if (pos < 0) pos += size;
            } else if (pos < 0 || pos >= size) {
                // Not a break: a sound that starts before the buffer may still run into it, and
                // its generators have already advanced for this sample.
                continue;
            }
            out[static_cast<size_t>(pos)] += static_cast<float>(v);
        }
    }
}

} // namespace sgen
