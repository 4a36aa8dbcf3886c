/*
 * Turns recipe text into the structs that the renderer reads. Both parsers hand their text to
 * forEachLine, which cleans and splits each line and passes the words to a lambda that picks a
 * branch by the first word; layer settings then go through parseLayer to setLayerKey. Parsing is a
 * single pass, so a song has to give `steps` before its patterns, and `bars`, instruments and
 * patterns before the tracks that use them. The first bad line stops the parse, and its reason
 * travels back through `why` into `error`; `out` may then be partly filled.
 */
#include "Recipe.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace sgen {
namespace {

// Stream extraction splits on any run of whitespace, so tabs, repeated spaces and the carriage
// return of a CRLF file never end up in a word.
std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

bool toFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    // The whole word must be consumed, so "1.5s" fails, and so do "inf" and "nan". Note that `out`
    // has been written even when the result is false.
    return end && *end == '\0' && std::isfinite(out);
}

/// "v", "a:b" (linear) or "a:b:exp".
bool toSweep(const std::string& s, Sweep& out) {
    const size_t c1 = s.find(':');
    if (c1 == std::string::npos) {
        float v;
        if (!toFloat(s, v)) return false;
        out = Sweep(v);
        return true;
    }
    const size_t c2 = s.find(':', c1 + 1);
    float a, b;
    if (!toFloat(s.substr(0, c1), a)) return false;
    // For "200:50:exp" the colons are at 3 and 6, so the middle number takes 6 - 3 - 1 = 2
    // characters. Without a second colon it runs to the end of the word.
    if (!toFloat(s.substr(c1 + 1, c2 == std::string::npos ? std::string::npos : c2 - c1 - 1), b)) return false;
    bool e = false;
    if (c2 != std::string::npos) {
        const std::string mode = s.substr(c2 + 1);
        if (mode == "exp") e = true;
        else if (mode != "lin") return false;
    }
    out = Sweep(a, b, e);
    return true;
}

// Applies one key=value pair to the layer. A key given twice overwrites its earlier value, and an
// unknown key is an error, so a typing mistake does not pass silently.
bool setLayerKey(Layer& l, const std::string& key, const std::string& value, std::string& why) {
    float f = 0.0f;
    // Parses into `f` first, so `dst` keeps its old value when the text is not a number.
    auto num = [&](float& dst) {
        if (!toFloat(value, f)) { why = "not a number: " + value; return false; }
        dst = f;
        return true;
    };
    auto sweep = [&](Sweep& dst) {
        if (!toSweep(value, dst)) { why = "not a value or sweep: " + value; return false; }
        return true;
    };
    if (key == "wave") {
        if (value == "sine") l.wave = Wave::Sine;
        else if (value == "square") l.wave = Wave::Square;
        else if (value == "saw") l.wave = Wave::Saw;
        else if (value == "triangle") l.wave = Wave::Triangle;
        else if (value == "noise") l.wave = Wave::Noise;
        else { why = "unknown wave " + value; return false; }
        return true;
    }
    if (key == "start") return num(l.start);
    // A fixed length makes the renderer ignore the gate time of the note and hold the layer for
    // `length` seconds instead.
    if (key == "len") { l.fixedLength = true; return num(l.length); }
    // The value is multiplied by the base frequency given to renderLayer. Effects pass 1, so it
    // reads as Hz; songs pass the pitch of the note, so it is a ratio, where 2 means an octave up.
    if (key == "freq" || key == "pitch") return sweep(l.freq);
    if (key == "duty") return sweep(l.duty);
    if (key == "vol") return sweep(l.volume);
    if (key == "attack") return num(l.attack);
    if (key == "decay") return num(l.decay);
    if (key == "sustain") return num(l.sustain);
    if (key == "release") return num(l.release);
    // A layer has a single filter: a later filter key replaces both the kind and the cutoff of an
    // earlier one.
    if (key == "lowpass" || key == "highpass" || key == "bandpass") {
        l.filter = key == "lowpass" ? FilterKind::LowPass : key == "highpass" ? FilterKind::HighPass : FilterKind::BandPass;
        return sweep(l.cutoff);
    }
    if (key == "q") return num(l.resonance);
    if (key == "vibrato") return num(l.vibratoDepth);
    if (key == "vibratorate") return num(l.vibratoRate);
    if (key == "arp") {
        // Semitone offsets, for example "0,4,7" for a major chord. Clearing first makes a second
        // `arp` replace the list instead of extending it.
        l.arpeggio.clear();
        std::istringstream in(value);
        std::string part;
        while (std::getline(in, part, ',')) {
            if (!toFloat(part, f)) { why = "bad arpeggio " + value; return false; }
            l.arpeggio.push_back(f);
        }
        return true;
    }
    if (key == "arpstep") return num(l.arpStep);
    if (key == "repeat") {
        // The range is checked before the cast, so the count is at least 1 and the conversion to
        // int cannot overflow. Fractions are cut off: 2.7 gives 2.
        if (!toFloat(value, f) || f < 1.0f || f > 1000.0f) { why = "bad repeat " + value; return false; }
        l.repeats = static_cast<int>(f);
        return true;
    }
    if (key == "every") return sweep(l.interval);
    if (key == "repgain") return num(l.repeatGain);
    if (key == "drive") return num(l.drive);
    if (key == "rate") return num(l.noiseRate);
    if (key == "detune") return num(l.detune);
    why = "unknown key " + key;
    return false;
}

