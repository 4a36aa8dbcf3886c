/*
 * Turns skeleton JSON into SkeletonData, either from a file or from text in memory. The text is
 * checked for nesting depth and parsed, then Reader fills the data section by section, replacing
 * names by indexes and computing each region's corners and texture coordinates in advance.
 * Sections are read in the order of their dependencies: bones, slots, skins, events, animations.
 * Any damage throws a Fault, which readSkeletonData catches, stores in error_ and answers with
 * null, so callers never receive half-read data.
 */
#include "engine/SkeletonJson.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace eng {

namespace {

using json = nlohmann::json;

// Skeleton files nest a handful of levels; far deeper input is damage (and deep nesting is what
// makes recursive parsers fall over).
constexpr int kMaxDepth = 64;
// Applies to each array or object passed through expectArray or expectObject, not to the file as a
// whole.
constexpr size_t kMaxItems = 1 << 16;

// Derives from a standard exception so that one handler in readSkeletonData catches it along with
// the JSON library's own errors.
struct Fault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Marked as not returning, which lets blendMode end in a call to it without a return value.
[[noreturn]] void fault(const std::string& what) { throw Fault(what); }

// Scans the raw text because the check has to come before the parser recurses. Brackets inside
// strings do not count. Balance is not checked here; the parser rejects unbalanced text later.
bool nestingTooDeep(const std::string& text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the escaped character, so the quote in \" does not end the string and a
            // bracket after it is still taken as text.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') inString = true;
        else if (c == '{' || c == '[') {
            if (++depth > kMaxDepth) return true;
        } else if (c == '}' || c == ']') --depth;
    }
    return false;
}

// A missing key and an explicit null both give the default, while a wrong type is a fault rather
// than a silent default. The finite check catches numbers such as 1e50, which JSON allows but
// float cannot hold.
float num(const json& obj, const char* key, float def, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return def;
    if (!it->is_number()) fault(where + ": '" + key + "' is not a number");
    float v = it->get<float>();
    if (!std::isfinite(v)) fault(where + ": '" + key + "' is out of range");
    return v;
}

std::string str(const json& obj, const char* key, const std::string& def, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return def;
    if (!it->is_string()) fault(where + ": '" + key + "' is not a string");
    return it->get<std::string>();
}

// The pointer leads into the parsed document, so it is valid only while that document lives.
const json* member(const json& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() || it->is_null() ? nullptr : &*it;
}

// Returns its argument, so a check can stand inside the call that uses the value.
const json& expectArray(const json& v, const std::string& where) {
    if (!v.is_array()) fault(where + " is not an array");
    if (v.size() > kMaxItems) fault(where + " has too many entries");
    return v;
}

