/*
 * Loads atlas descriptions and keeps their frames by name, holding one reference per name. Loading
 * by file finds the texture the description belongs to, then passes the text on to be parsed into
 * frames. framesOfFile_ records which names came from which file; it decides whether a file counts
 * as loaded and what its removal takes out. An atlas may also lend a region of its texture to
 * TextPages, which is withdrawn when the file is removed or forgotten.
 */
#include "engine/SpriteFrameCache.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/TextureCache.h"
#include "ui/TextPages.h"

#include <cstdlib>
#include <set>

namespace eng {

static SpriteFrameCache* s_frames = nullptr;

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!s_frames) s_frames = new SpriteFrameCache();
    return s_frames;
}

// removeAll runs first so that the frames are released and lent text regions withdrawn. A later
// getInstance starts again with an empty cache.
void SpriteFrameCache::destroyInstance() {
    if (s_frames) s_frames->removeAll();
    delete s_frames;
    s_frames = nullptr;
}

namespace {

// Reads the numbers of "{x,y}" or "{{x,y},{w,h}}" in order; false when fewer than `need`.
bool readNumbers(const std::string& s, float* out, int need) {
    // Anything that cannot begin a number is skipped, so "{{2,4},{30,40}}" gives 2, 4, 30, 40. On
    // false, out may be only partly filled.
    int n = 0;
    const char* p = s.c_str();
    while (*p && n < need) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            float v = std::strtof(p, &end);
            // A sign or dot with no digits after it, such as a lone "-", is malformed; without
            // this exit p would not advance and the loop would not end.
            if (end == p) return false;
            out[n++] = v;
            p = end;
        } else {
            ++p;
        }
    }
    return n == need;
}

} // namespace