bool parseLayer(const std::vector<std::string>& words, size_t from, Layer& l, std::string& why) {
    for (size_t i = from; i < words.size(); ++i) {
        const size_t eq = words[i].find('=');
        if (eq == std::string::npos) { why = "expected key=value, got " + words[i]; return false; }
        if (!setLayerKey(l, words[i].substr(0, eq), words[i].substr(eq + 1), why)) return false;
    }
    return true;
}

/// Reads the lines of a recipe, dropping comments and blank lines, and calls `fn` with each.
template <class Fn>
bool forEachLine(const std::string& text, std::string& error, Fn fn) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are dropped, so the number in an error matches
        // the line in the file.
        ++number;
        // A comment starts with a word that begins with '#' (so "C#4" stays a note).
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
                line.erase(i);
                break;
            }
        }
        const auto words = splitWords(line);
        if (words.empty()) continue;
        std::string why;
        if (!fn(words, why)) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
    }
    return true;
}

// Reads one token per step: a rest, a tie, or a chord of one or more notes. "C4 - - ." yields one
// note at step 0 with lengthSteps 3, followed by a step of silence.
bool parsePatternTokens(const std::vector<std::string>& words, size_t from, int stepsPerBar, Pattern& p,
                        std::string& why) {
    int step = 0;
    // Points into p.notes, whose storage can move on push_back, so it is set again after the last
    // push of each chord. A rest clears it, which is why a tie cannot follow a rest.
    NoteEvent* last = nullptr;
    for (size_t i = from; i < words.size(); ++i, ++step) {
        const std::string& tok = words[i];
        if (tok == ".") { last = nullptr; continue; }
        if (tok == "-") {
            if (!last) { why = "a tie with no note before it"; return false; }
            // Every note of a chord shares the tie.
            for (auto& n : p.notes)
                if (n.step == last->step) ++n.lengthSteps;
            continue;
        }
        std::string body = tok;
        float velocity = 1.0f;
        // A trailing apostrophe plays the whole chord softer. It combines with "o", so "o'" gets
        // 0.55 × 0.55 = 0.3025.
        if (!body.empty() && body.back() == '\'') { velocity = 0.55f; body.pop_back(); }
        std::istringstream chord(body);
        std::string part;
        size_t firstIndex = p.notes.size();
        // "C4+E4+G4" becomes three events with the same step. That shared step is what lets a tie
        // find them all.
        while (std::getline(chord, part, '+')) {
            NoteEvent ev;
            ev.step = step;
            ev.velocity = velocity;
            if (part == "x") ev.note = -1;          // the instrument's own hit note
            else if (part == "o") { ev.note = -1; ev.velocity *= 0.55f; }
            else {
                ev.note = parseNoteName(part);
                if (ev.note < 0) { why = "not a note: " + part; return false; }
            }
            p.notes.push_back(ev);
        }
        last = &p.notes[firstIndex];
    }
    // With 16 steps to a bar, 32 tokens make 2 bars, while 24 are refused because 8 are left over.
    // An empty pattern is refused too.
    if (step == 0 || step % stepsPerBar != 0) {
        why = "a pattern needs whole bars of " + std::to_string(stepsPerBar) + " steps, got " + std::to_string(step);
        return false;
    }
    p.bars = step / stepsPerBar;
    return true;
}

} // namespace