const json& expectObject(const json& v, const std::string& where, const char* suffix = "") {
    // Messages are built only on failure: this runs for every key of every timeline.
    if (!v.is_object()) fault(where + suffix + " is not an object");
    if (v.size() > kMaxItems) fault(where + suffix + " has too many entries");
    return v;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Six digits leave alpha at 1. "FF8000" gives red 1, green 128 / 255, about 0.5, and blue 0.
Color4F color(const std::string& s, const std::string& where) {
    if (s.size() != 6 && s.size() != 8) fault(where + ": colour '" + s + "' is not RRGGBB[AA]");
    float ch[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < s.size() / 2; ++i) {
        int h = hexDigit(s[2 * i]), l = hexDigit(s[2 * i + 1]);
        if (h < 0 || l < 0) fault(where + ": colour '" + s + "' is not hexadecimal");
        ch[i] = float(h * 16 + l) / 255.0f;
    }
    return {ch[0], ch[1], ch[2], ch[3]};
}

SkeletonBlend blendMode(const std::string& s, const std::string& where) {
    if (s == "normal") return SkeletonBlend::Normal;
    if (s == "additive") return SkeletonBlend::Additive;
    if (s == "multiply") return SkeletonBlend::Multiply;
    if (s == "screen") return SkeletonBlend::Screen;
    fault(where + ": unknown blend '" + s + "'");
}

// Fills d through a reference it does not own, and looks up names among what it has already stored
// there. A fault midway leaves d partly filled, and the caller must then discard it.
struct Reader {
    SkeletonData& d;
    TextAtlas* atlas;
    // Multiplies positions and sizes; angles and scale factors are left alone.
    float scale;
    // When false, no texture is fetched or retained, but corners and atlas coordinates are still
    // computed.
    bool bind;
    bool absoluteCurves = false; // version 4 files write Bezier handles in time/value units

    void read(const json& root) {
        if (!root.is_object()) fault("the top level is not an object");
        if (const json* sk = member(root, "skeleton")) {
            expectObject(*sk, "'skeleton'");
            d.version = str(*sk, "spine", "", "'skeleton'");
            d.width = num(*sk, "width", 0, "'skeleton'");
            d.height = num(*sk, "height", 0, "'skeleton'");
            // Must be known before the animations are read, as readCurves depends on it. "4.1"
            // turns it on and "3.8" does not.
            absoluteCurves = !d.version.empty() && d.version[0] >= '4' && d.version[0] <= '9';
        }
        const json* bones = member(root, "bones");
        if (!bones) fault("no 'bones'");
        readBones(expectArray(*bones, "'bones'"));
        if (const json* slots = member(root, "slots")) readSlots(expectArray(*slots, "'slots'"));
        if (const json* skins = member(root, "skins")) readSkins(*skins);
        if (const json* events = member(root, "events")) readEvents(expectObject(*events, "'events'"));
        if (const json* anims = member(root, "animations")) {
            expectObject(*anims, "'animations'");
            for (auto it = anims->begin(); it != anims->end(); ++it) readAnimation(it.key(), it.value());
        }
    }

    // Demands that a parent be listed before its children, so a parent's index is smaller than its
    // child's. The skeleton relies on this when it computes world matrices in a single pass.
    void readBones(const json& arr) {
        if (arr.empty()) fault("'bones' is empty");
        for (const json& b : arr) {
            std::string where = "bone " + std::to_string(d.bones.size());
            expectObject(b, where);
            SkeletonBoneData bd;
            bd.name = str(b, "name", "", where);
            if (bd.name.empty()) fault(where + " has no name");
            where = "bone '" + bd.name + "'";
            // A second bone of the same name could never be found, because lookups return the
            // first match.
            if (d.findBone(bd.name) >= 0) fault(where + " is defined twice");
            std::string parent = str(b, "parent", "", where);
            if (!parent.empty()) {
                bd.parent = d.findBone(parent);
                if (bd.parent < 0) fault(where + ": parent '" + parent + "' not found (parents come first)");
            } else if (!d.bones.empty()) {
                // Just one root is allowed, and it must come first.
                fault(where + " has no parent but is not the first bone");
            }
            bd.length = num(b, "length", 0, where) * scale;
            bd.x = num(b, "x", 0, where) * scale;
            bd.y = num(b, "y", 0, where) * scale;
            bd.rotation = num(b, "rotation", 0, where);
            bd.scaleX = num(b, "scaleX", 1, where);
            bd.scaleY = num(b, "scaleY", 1, where);
            d.bones.push_back(std::move(bd));
        }
    }

    // The array order becomes the setup draw order, and the slot indexes stored in skins,
    // timelines and draw orders refer to it.
    void readSlots(const json& arr) {
        for (const json& s : arr) {
            std::string where = "slot " + std::to_string(d.slots.size());
            expectObject(s, where);
            SkeletonSlotData sd;
            sd.name = str(s, "name", "", where);
            if (sd.name.empty()) fault(where + " has no name");
            where = "slot '" + sd.name + "'";
            if (d.findSlot(sd.name) >= 0) fault(where + " is defined twice");
            std::string bone = str(s, "bone", "", where);
            sd.bone = d.findBone(bone);
            // Skeleton's constructor indexes its bones with this number unchecked, so it must be
            // valid here.
            if (sd.bone < 0) fault(where + ": bone '" + bone + "' not found");
            std::string c = str(s, "color", "", where);
            if (!c.empty()) sd.color = color(c, where);
            // Not checked against the skins, which are read later. A name that no skin provides
            // leaves the slot empty at run time.
            sd.attachment = str(s, "attachment", "", where);
            std::string blend = str(s, "blend", "normal", where);
            sd.blend = blendMode(blend, where);
            d.slots.push_back(std::move(sd));
        }
    }

    void readSkins(const json& skins) {
        if (skins.is_object()) { // older form: name -> slots
            expectObject(skins, "'skins'");
            for (auto it = skins.begin(); it != skins.end(); ++it) readSkin(it.key(), it.value());
        } else if (skins.is_array()) { // newer form: [{name, attachments}]
            expectArray(skins, "'skins'");
            for (const json& s : skins) {
                expectObject(s, "skin");
                std::string name = str(s, "name", "", "skin");
                if (name.empty()) fault("a skin has no name");
                const json* atts = member(s, "attachments");
                // A skin without attachments is still registered, so selecting it by name succeeds
                // and shows what the default skin offers.
                readSkin(name, atts ? *atts : json::object());
            }
        } else {
            fault("'skins' is neither an object nor an array");
        }
    }

    // Maps each pair of slot and attachment key to an index into d.attachments. Several skins may
    // use the same key for different pictures, which is how a change of skin alters the look
    // without changing the names in the slots.
    void readSkin(const std::string& name, const json& slots) {
        std::string where = "skin '" + name + "'";
        expectObject(slots, where);
        if (d.findSkin(name) >= 0) fault(where + " is defined twice");
        SkeletonSkin skin;
        skin.name = name;
        for (auto s = slots.begin(); s != slots.end(); ++s) {
            int slot = d.findSlot(s.key());
            if (slot < 0) fault(where + ": slot '" + s.key() + "' not found");
            expectObject(s.value(), where + " slot '" + s.key() + "'");
            for (auto a = s.value().begin(); a != s.value().end(); ++a) {
                std::string aw = where + " attachment '" + a.key() + "'";
                expectObject(a.value(), aw);
                std::string type = str(a.value(), "type", "region", aw);
                if (type != "region") {
                    logDebug("skeleton " + d.name + ": " + aw + " of type " + type + " skipped");
                    // A skipped attachment gets no entry, so a slot that asks for it finds nothing
                    // in this skin.
                    continue;
                }
                // Filed under the key from the skin, not under the region's own "name", because
                // slots and timelines refer to the key.
                skin.entries[{slot, a.key()}] = readRegion(a.key(), a.value(), aw);
            }
        }
        // The skin is appended just below, so the present size is its index.
        if (name == "default") d.defaultSkin = int(d.skins.size());
        d.skins.push_back(std::move(skin));
    }

    // Works out everything that does not depend on the pose: texture, coordinates and the four
    // corners in the bone's space. Drawing then only has to transform the corners. The result is
    // the index of the new attachment.
    int readRegion(const std::string& key, const json& a, const std::string& where) {
        SkeletonRegionAttachment r;
        r.name = str(a, "name", key, where);
        // The atlas is searched by path, which falls back to the name, which in turn falls back to
        // the key.
        r.path = str(a, "path", r.name, where);
        r.x = num(a, "x", 0, where) * scale;
        r.y = num(a, "y", 0, where) * scale;
        r.rotation = num(a, "rotation", 0, where);
        r.scaleX = num(a, "scaleX", 1, where);
        r.scaleY = num(a, "scaleY", 1, where);
        r.width = num(a, "width", 32, where) * scale;
        r.height = num(a, "height", 32, where) * scale;
        std::string c = str(a, "color", "", where);
        if (!c.empty()) r.color = color(c, where);

        // The stored picture inside the original frame, in original pixels (y up).
        float offX = 0, offY = 0, regW = 1, regH = 1, origW = 1, origH = 1;
        const TextAtlasRegion* region = atlas ? atlas->findRegion(r.path) : nullptr;
        if (region) {
            offX = region->offsetX;
            offY = region->offsetY;
            regW = float(region->width);
            regH = float(region->height);
            // Without an original size the picture counts as untrimmed.
            origW = region->originalWidth > 0 ? region->originalWidth : regW;
            origH = region->originalHeight > 0 ? region->originalHeight : regH;
            // The original sizes are divisors further down, so an empty region is treated as a 1
            // by 1 picture that fills the whole frame.
            if (regW <= 0 || regH <= 0) regW = regH = origW = origH = 1;
            r.premultipliedAlpha = atlas->getPages()[size_t(region->page)].premultipliedAlpha;
            // The order bottom left, bottom right, top left, top right must match local below and
            // the vertices in buildQuads.
            const float* uv[4] = {region->uvBL, region->uvBR, region->uvTL, region->uvTR};
            for (int i = 0; i < 4; ++i) {
                r.uvs[2 * i] = uv[i][0];
                r.uvs[2 * i + 1] = uv[i][1];
            }
            if (bind) r.texture = atlas->getTexture(*region);
        } else {
            std::string atlasName = atlas ? atlas->getName() : std::string("no atlas");
            // A missing region is not a fault: the attachment keeps its size and place and, when
            // textures are bound, shows a placeholder.
            logOnce("skeleton-region:" + atlasName + ":" + r.path,
                    "skeleton " + d.name + ": region '" + r.path + "' is not in " + atlasName);
            // Covers the whole texture, with v = 1 at the bottom edge.
            float uv[8] = {0, 1, 1, 1, 0, 0, 1, 0};
            if (bind) {
                SpriteFrame* f = placeholderFrame(r.path);
                if (f) {
                    r.texture = f->getTexture();
                    SpriteFrame::UV bl, br, tl, tr;
                    f->cornerUVs(bl, br, tl, tr);
                    float fuv[8] = {bl.u, bl.v, br.u, br.v, tl.u, tl.v, tr.u, tr.v};
                    std::copy(fuv, fuv + 8, uv);
                }
            }
            std::copy(uv, uv + 8, r.uvs);
        }
        // Keeps the texture alive for as long as the data; the SkeletonData destructor releases
        // it.
        if (r.texture) r.texture->retain();

        // Places the trimmed picture within its full frame, which is centred on the attachment's
        // origin. Width 100, original width 50, offset 5 and region width 40 give sx = 2, x0 = -50
        // + 10 = -40 and x1 = -40 + 80 = 40.
        float sx = r.width / origW * r.scaleX, sy = r.height / origH * r.scaleY;
        float x0 = -r.width / 2 * r.scaleX + offX * sx, y0 = -r.height / 2 * r.scaleY + offY * sy;
        float x1 = x0 + regW * sx, y1 = y0 + regH * sy;
        float rad = degToRad(r.rotation), cs = std::cos(rad), sn = std::sin(rad);
        float local[8] = {x0, y0, x1, y0, x0, y1, x1, y1};
        for (int i = 0; i < 4; ++i) {
            // Scale is already included, so what remains is to rotate and then shift. In another
            // order the shift would be rotated as well.
            float lx = local[2 * i], ly = local[2 * i + 1];
            r.corners[2 * i] = lx * cs - ly * sn + r.x;
            r.corners[2 * i + 1] = lx * sn + ly * cs + r.y;
        }
        d.attachments.push_back(std::move(r));
        return int(d.attachments.size()) - 1;
    }

    // These values are defaults that the keys of an animation may override one by one.
    void readEvents(const json& events) {
        for (auto it = events.begin(); it != events.end(); ++it) {
            std::string where = "event '" + it.key() + "'";
            expectObject(it.value(), where);
            SkeletonEventData e;
            e.name = it.key();
            e.intValue = int(num(it.value(), "int", 0, where));
            e.floatValue = num(it.value(), "float", 0, where);
            e.stringValue = str(it.value(), "string", "", where);
            d.events.push_back(std::move(e));
        }
    }

    // ---- animations ----

    /// Reads the keys' times (sorted, non-negative) and lets `value` read each key's channels.
    template <class F> void readKeys(SkeletonTimeline& tl, const json& keys, const std::string& where, F value) {
        expectArray(keys, where);
        // Later code calls times.back() and samples the first key, and both need at least one.
        if (keys.empty()) fault(where + " has no keys");
        for (const json& k : keys) {
            expectObject(k, where, " key");
            float t = num(k, "time", 0, where);
            if (t < 0) fault(where + ": negative key time");
            // Equal times are allowed and make a jump, since keyAt then picks the later key.
            if (!tl.times.empty() && t < tl.times.back()) fault(where + ": keys out of time order");
            tl.times.push_back(t);
            // Called once per key, straight after its time is stored, which keeps the value lists
            // in step with times.
            value(k);
        }
    }

    // Must follow readKeys, because it uses the finished times and, for absolute handles, the
    // values. There is one curve per key and channel. The last key's curve is not read, as no key
    // follows it.
    void readCurves(SkeletonTimeline& tl, const json& keys, const std::string& where) {
        int n = tl.channels();
        tl.curves.assign(tl.times.size() * size_t(n), SkeletonCurve());
        for (size_t i = 0; i + 1 < tl.times.size(); ++i) {
            const json& k = keys[i];
            const json* c = member(k, "curve");
            if (!c) continue;
            SkeletonCurve* out = &tl.curves[i * size_t(n)];
            if (c->is_string()) {
                if (c->get<std::string>() != "stepped") fault(where + ": unknown curve '" + c->get<std::string>() + "'");
                // The word holds for the whole key, so all channels step together.
                for (int ch = 0; ch < n; ++ch) out[ch].kind = SkeletonCurve::Stepped;
            } else if (c->is_number()) { // 3.8: curve, c2, c3, c4
                SkeletonCurve b;
                b.kind = SkeletonCurve::Bezier;
                b.cx1 = num(k, "curve", 0, where);
                b.cy1 = num(k, "c2", 0, where);
                b.cx2 = num(k, "c3", 1, where);
                b.cy2 = num(k, "c4", 1, where);
                // The bisection in SkeletonCurve::apply needs x handles within 0 to 1. The y
                // handles stay free, so a curve may overshoot its end values.
                b.cx1 = std::clamp(b.cx1, 0.0f, 1.0f);
                b.cx2 = std::clamp(b.cx2, 0.0f, 1.0f);
                for (int ch = 0; ch < n; ++ch) out[ch] = b;
            } else if (c->is_array()) {
                // Absolute handles come as four numbers per channel, so a colour key needs 16,
                // well within h. Otherwise four numbers serve all channels.
                size_t need = absoluteCurves ? size_t(4 * n) : 4;
                if (c->size() < need) fault(where + ": a Bezier curve needs " + std::to_string(need) + " numbers");
                float h[64];
                for (size_t j = 0; j < need; ++j) {
                    if (!(*c)[j].is_number()) fault(where + ": a Bezier curve holds a non-number");
                    h[j] = (*c)[j].get<float>();
                    if (!std::isfinite(h[j])) fault(where + ": a Bezier number is out of range");
                }
                float t0 = tl.times[i], dt = tl.times[i + 1] - t0;
                for (int ch = 0; ch < n; ++ch) {
                    SkeletonCurve b;
                    b.kind = SkeletonCurve::Bezier;
                    if (absoluteCurves) {
                        // Handles in time/value units: bring them to the unit square.
                        const float* p = h + 4 * ch;
                        // For a rotation from 10 at time 1 to 30 at time 3, the handles (1.5, 10)
                        // and (2.5, 30) become (0.25, 0) and (0.75, 1).
                        float v0 = tl.values[i * size_t(n) + size_t(ch)], dv = tl.values[(i + 1) * size_t(n) + size_t(ch)] - v0;
                        b.cx1 = dt > 0 ? (p[0] - t0) / dt : 0;
                        b.cx2 = dt > 0 ? (p[2] - t0) / dt : 1;
                        // With equal values there is nothing to divide by, and the shape has no
                        // effect, so y simply follows x.
                        b.cy1 = dv != 0 ? (p[1] - v0) / dv : b.cx1;
                        b.cy2 = dv != 0 ? (p[3] - v0) / dv : b.cx2;
                    } else {
                        b.cx1 = h[0]; b.cy1 = h[1]; b.cx2 = h[2]; b.cy2 = h[3];
                    }
                    b.cx1 = std::clamp(b.cx1, 0.0f, 1.0f);
                    b.cx2 = std::clamp(b.cx2, 0.0f, 1.0f);
                    // Dividing by a very small dv can overflow even though each number read was
                    // finite.
                    if (!std::isfinite(b.cy1) || !std::isfinite(b.cy2)) fault(where + ": a Bezier number is out of range");
                    out[ch] = b;
                }
            } else {
                fault(where + ": a curve is neither \"stepped\" nor numbers");
            }
        }
    }

    // Stores rotation and translation as offsets and scale as factors, the form in which apply
    // combines them with the setup pose.
    void readBoneTimelines(SkeletonAnimationData& anim, const json& bones, const std::string& aw) {
        expectObject(bones, aw + " 'bones'");
        for (auto b = bones.begin(); b != bones.end(); ++b) {
            int bone = d.findBone(b.key());
            if (bone < 0) fault(aw + ": bone '" + b.key() + "' not found");
            expectObject(b.value(), aw + " bone '" + b.key() + "'");
            for (auto t = b.value().begin(); t != b.value().end(); ++t) {
                std::string where = aw + " bone '" + b.key() + "' " + t.key();
                SkeletonTimeline tl;
                tl.target = bone;
                if (t.key() == "rotate") {
                    tl.kind = SkeletonTimeline::Kind::Rotate;
                    readKeys(tl, t.value(), where, [&](const json& k) {
                        // Accepts both spellings of the angle; "value" wins if both are present.
                        tl.values.push_back(member(k, "value") ? num(k, "value", 0, where) : num(k, "angle", 0, where));
                    });
                } else if (t.key() == "translate" || t.key() == "scale") {
                    bool tr = t.key() == "translate";
                    tl.kind = tr ? SkeletonTimeline::Kind::Translate : SkeletonTimeline::Kind::Scale;
                    // A missing coordinate takes the neutral value, 0 for an offset and 1 for a
                    // factor. Only offsets are lengths, so only they are scaled.
                    float def = tr ? 0.0f : 1.0f, mul = tr ? scale : 1.0f;
                    readKeys(tl, t.value(), where, [&](const json& k) {
                        tl.values.push_back(num(k, "x", def, where) * mul);
                        tl.values.push_back(num(k, "y", def, where) * mul);
                    });
                } else {
                    logDebug("skeleton " + d.name + ": " + where + " timeline skipped");
                    // Leaves before the duration is updated, so a skipped timeline does not
                    // lengthen the animation.
                    continue;
                }
                readCurves(tl, t.value(), where);
                // Times are sorted, so the last is the largest. The animation lasts as long as its
                // latest key of any kind.
                anim.duration = std::max(anim.duration, tl.times.back());
                anim.timelines.push_back(std::move(tl));
            }
        }
    }

    void readSlotTimelines(SkeletonAnimationData& anim, const json& slots, const std::string& aw) {
        expectObject(slots, aw + " 'slots'");
        for (auto s = slots.begin(); s != slots.end(); ++s) {
            int slot = d.findSlot(s.key());
            if (slot < 0) fault(aw + ": slot '" + s.key() + "' not found");
            expectObject(s.value(), aw + " slot '" + s.key() + "'");
            for (auto t = s.value().begin(); t != s.value().end(); ++t) {
                std::string where = aw + " slot '" + s.key() + "' " + t.key();
                SkeletonTimeline tl;
                tl.target = slot;
                if (t.key() == "attachment") {
                    tl.kind = SkeletonTimeline::Kind::Attachment;
                    readKeys(tl, t.value(), where, [&](const json& k) {
                        std::string n = str(k, "name", "", where);
                        tl.names.push_back(n);
                        // A missing, null or empty name means that the key hides the slot's
                        // attachment. No curves are read, as this kind has no channels to blend.
                        tl.hasName.push_back(!n.empty());
                    });
                } else if (t.key() == "color" || t.key() == "rgba") {
                    tl.kind = SkeletonTimeline::Kind::Color;
                    readKeys(tl, t.value(), where, [&](const json& k) {
                        Color4F c = color(str(k, "color", "FFFFFFFF", where), where);
                        tl.values.insert(tl.values.end(), {c.r, c.g, c.b, c.a});
                    });
                    readCurves(tl, t.value(), where);
                } else {
                    logDebug("skeleton " + d.name + ": " + where + " timeline skipped");
                    continue;
                }
                anim.duration = std::max(anim.duration, tl.times.back());
                anim.timelines.push_back(std::move(tl));
            }
        }
    }

    // Keys must be in time order because playback reports the events of a pass in list order.
    void readEventKeys(SkeletonAnimationData& anim, const json& keys, const std::string& aw) {
        std::string where = aw + " events";
        expectArray(keys, where);
        float last = 0;
        for (const json& k : keys) {
            expectObject(k, where, " key");
            SkeletonEvent e;
            e.time = num(k, "time", 0, where);
            if (e.time < 0 || e.time < last) fault(where + ": keys out of time order");
            last = e.time;
            e.name = str(k, "name", "", where);
            e.data = d.findEvent(e.name);
            if (e.data < 0) fault(where + ": event '" + e.name + "' not defined");
            const SkeletonEventData& ed = d.events[size_t(e.data)];
            // What the key leaves out comes from the event's definition, which is why events are
            // read before animations.
            e.intValue = int(num(k, "int", float(ed.intValue), where));
            e.floatValue = num(k, "float", ed.floatValue, where);
            e.stringValue = str(k, "string", ed.stringValue, where);
            anim.duration = std::max(anim.duration, e.time);
            anim.events.push_back(std::move(e));
        }
    }

    // Each key lists only the slots that move and by how far; the others fill the gaps in their
    // old order. With slots 0 to 3 and slot 0 moved by 2, order[2] = 0 and the unmoved 1, 2, 3
    // fill the rest, giving 1, 2, 0, 3.
    void readDrawOrder(SkeletonAnimationData& anim, const json& keys, const std::string& aw) {
        std::string where = aw + " drawOrder";
        SkeletonTimeline tl;
        tl.kind = SkeletonTimeline::Kind::DrawOrder;
        int count = int(d.slots.size());
        readKeys(tl, keys, where, [&](const json& k) {
            const json* offsets = member(k, "offsets");
            if (!offsets) {
                // The empty order stands for the setup order, which Skeleton::setDrawOrder
                // restores when the length does not match.
                tl.drawOrders.emplace_back();
                return;
            }
            expectArray(*offsets, where + " offsets");
            // Also keeps the size of unchanged, computed just below, from going negative.
            if (int(offsets->size()) > count) fault(where + ": more offsets than slots");
            std::vector<int> order(size_t(count), -1);
            std::vector<int> unchanged(size_t(count) - offsets->size());
            int original = 0, kept = 0;
            for (const json& o : *offsets) {
                expectObject(o, where, " offset");
                std::string sn = str(o, "slot", "", where);
                int slot = d.findSlot(sn);
                if (slot < 0) fault(where + ": slot '" + sn + "' not found");
                // The original counter only moves forward. Since it already stands past a slot
                // that was handled, a repeated slot is caught here too.
                if (slot < original) fault(where + ": offsets are not in slot order");
                // The slots passed over have no offset, so they are collected as unmoved.
                while (original != slot) {
                    if (kept >= int(unchanged.size())) fault(where + ": offsets do not fit the slots");
                    unchanged[size_t(kept++)] = original++;
                }
                float off = num(o, "offset", 0, where);
                long target = long(original) + long(off);
                // Two slots may not claim the same place, and none may leave the range.
                if (target < 0 || target >= count || order[size_t(target)] != -1)
                    fault(where + ": offset of slot '" + sn + "' leaves the draw order");
                order[size_t(target)] = original++;
            }
            while (original < count) {
                if (kept >= int(unchanged.size())) fault(where + ": offsets do not fit the slots");
                unchanged[size_t(kept++)] = original++;
            }
            // Filling from the back while taking from the end of unchanged preserves the relative
            // order of the unmoved slots.
            for (int i = count - 1; i >= 0; --i)
                if (order[size_t(i)] == -1) {
                    if (kept <= 0) fault(where + ": offsets do not fit the slots");
                    order[size_t(i)] = unchanged[size_t(--kept)];
                }
            tl.drawOrders.push_back(std::move(order));
        });
        anim.duration = std::max(anim.duration, tl.times.back());
        anim.timelines.push_back(std::move(tl));
    }

    // The animation is appended only after all its sections have been read. Unknown sections are
    // skipped with a debug message, while damage inside a known one fails the whole file.
    void readAnimation(const std::string& name, const json& a) {
        std::string aw = "animation '" + name + "'";
        expectObject(a, aw);
        SkeletonAnimationData anim;
        anim.name = name;
        for (auto it = a.begin(); it != a.end(); ++it) {
            if (it->is_null()) continue;
            if (it.key() == "bones") readBoneTimelines(anim, it.value(), aw);
            else if (it.key() == "slots") readSlotTimelines(anim, it.value(), aw);
            else if (it.key() == "events") readEventKeys(anim, it.value(), aw);
            else if (it.key() == "drawOrder" || it.key() == "draworder") readDrawOrder(anim, it.value(), aw);
            else logDebug("skeleton " + d.name + ": " + aw + " '" + it.key() + "' skipped");
        }
        d.animations.push_back(std::move(anim));
    }
};

} // namespace