// Returns false, with no frame added, for text that does not parse, a missing frames dictionary,
// an unsupported format or a null texture. Single bad frames are skipped and counted, and the call
// still succeeds. The name becomes the key in framesOfFile_.
bool SpriteFrameCache::addSpriteFramesWithText(const std::string& text, Texture2D* tex, const std::string& name) {
    PlistResult r = parsePlist(text, name);
    if (!r.ok) {
        logError(r.error);
        return false;
    }
    const ValueMap& root = r.root.asValueMap();
    const ValueMap& frames = valueAt(root, "frames").asValueMap();
    if (valueAt(root, "frames").getType() != Value::Type::Map) {
        logError(name + ": atlas has no 'frames' dictionary");
        return false;
    }
    int format = valueAt(valueAt(root, "metadata").asValueMap(), "format").asInt();
    if (format < 0 || format > 3) {
        logError(name + ": unsupported atlas format " + std::to_string(format));
        return false;
    }
    if (!tex) return false;
    float white[4];
    // The white texel is the centre of the block, and a side of at least 2 keeps it a full pixel
    // away from the edges. A block {{10,20},{4,4}} on a 64x64 texture gives (12/64, 22/64).
    const Value& whiteBlock = valueAt(valueAt(root, "metadata").asValueMap(), "whiteBlock");
    // Only a block that lies on the texture: a wrong one would colour every dim.
    if (whiteBlock.getType() == Value::Type::String && readNumbers(whiteBlock.asString(), white, 4) && white[0] >= 0 &&
        white[1] >= 0 && white[2] >= 2 && white[3] >= 2 && white[0] + white[2] <= float(tex->getPixelsWide()) &&
        white[1] + white[3] <= float(tex->getPixelsHigh()) && !tex->isPlaceholder())
        tex->setWhiteTexel((white[0] + white[2] / 2) / float(tex->getPixelsWide()),
                           (white[1] + white[3] / 2) / float(tex->getPixelsHigh()));
    float strip[4];
    const Value& textRegion = valueAt(valueAt(root, "metadata").asValueMap(), "textRegion");
    // Lent once per name: reading the same file again while its region is still out does not lend
    // it twice. The texture is remembered because withdraw needs it.
    if (textRegion.getType() == Value::Type::String && readNumbers(textRegion.asString(), strip, 4) && !tex->isPlaceholder() &&
        !textRegionOfFile_.count(name)) {
        TextPages::instance().lend(tex, int(strip[0]), int(strip[1]), int(strip[2]), int(strip[3]));
        textRegionOfFile_[name] = tex;
    }
    int bad = 0;
    // Creates the entry that marks the file as loaded. It comes after the early returns, so a file
    // that failed there can be tried again.
    auto& mine = framesOfFile_[name];
    for (const auto& [frameName, fv] : frames) {
        const ValueMap& f = fv.asValueMap();
        Rect rect;
        Vec2 offset;
        Size source;
        bool rotated = false;
        float n[4];
        bool ok = true;
        // Format 0 stores plain numbers under separate keys, while the others store brace strings.
        // Format 3 has its own key names and adds aliases; 1 and 2 share a branch, and only 2
        // honours the rotated flag.
        if (format == 0) {
            rect = Rect(valueAt(f, "x").asFloat(), valueAt(f, "y").asFloat(), valueAt(f, "width").asFloat(),
                        valueAt(f, "height").asFloat());
            offset = Vec2(valueAt(f, "offsetX").asFloat(), valueAt(f, "offsetY").asFloat());
            float ow = valueAt(f, "originalWidth").asFloat(), oh = valueAt(f, "originalHeight").asFloat();
            source = Size(std::abs(ow), std::abs(oh));
        } else if (format == 3) {
            ok = readNumbers(valueAt(f, "textureRect").asString(), n, 4);
            rect = Rect(n[0], n[1], n[2], n[3]);
            float o[2] = {0, 0}, s[2] = {0, 0};
            readNumbers(valueAt(f, "spriteOffset").asString(), o, 2);
            ok = ok && readNumbers(valueAt(f, "spriteSourceSize").asString(), s, 2);
            offset = Vec2(o[0], o[1]);
            source = Size(s[0], s[1]);
            rotated = valueAt(f, "textureRotated").asBool();
            for (const Value& alias : valueAt(f, "aliases").asValueVector()) mine.insert(alias.asString());
        } else {
            ok = readNumbers(valueAt(f, "frame").asString(), n, 4);
            rect = Rect(n[0], n[1], n[2], n[3]);
            float o[2] = {0, 0}, s[2] = {0, 0};
            readNumbers(valueAt(f, "offset").asString(), o, 2);
            // Without a readable source size the frame counts as untrimmed and its own size is
            // used.
            if (!readNumbers(valueAt(f, "sourceSize").asString(), s, 2)) { s[0] = n[2]; s[1] = n[3]; }
            offset = Vec2(o[0], o[1]);
            source = Size(s[0], s[1]);
            rotated = format == 2 && valueAt(f, "rotated").asBool();
        }
        // The rectangle holds the unturned size, so a rotated 30x40 frame takes up 40x30 on the
        // sheet and must be checked that way round.
        float sheetW = rotated ? rect.size.height : rect.size.width;
        float sheetH = rotated ? rect.size.width : rect.size.height;
        // Half a pixel of overhang is tolerated: on a 1024-wide texture a right edge at 1024.5
        // passes and one at 1025 is rejected.
        if (!ok || rect.size.width <= 0 || rect.size.height <= 0 || rect.origin.x < 0 || rect.origin.y < 0 ||
            rect.origin.x + sheetW > float(tex->getPixelsWide()) + 0.5f ||
            rect.origin.y + sheetH > float(tex->getPixelsHigh()) + 0.5f) {
            ++bad;
            continue;
        }
        SpriteFrame* sf = SpriteFrame::create(tex, rect, rotated, offset, source);
        addSpriteFrame(sf, frameName);
        mine.insert(frameName);
        // Aliases share the same SpriteFrame object, and each name takes its own reference to it.
        if (format == 3)
            for (const Value& alias : valueAt(f, "aliases").asValueVector()) addSpriteFrame(sf, alias.asString());
    }
    if (bad) logError(name + ": " + std::to_string(bad) + " frame(s) lie outside the texture or are malformed");
    return true;
}

