#pragma once
// Turns parsed recipes into PCM (float, -1..1, kSampleRate Hz).
#include "Recipe.h"

#include <vector>

namespace sgen {

struct StereoPcm {
    std::vector<float> left, right;
};

/// One effect, mono, exactly round(length × rate) samples, peak-normalised, ending at silence.
std::vector<float> renderEffect(const EffectRecipe& recipe);

/// One loop of the song, exactly `loopSamples()` frames. The loop is rendered in the middle of
/// three back-to-back repetitions, so note tails and echoes that cross the bar line from the end
/// into the start are already in it: played over and over it joins without a seam.
StereoPcm renderSong(const SongRecipe& recipe);

} // namespace sgen