// A missing file sets the error and gives null, with one log entry per path. Otherwise the path
// also serves as the skeleton's name in messages.
SkeletonData* SkeletonJson::readSkeletonDataFile(const std::string& path) {
    FileUtils* fu = FileUtils::getInstance();
    if (!fu->isFileExist(path)) {
        error_ = "file not found";
        logOnce("skeleton-missing:" + path, "skeleton " + path + ": file not found");
        return nullptr;
    }
    return readSkeletonData(fu->getStringFromFile(path), path);
}

// The result belongs to the autorelease pool, so a caller that wants to keep it must retain it. On
// failure the reason is left in error_, which each call clears first.
SkeletonData* SkeletonJson::readSkeletonData(const std::string& text, const std::string& name) {
    error_.clear();
    SkeletonData* d = SkeletonData::create();
    d->name = name;
    d->atlas = atlas_.get();
    try {
        if (nestingTooDeep(text)) fault("nested deeper than " + std::to_string(kMaxDepth) + " levels");
        // With exceptions turned off, the parser marks bad input as discarded instead of throwing,
        // so the message can be a plain one.
        json root = json::parse(text, nullptr, false);
        if (root.is_discarded()) fault("not valid JSON");
        // The values are matched to Reader's fields by position, so reordering those fields would
        // break this line.
        Reader r{*d, atlas_.get(), scale_, bindTextures_};
        r.read(root);
    } catch (const std::exception& e) {
        // Fault messages, and type errors of inputs that slipped past the checks above.
        error_ = e.what();
        logError("skeleton " + name + ": " + error_);
        return nullptr; // the autorelease pool drops the half-read data
    }
    return d;
}

} // namespace eng