// A file already loaded returns at once without touching the disk. The string passed in, not the
// resolved path, is the key, so later queries and removal must use the same spelling.
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    if (framesOfFile_.count(plist)) return true;
    std::string full = FileUtils::getInstance()->fullPathForFilename(plist);
    if (full.empty()) {
        logOnce("missing:" + plist, "missing atlas: " + plist);
        return false;
    }
    std::string text = FileUtils::getInstance()->getStringFromFile(full);
    // Parsed here only to find the texture name; addSpriteFramesWithText parses the text again for
    // the frames.
    PlistResult r = parsePlist(text, plist);
    if (!r.ok) {
        logError(r.error);
        return false;
    }
    const ValueMap& meta = valueAt(r.root.asValueMap(), "metadata").asValueMap();
    std::string texName = valueAt(meta, "textureFileName").asString();
    if (texName.empty()) texName = valueAt(meta, "realTextureFileName").asString();
    std::string dir = FileUtils::directoryOf(plist);
    std::string texPath;
    // With no texture named in the metadata, the image is expected beside the atlas under the same
    // name: "ui/hud.plist" leads to "ui/hud.png".
    if (texName.empty()) {
        size_t dot = plist.find_last_of('.');
        texPath = (dot == std::string::npos ? plist : plist.substr(0, dot)) + ".png";
    } else {
        texPath = dir + texName;
    }
    Texture2D* tex = TextureCache::getInstance()->addImage(texPath);
    return addSpriteFramesWithText(text, tex, plist);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return framesOfFile_.count(plist) > 0;
}

// Sprites that retained a frame keep it; only the cache's references are dropped. An unknown file
// is ignored.
void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = framesOfFile_.find(plist);
    if (it == framesOfFile_.end()) return;
    for (const auto& n : it->second) removeSpriteFrameByName(n);
    framesOfFile_.erase(it);
    withdrawTextRegion(plist);
}

// plist may refer to the very key being erased, as it does when called from removeAll, so it must
// not be read after the erase.
void SpriteFrameCache::withdrawTextRegion(const std::string& plist) {
    auto it = textRegionOfFile_.find(plist);
    if (it == textRegionOfFile_.end()) return;
    TextPages::instance().withdraw(it->second);
    textRegionOfFile_.erase(it);
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* f, const std::string& name) {
    if (!f) return;
    // Retained before the old entry is released, so adding the same frame again under its name
    // cannot drop its last reference.
    f->retain();
    if (auto it = frames_.find(name); it != frames_.end()) it->second->release();
    frames_[name] = f;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it == frames_.end()) return;
    it->second->release();
    frames_.erase(it);
}

// The pointer is borrowed: the cache keeps its reference, and a caller that stores the frame must
// retain it.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second;
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    std::set<std::string> dropped;
    for (auto it = frames_.begin(); it != frames_.end();) {
        // A count of 1 means the cache holds the only reference.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            dropped.insert(it->first);
            it = frames_.erase(it);
        } else {
            ++it;
        }
    }
    // A file that lost some of its frames is no longer loaded: the next request for it must
    // read it again, or the frames it lost would stay missing (a scene keeping an atlas that
    // the scene after it needs whole).
    std::erase_if(framesOfFile_, [&](const auto& kv) {
        for (const auto& n : kv.second)
            if (dropped.count(n)) {
                // This changes textRegionOfFile_, not the map being walked, so it can run inside
                // the predicate.
                withdrawTextRegion(kv.first);
                return true;
            }
        return false;
    });
}

// Releases once per name, matching the retain in addSpriteFrame, so a frame with aliases is
// released once for each of its names.
void SpriteFrameCache::removeAll() {
    for (auto& kv : frames_) kv.second->release();
    frames_.clear();
    framesOfFile_.clear();
    while (!textRegionOfFile_.empty()) withdrawTextRegion(textRegionOfFile_.begin()->first);
}

} // namespace eng
