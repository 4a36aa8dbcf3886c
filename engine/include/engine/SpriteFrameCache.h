#pragma once
// Named sprite frames from atlases (the sprite-sheet property list of common atlas packers).
#include "engine/SpriteFrame.h"

#include <map>
#include <set>
#include <string>

namespace eng {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    /// Loads every frame of an atlas plist (its texture from the metadata, or <name>.png).
    /// False, with one log line, when the file is missing or malformed.
    bool addSpriteFramesWithFile(const std::string& plist);
    /// The same from plist text already in memory, with the texture given.
    bool addSpriteFramesWithText(const std::string& text, Texture2D* tex, const std::string& plistName);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    void removeSpriteFramesFromFile(const std::string& plist);
    void addSpriteFrame(SpriteFrame* f, const std::string& name);
    void removeSpriteFrameByName(const std::string& name);
    /// Null when unknown (callers log; Sprite draws a stand-in).
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    /// Drops frames nothing else holds.
    void removeUnusedSpriteFrames();
    void removeAll();
    size_t frameCount() const { return frames_.size(); }

private:
    /// Takes back the text strip the file's page lent (see TextPages), if it lent one.
    void withdrawTextRegion(const std::string& plist);
    std::map<std::string, SpriteFrame*> frames_;
    std::map<std::string, std::set<std::string>> framesOfFile_;
    std::map<std::string, Texture2D*> textRegionOfFile_; ///< the page each file lent a strip of
};

} // namespace eng