// A4 gives (4 + 1) × 12 + 9 = 69 and Bb2 gives 3 × 12 + 11 - 1 = 46. Letters must be upper case,
// so a `b` in second place is always a flat. The lowest valid result is 11 (Cb0), which keeps -1
// free to mean failure.
int parseNoteName(const std::string& text) {
    if (text.size() < 2) return -1;
    static const int base[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    const char c = text[0];
    if (c < 'A' || c > 'G') return -1;
    int n = base[c - 'A'];
    size_t i = 1;
    if (text[i] == '#') { ++n; ++i; }
    else if (text[i] == 'b') { --n; ++i; }
    if (i >= text.size()) return -1;
    char* end = nullptr;
    const long octave = std::strtol(text.c_str() + i, &end, 10);
    if (!end || *end != '\0' || octave < 0 || octave > 9) return -1;
    return static_cast<int>((octave + 1) * 12 + n);
}

int64_t SongRecipe::loopSamples() const {
    // A bar is four beats of 60 / tempo seconds, hence 240 / tempo. Rounding once for the whole
    // loop avoids adding up an error per bar: 8 bars at 120 bpm are exactly 16 seconds.
    return static_cast<int64_t>(std::llround(bars * 240.0 / tempo * kSampleRate));
}

bool parseEffect(const std::string& text, EffectRecipe& out, std::string& error) {
    out = EffectRecipe{};
    const bool ok = forEachLine(text, error, [&](const std::vector<std::string>& w, std::string& why) {
        if (w[0] == "length" && w.size() == 2) {
            if (!toFloat(w[1], out.length) || out.length <= 0.0f || out.length > 60.0f) { why = "bad length"; return false; }
            return true;
        }
        // The word count is part of the match, so a `peak` line with an extra word falls through
        // to the "unknown line" error.
        if (w[0] == "peak" && w.size() == 2) {
            if (!toFloat(w[1], out.peak) || out.peak <= 0.0f || out.peak > 1.0f) { why = "bad peak"; return false; }
            return true;
        }
        if (w[0] == "layer") {
            Layer l;
            if (!parseLayer(w, 1, l, why)) return false;
            out.layers.push_back(l);
            return true;
        }
        why = "unknown line " + w[0];
        return false;
    });
    if (ok && out.layers.empty()) {
        error = "an effect needs at least one layer";
        return false;
    }
    return ok;
}

bool parseSong(const std::string& text, SongRecipe& out, std::string& error) {
    out = SongRecipe{};
    const bool ok = forEachLine(text, error, [&](const std::vector<std::string>& w, std::string& why) {
        float f = 0.0f;
        if ((w[0] == "tempo" || w[0] == "steps" || w[0] == "bars" || w[0] == "master") && w.size() == 2) {
            // Zero is refused because tempo and steps are used as divisors later on.
            if (!toFloat(w[1], f) || f <= 0.0f) { why = "bad " + w[0]; return false; }
            if (w[0] == "tempo") out.tempo = f;
            else if (w[0] == "steps") out.stepsPerBar = static_cast<int>(f);
            else if (w[0] == "bars") out.bars = static_cast<int>(f);
            else out.master = f;
            return true;
        }
        if (w[0] == "instrument" && w.size() >= 2) {
            // Looks the name up or creates it, so several `instrument` lines with one name stack
            // their layers in the same instrument.
            Instrument& inst = out.instruments[w[1]];
            Layer l;
            std::vector<std::string> rest;
            for (size_t i = 2; i < w.size(); ++i) {
                // The hit note belongs to the instrument and not to the layer, so it is taken out
                // here; setLayerKey would reject `note` as unknown.
                if (w[i].rfind("note=", 0) == 0) {
                    inst.hitNote = parseNoteName(w[i].substr(5));
                    if (inst.hitNote < 0) { why = "bad note " + w[i]; return false; }
                } else {
                    rest.push_back(w[i]);
                }
            }
            l.freq = Sweep(1.0f); // instruments play the note's own pitch unless told otherwise
            if (!parseLayer(rest, 0, l, why)) return false;
            inst.layers.push_back(l);
            return true;
        }
        if (w[0] == "pattern" && w.size() >= 4 && w[2] == ":") {
            Pattern p;
            if (!parsePatternTokens(w, 3, out.stepsPerBar, p, why)) return false;
            out.patterns[w[1]] = p;
            return true;
        }
        if (w[0] == "track" && w.size() >= 4) {
            Track t;
            t.name = w[1];
            size_t i = 2;
            for (; i < w.size() && w[i] != ":"; ++i) {
                const size_t eq = w[i].find('=');
                if (eq == std::string::npos) { why = "expected key=value in track"; return false; }
                const std::string key = w[i].substr(0, eq), value = w[i].substr(eq + 1);
                if (key == "inst") { t.instrument = value; continue; }
                if (!toFloat(value, f)) { why = "bad value " + w[i]; return false; }
                if (key == "vol") t.volume = f;
                else if (key == "pan") t.pan = f;
                else if (key == "echo") t.echoTime = f;
                else if (key == "feedback") t.echoFeedback = f;
                else if (key == "echomix") t.echoMix = f;
                else { why = "unknown track key " + key; return false; }
            }
            if (i >= w.size()) { why = "track without ':'"; return false; }
            // renderSong looks the instrument up with at(), which throws on a missing name, so it
            // has to be caught here.
            if (!out.instruments.count(t.instrument)) { why = "unknown instrument " + t.instrument; return false; }
            for (++i; i < w.size(); ++i) {
                // An item reads name/semitones*times. For "A/5*2" the repeat is cut off first,
                // leaving "A/5", and then the transposition, leaving "A": pattern A, five
                // semitones up, played twice.
                std::string item = w[i];
                int times = 1;
                const size_t star = item.find('*');
                if (star != std::string::npos) {
                    times = std::atoi(item.c_str() + star + 1);
                    item.erase(star);
                    if (times < 1) { why = "bad repeat in " + w[i]; return false; }
                }
                int transpose = 0;
                const size_t slash = item.find('/');
                if (slash != std::string::npos) {
                    transpose = std::atoi(item.c_str() + slash + 1);
                    item.erase(slash);
                }
                int bars = 1;
                if (item != "_") {
                    auto it = out.patterns.find(item);
                    if (it == out.patterns.end()) { why = "unknown pattern " + item; return false; }
                    bars = it->second.bars;
                } else {
                    // An empty name is the mark of a silent bar.
                    item.clear();
                }
                // Expands to one entry per bar: a two-bar pattern A written as "A*2" becomes A, +,
                // A, +. The renderer starts the pattern at its name and skips the "+" bars.
                for (int k = 0; k < times; ++k) {
                    t.parts.push_back({item, transpose});
                    for (int b = 1; b < bars; ++b) t.parts.push_back({"+", 0}); // continuation of a long pattern
                }
            }
            // renderSong indexes `parts` by bar number without a check, so the count has to equal
            // the bars of the song.
            if (static_cast<int>(t.parts.size()) != out.bars) {
                why = "track " + t.name + " has " + std::to_string(t.parts.size()) + " bars, the song " + std::to_string(out.bars);
                return false;
            }
            out.tracks.push_back(t);
            return true;
        }
        why = "unknown line " + w[0];
        return false;
    });
    if (ok && out.tracks.empty()) {
        error = "a song needs at least one track";
        return false;
    }
    return ok;
}

} // namespace sgen
