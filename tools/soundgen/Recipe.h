#pragma once
// Text recipes for sound effects (*.sfx) and music loops (*.song); the grammar is described in
// assets/sound/README.md. Parsing never throws: errors come back with the line number.
#include "Synth.h"

#include <map>
#include <string>
#include <vector>

namespace sgen {

struct EffectRecipe {
    float length = 0.5f; ///< seconds of the file
    float peak = 0.85f;  ///< the rendered effect is scaled so its loudest sample is this
    std::vector<Layer> layers;
};

struct Instrument {
    std::vector<Layer> layers;
    int hitNote = 60; ///< MIDI note that an `x` in a pattern plays
};

/// One note (or drum hit) of a pattern, in steps from the pattern's start.
struct NoteEvent {
    int step = 0;
    int lengthSteps = 1;
    int note = 60;       ///< MIDI note number
    float velocity = 1.0f;
};

struct Pattern {
    int bars = 1;
    std::vector<NoteEvent> notes;
};

struct Track {
    std::string name;
    std::string instrument;
    float volume = 0.5f;
    float pan = 0.0f;          ///< -1 left .. 1 right
    float echoTime = 0.0f;     ///< seconds; 0: no echo
    float echoFeedback = 0.3f;
    float echoMix = 0.0f;
    /// Bars in order: pattern name and transposition; an empty name is a silent bar.
    struct Part { std::string pattern; int transpose = 0; };
    std::vector<Part> parts;
};

struct SongRecipe {
    float tempo = 120.0f;  ///< beats per minute
    int stepsPerBar = 16;  ///< four beats to a bar
    int bars = 8;
    float master = 0.8f;   ///< master gain before the soft limiter
    std::map<std::string, Instrument> instruments;
    std::map<std::string, Pattern> patterns;
    std::vector<Track> tracks;

    double stepSeconds() const { return 240.0 / tempo / stepsPerBar; }
    /// Length of one loop in samples: whole bars, so the loop joins on a bar line.
    int64_t loopSamples() const;
};

bool parseEffect(const std::string& text, EffectRecipe& out, std::string& error);
bool parseSong(const std::string& text, SongRecipe& out, std::string& error);

/// "C4" = 60, "A4" = 69, "F#3", "Bb2"; -1 when the text is not a note name.
int parseNoteName(const std::string& text);

} // namespace sgen
