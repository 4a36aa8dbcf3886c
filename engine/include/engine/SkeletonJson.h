#pragma once
// Reads skeleton JSON files (the subset documented in docs/formats/skeleton.md) against one
// text atlas, whose regions the region attachments name. One reader serves every skeleton file
// that shares the atlas.
#include "engine/SkeletonData.h"
#include "engine/TextAtlas.h"

#include <string>

namespace eng {

class SkeletonJson {
public:
    /// `atlas` may be null: every region attachment then draws the logged stand-in picture.
    /// `scale` multiplies every length (bone offsets, attachment sizes, translations).
    explicit SkeletonJson(TextAtlas* atlas, float scale = 1.0f) : atlas_(atlas), scale_(scale) {}

    /// Reads a file through the file utilities. Null, with one log line naming the file and the
    /// fault, when it is missing or malformed. The result is autoreleased: retain it to keep it.
    SkeletonData* readSkeletonDataFile(const std::string& path);
    /// The same from text in memory; `name` labels messages.
    SkeletonData* readSkeletonData(const std::string& text, const std::string& name);

    /// Without textures, attachments keep their geometry only (fuzzing, tools).
    void setBindTextures(bool on) { bindTextures_ = on; }
    /// What was wrong with the last file that failed ("" after a success).
    const std::string& getError() const { return error_; }
    TextAtlas* getAtlas() const { return atlas_.get(); }
    float getScale() const { return scale_; }

private:
    RefPtr<TextAtlas> atlas_;
    float scale_;
    bool bindTextures_ = true;
    std::string error_;
};

} // namespace eng
