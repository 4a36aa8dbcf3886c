#pragma once
// The synthesizer's building blocks: one "layer" is an oscillator or noise source shaped by an
// envelope, optional pitch/duty/volume sweeps, a filter sweep, arpeggio, vibrato and repeats.
// Effects are sums of layers; music instruments are layers whose pitch follows the played note.
#include <cstdint>
#include <string>
#include <vector>

namespace sgen {

constexpr int kSampleRate = 44100;

/// A value that moves from `from` to `to` over a span (linear or exponential).
struct Sweep {
    float from = 0.0f;
    float to = 0.0f;
    bool exponential = false;
    Sweep() = default;
    Sweep(float v) : from(v), to(v) {} // NOLINT: a constant is a flat sweep
    Sweep(float a, float b, bool e = false) : from(a), to(b), exponential(e) {}
    float at(float t) const; ///< t in [0, 1]
};

enum class Wave { Sine, Square, Saw, Triangle, Noise };
enum class FilterKind { None, LowPass, HighPass, BandPass };

struct Layer {
    Wave wave = Wave::Sine;
    float start = 0.0f;   ///< seconds after the trigger
    float length = 0.1f;  ///< gate length in seconds (for music layers: the note's length unless fixed)
    bool fixedLength = false;
    Sweep freq{440.0f};   ///< Hz for effects; ratio to the note's frequency for instruments
    Sweep duty{0.5f};     ///< square pulse width
    Sweep volume{1.0f};
    float attack = 0.002f, decay = 0.0f, sustain = 1.0f, release = 0.01f;
    FilterKind filter = FilterKind::None;
    Sweep cutoff{2000.0f};
    float resonance = 0.7f; ///< filter Q
    float vibratoDepth = 0.0f; ///< semitones
    float vibratoRate = 5.0f;  ///< Hz
    std::vector<float> arpeggio; ///< semitone offsets cycled every arpStep seconds
    float arpStep = 0.05f;
    int repeats = 1;            ///< number of times the layer is triggered
    Sweep interval{0.1f};       ///< seconds between triggers, swept over the repeat index
    float repeatGain = 1.0f;    ///< gain factor from one repeat to the next
    float drive = 0.0f;         ///< soft-clip amount after the filter
    float noiseRate = 0.0f;     ///< >0: sample-and-hold noise at this rate (crunchy), else white
    float detune = 0.0f;        ///< cents; >0 adds a second detuned oscillator
};

/// Renders one trigger of `layer` additively into `out` (mono) starting at sample `offset`.
/// `baseFreq` multiplies `layer.freq` (1 for effects, the note frequency for instruments),
/// `gateSeconds` overrides the length when the layer is not fixed (<0 keeps it).
/// Samples past the end of `out` wrap around when `wrap` is set, else they are dropped.
/// `seed` drives the noise so that a layer renders the same every time.
void renderLayer(const Layer& layer, float baseFreq, float gateSeconds, float gain, uint32_t seed,
                 std::vector<float>& out, int64_t offset, bool wrap);

/// Seconds from the trigger until the last repeat of the layer has fully died out.
float layerSpan(const Layer& layer, float gateSeconds);

} // namespace sgen
