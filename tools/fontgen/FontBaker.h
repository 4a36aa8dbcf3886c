#pragma once
// Bakes a FontRecipe into a BMFont text file and its page PNG: FreeType gives the outlines,
// cairo fills, strokes and shadows them on one page.
#include "FontRecipe.h"

#include <string>

namespace fgen {

/// Writes `outDir/name.fnt` and `outDir/name.png`. False with `error` on a fault (missing face,
/// a character the face lacks, a page that cannot be written).
bool bakeFont(const FontRecipe& recipe, const std::string& facePath, const std::string& outDir,
              const std::string& name, std::string& error);

} // namespace fgen
