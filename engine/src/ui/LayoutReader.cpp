/*
 * Parses layout JSON into a NodeDesc tree and refuses anything malformed, with a message that says
 * where. readLayout is the entry: it parses the document, checks its header and hands the root
 * object to readNode, which calls itself for children and goes through readNested for other layout
 * files. One Context travels through the whole read, so the limits on depth and node count and the
 * check for circular includes hold across files. Small typed readers check each value's type and
 * range. Errors inside travel as a thrown Failure, and readLayout turns them into a false result
 * and a text.
 */
#include "LayoutReader.h"

#include "engine/FileUtils.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace eng::ui::detail {

namespace {

using nlohmann::json;

constexpr int kMaxDepth = 64;
constexpr int kMaxNodes = 20000;
// Counts brackets, not nodes. A node inside children costs two, its own brace and the array's, so
// 64 levels in one file need 1 + 64 + 63 = 128, plus a few for values such as a title's colour
// array. The node limit is therefore reached well before this one.
constexpr int kMaxJsonNesting = 256;
constexpr float kMaxCoord = 1e6f;

// The exception used for every refusal made by this code. where is the path of the node, such as
// root.children[2], and is empty when the fault concerns the file as a whole.
struct Failure {
    std::string where, what;
};

// State shared by one complete read. The chain and the depth are wound back only when a node or
// file succeeds; a failure ends the whole read, so nothing has to restore them.
struct Context {
    std::vector<std::string> files; // the nesting chain, for cycles
    int depth = 0;                  // node levels across files
    // Only ever grows, so a file included twice counts its nodes twice, as they are also built
    // twice.
    int nodes = 0;
};

// Does not return, which is why the readers below can end in a call to it without giving a value.
// A path of 200 characters becomes its first 60, three dots and its last 80.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    // Paths of very deep nodes are shortened to their two ends; the line stays readable.
    if (where.size() > 160) throw Failure{where.substr(0, 60) + "..." + where.substr(where.size() - 80), what};
    throw Failure{where, what};
}

/// Brackets nested deeper than any layout needs are refused before parsing.
bool nestingWithin(const std::string& text, int limit) {
    int depth = 0;
    bool inString = false, escape = false;
    for (char c : text) {
        if (inString) {
            if (escape) escape = false;
            else if (c == '\\') escape = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') --depth;
    }
    return true;
}

// Accepts integers and fractions alike, with both bounds inclusive. The check is made on the
// double, before narrowing, so the returned float comes from a value known to be in range.
float number(const json& v, const std::string& where, const char* key, float lo, float hi) {
    if (!v.is_number()) fail(where, std::string("'") + key + "' must be a number");
    const double d = v.get<double>();
    if (!std::isfinite(d) || d < lo || d > hi)
        fail(where, std::string("'") + key + "' is out of range (" + v.dump() + ")");
    return float(d);
}

// Accepts only numbers written as integers, so 3.0 is refused. The result is narrowed to int at
// the end, so lo and hi must lie within the range of int, as they do for every caller here.
int integer(const json& v, const std::string& where, const char* key, long long lo, long long hi) {
    if (!v.is_number_integer()) fail(where, std::string("'") + key + "' must be an integer");
    long long x = 0;
    // The parser stores non-negative integers as unsigned. A value above the signed maximum would
    // turn negative in the conversion, so 18446744073709551615 would become -1; it is refused
    // first.
    if (v.is_number_unsigned()) {
        const auto u = v.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
            fail(where, std::string("'") + key + "' is out of range");
        x = static_cast<long long>(u);
    } else {
        x = v.get<long long>();
    }
    if (x < lo || x > hi) fail(where, std::string("'") + key + "' is out of range (" + v.dump() + ")");
    return int(x);
}

bool boolean(const json& v, const std::string& where, const char* key) {
    if (!v.is_boolean()) fail(where, std::string("'") + key + "' must be true or false");
    return v.get<bool>();
}

std::string string(const json& v, const std::string& where, const char* key) {
    if (!v.is_string()) fail(where, std::string("'") + key + "' must be a string");
    return v.get<std::string>();
}

// Both elements share one range, and an error names the key rather than the element.
Vec2 pair(const json& v, const std::string& where, const char* key, float lo, float hi) {
    if (!v.is_array() || v.size() != 2) fail(where, std::string("'") + key + "' must be an array of two numbers");
    return {number(v[0], where, key, lo, hi), number(v[1], where, key, lo, hi)};
}

// Gives 0 to 15, or -1 for a character that is not a hex digit; colour relies on the negative
// value.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes either "#RRGGBB" or an array of three integers from 0 to 255. Short forms such as "#FFF"
// are refused.
Color3B colour(const json& v, const std::string& where, const char* key) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if (s.size() == 7 && s[0] == '#') {
            int d[6];
            bool ok = true;
            // Stops converting at the first bad digit; the later entries of d then stay unset, and
            // they are read only when ok is still true.
            for (int i = 0; i < 6; ++i) ok = ok && (d[i] = hexDigit(s[size_t(i) + 1])) >= 0;
            // Two digits make one channel: "#FF8000" gives 15 * 16 + 15 = 255, 8 * 16 + 0 = 128
            // and 0.
            if (ok) return {uint8_t(d[0] * 16 + d[1]), uint8_t(d[2] * 16 + d[3]), uint8_t(d[4] * 16 + d[5])};
        }
        fail(where, std::string("'") + key + "' must be \"#RRGGBB\" (got \"" + s + "\")");
    }
    if (v.is_array() && v.size() == 3)
        return {uint8_t(integer(v[0], where, key, 0, 255)), uint8_t(integer(v[1], where, key, 0, 255)),
                uint8_t(integer(v[2], where, key, 0, 255))};
    fail(where, std::string("'") + key + "' must be \"#RRGGBB\" or [r, g, b]");
}

// Reads where a picture comes from, not the picture: whether the frame or file exists is not
// checked here. set marks the picture as given, which the loader tests for the optional ones.
Picture picture(const json& v, const std::string& where, const char* key) {
    if (!v.is_object()) fail(where, std::string("'") + key + "' must be {\"frame\": ...} or {\"file\": ...}");
    const bool hasFrame = v.contains("frame"), hasFile = v.contains("file");
    // Equal flags mean both keys or neither, and each case is refused because the source would be
    // unclear or absent.
    if (hasFrame == hasFile) fail(where, std::string("'") + key + "' needs exactly one of \"frame\" and \"file\"");
    Picture p;
    p.set = true;
    p.type = hasFrame ? TextureResType::Plist : TextureResType::Local;
    p.name = string(hasFrame ? v["frame"] : v["file"], where, key);
    if (p.name.empty()) fail(where, std::string("'") + key + "' names no picture");
    return p;
}

// Returns null for an absent key. A key written as null is still found, and the typed readers then
// refuse it, so null does not work as a way to leave a value out. The pointer leads into the
// document and is valid only while that lives.
const json* get(const json& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

TextHAlignment hAlign(const json& v, const std::string& where) {
    const std::string s = string(v, where, "hAlign");
    if (s == "left") return TextHAlignment::Left;
    if (s == "center") return TextHAlignment::Center;
    if (s == "right") return TextHAlignment::Right;
    fail(where, "'hAlign' must be \"left\", \"center\" or \"right\"");
}

TextVAlignment vAlign(const json& v, const std::string& where) {
    const std::string s = string(v, where, "vAlign");
    if (s == "top") return TextVAlignment::Top;
    if (s == "center") return TextVAlignment::Center;
    if (s == "bottom") return TextVAlignment::Bottom;
    fail(where, "'vAlign' must be \"top\", \"center\" or \"bottom\"");
}

// Leaves hasCapInsets false when the key is absent, so the loader does not touch the widget's
// insets. The order is left, top, right, bottom, the same as the setters take.
void readCapInsets(const json& obj, NodeDesc& d, const std::string& where) {
    const json* v = get(obj, "capInsets");
    if (!v) return;
    if (!v->is_array() || v->size() != 4) fail(where, "'capInsets' must be [left, top, right, bottom]");
    for (size_t i = 0; i < 4; ++i) d.capInsets[i] = number((*v)[i], where, "capInsets", 0, kMaxCoord);
    d.hasCapInsets = true;
}

// Fills the optionals only for keys that are present; an empty one tells the loader to keep the
// widget's default.
void readTouch(const json& obj, NodeDesc& d, const std::string& where) {
    if (const json* v = get(obj, "touchEnabled")) d.touchEnabled = boolean(*v, where, "touchEnabled");
    if (const json* v = get(obj, "swallowTouches")) d.swallowTouches = boolean(*v, where, "swallowTouches");
}

void readNode(const json& obj, NodeDesc& d, const std::string& where, Context& ctx);

// Parses a layout file's text into `doc` and checks its header; returns the root node object.
// Nested files and the top file share it, so both are refused for the same reasons.
const json& parseLayoutDocument(const std::string& text, json& doc) {
    // Must come before the parse, so that over-nested text is refused before a document is built
    // from it.
    if (!nestingWithin(text, kMaxJsonNesting)) fail("", "JSON nested too deeply");
    doc = json::parse(text);
    if (!doc.is_object()) fail("", "the file is not a JSON object");
    const json* format = get(doc, "format");
    const json* version = get(doc, "version");
    if (!format || !format->is_string() || format->get<std::string>() != "skarnwell-layout")
        fail("", "'format' must be \"skarnwell-layout\"");
    // A version written as 1.0 is a floating-point number in JSON terms and is refused here; other
    // integers get the message below.
    if (!version || !version->is_number_integer()) fail("", "'version' must be 1");
    if (version->get<long long>() != 1) fail("", "version " + version->dump() + " is not supported (only 1)");
    const json* root = get(doc, "root");
    if (!root || !root->is_object()) fail("", "'root' must be a node object");
    // The result refers into doc, so the caller has to keep doc alive until the root has been
    // read.
    return *root;
}

// Reads the file named by d.file into its own NodeDesc and hangs it on d. Limits keep counting
// from the including node, since the same Context is passed on.
void readNested(NodeDesc& d, const std::string& where, Context& ctx) {
    // Only the files currently open are compared, so one file may be included several times side
    // by side but not within itself. Names are compared as written; a top file passed under
    // another spelling is noticed one round later, when its nested name recurs.
    for (const std::string& f : ctx.files)
        if (f == d.file) fail(where, "layout file " + d.file + " includes itself");
    FileUtils* fu = FileUtils::getInstance();
    if (!fu->isFileExist(d.file)) fail(where, "nested layout " + d.file + ": file not found");
    const std::string text = fu->getStringFromFile(d.file);
    ctx.files.push_back(d.file);
    auto nested = std::make_shared<NodeDesc>();
    try {
        json doc;
        // Paths start again at "root" inside the nested file, because the including node's path is
        // put in front when an error is passed on.
        readNode(parseLayoutDocument(text, doc), *nested, "root", ctx);
    } catch (const Failure& f) {
        // Wraps the inner error with the place of the include, once per file level, so the message
        // reads like "root.children[1]: nested layout b.json: root.children[0]: unknown kind 'X'".
        fail(where, "nested layout " + d.file + ": " + (f.where.empty() ? f.what : f.where + ": " + f.what));
    } catch (const json::exception& e) {
        fail(where, "nested layout " + d.file + ": not valid JSON (" + e.what() + ")");
    }
    // The file is closed again in the chain, which lets a later sibling include it.
    ctx.files.pop_back();
    d.nested = std::move(nested);
}

// Fills d from one JSON object: kind first, then the keys shared by all kinds, then those of the
// kind, then the children. Keys it does not look up are passed over without an error.
void readNode(const json& obj, NodeDesc& d, const std::string& where, Context& ctx) {
    if (!obj.is_object()) fail(where, "a node must be a JSON object");
    // A LayoutFile node and the root it brings in are two nodes and two levels, because readNested
    // calls readNode again.
    if (++ctx.nodes > kMaxNodes) fail(where, "more than " + std::to_string(kMaxNodes) + " nodes");
    if (++ctx.depth > kMaxDepth) fail(where, "nodes nest deeper than " + std::to_string(kMaxDepth) + " levels");

    const json* kindV = get(obj, "kind");
    if (!kindV) fail(where, "node without 'kind'");
    const std::string kind = string(*kindV, where, "kind");
    // Names are matched exactly, including case. Panel is a second name for Layout.
    static const std::pair<const char*, Kind> kKinds[] = {
        {"Node", Kind::Node},           {"Sprite", Kind::Sprite},         {"ImageView", Kind::ImageView},
        {"Button", Kind::Button},       {"Text", Kind::Text},             {"TextBMFont", Kind::TextBMFont},
        {"LoadingBar", Kind::LoadingBar}, {"Layout", Kind::Layout},       {"Panel", Kind::Layout},
        {"PageView", Kind::PageView},   {"LayoutFile", Kind::LayoutFile},
    };
    bool known = false;
    for (const auto& [n, k] : kKinds)
        if (kind == n) {
            d.kind = k;
            known = true;
        }
    if (!known) fail(where, "unknown kind '" + kind + "'");

    // Containers are placed by their lower left corner and all other kinds by their centre, unless
    // the file writes an anchor. For a LayoutFile node this default has no effect, since only its
    // written keys are applied.
    const bool cornerAnchored = d.kind == Kind::Node || d.kind == Kind::Layout || d.kind == Kind::PageView;
    d.anchor = cornerAnchored ? Vec2(0, 0) : Vec2(0.5f, 0.5f);

    // In these lines the value is read before its bit is set in present. The bits record what the
    // file wrote as opposed to defaults, and the loader needs that for overrides on nested files
    // and for sizes.
    if (const json* v = get(obj, "name")) d.name = string(*v, where, "name"), d.present |= kName;
    if (const json* v = get(obj, "tag"))
        d.tag = integer(*v, where, "tag", std::numeric_limits<int>::min(), std::numeric_limits<int>::max()),
        d.present |= kTag;
    if (const json* v = get(obj, "position")) d.position = pair(*v, where, "position", -kMaxCoord, kMaxCoord), d.present |= kPosition;
    if (const json* v = get(obj, "anchor")) d.anchor = pair(*v, where, "anchor", -100, 100), d.present |= kAnchor;
    if (const json* v = get(obj, "scale")) {
        // A single number scales both axes: 2 becomes {2, 2}. Negative values are allowed.
        if (v->is_number()) {
            const float s = number(*v, where, "scale", -1e4f, 1e4f);
            d.scale = {s, s};
        } else {
            d.scale = pair(*v, where, "scale", -1e4f, 1e4f);
        }
        d.present |= kScale;
    }
    if (const json* v = get(obj, "rotation")) d.rotation = number(*v, where, "rotation", -1e6f, 1e6f), d.present |= kRotation;
    if (const json* v = get(obj, "visible")) d.visible = boolean(*v, where, "visible"), d.present |= kVisible;
    if (const json* v = get(obj, "opacity")) d.opacity = uint8_t(integer(*v, where, "opacity", 0, 255)), d.present |= kOpacity;
    if (const json* v = get(obj, "color")) d.color = colour(*v, where, "color"), d.present |= kColor;
    if (const json* v = get(obj, "cascadeOpacity")) d.cascadeOpacity = boolean(*v, where, "cascadeOpacity"), d.present |= kCascadeOpacity;
    if (const json* v = get(obj, "cascadeColor")) d.cascadeColor = boolean(*v, where, "cascadeColor"), d.present |= kCascadeColor;
    if (const json* v = get(obj, "zOrder"))
        d.zOrder = integer(*v, where, "zOrder", std::numeric_limits<int>::min(), std::numeric_limits<int>::max()),
        d.present |= kZOrder;
    if (const json* v = get(obj, "size")) {
        Vec2 s = pair(*v, where, "size", 0, kMaxCoord);
        d.size = Size(s.x, s.y);
        d.present |= kSize;
    }
    if (const json* v = get(obj, "flipX")) d.flipX = boolean(*v, where, "flipX"), d.present |= kFlipX;
    if (const json* v = get(obj, "flipY")) d.flipY = boolean(*v, where, "flipY"), d.present |= kFlipY;

    // Looks up a key the kind cannot do without. The message uses the kind as the file spells it,
    // for example "Sprite without 'picture'".
    auto required = [&](const char* key) -> const json& {
        const json* v = get(obj, key);
        if (!v) fail(where, kind + " without '" + key + "'");
        return *v;
    };

    switch (d.kind) {
    case Kind::Node: break;
    case Kind::Sprite:
        d.picture = picture(required("picture"), where, "picture");
        // Only additive is recorded; "normal" is the same as leaving the key out.
        if (const json* v = get(obj, "blend")) {
            const std::string b = string(*v, where, "blend");
            if (b != "normal" && b != "additive") fail(where, "'blend' must be \"normal\" or \"additive\"");
            d.additive = b == "additive";
        }
        break;
    case Kind::ImageView:
        d.picture = picture(required("picture"), where, "picture");
        readCapInsets(obj, d, where);
        readTouch(obj, d, where);
        break;
    case Kind::Button:
        d.picture = picture(required("normal"), where, "normal");
        if (const json* v = get(obj, "pressed")) d.pressed = picture(*v, where, "pressed");
        if (const json* v = get(obj, "disabled")) d.disabled = picture(*v, where, "disabled");
        if (const json* v = get(obj, "enabled")) d.enabled = boolean(*v, where, "enabled");
        readCapInsets(obj, d, where);
        readTouch(obj, d, where);
        // A title object, even an empty one, sets hasTitle; fields not written keep the defaults
        // of NodeDesc. Its keys appear with the prefix title. in errors, to tell them from the
        // button's own.
        if (const json* t = get(obj, "title")) {
            if (!t->is_object()) fail(where, "'title' must be an object");
            d.hasTitle = true;
            if (const json* v = get(*t, "text")) d.titleText = string(*v, where, "title.text");
            if (const json* v = get(*t, "font")) d.titleFont = string(*v, where, "title.font");
            if (const json* v = get(*t, "fontSize")) d.titleFontSize = number(*v, where, "title.fontSize", 1, 512);
            if (const json* v = get(*t, "color")) d.titleColor = colour(*v, where, "title.color");
        }
        break;
    case Kind::Text:
        if (const json* v = get(obj, "text")) d.text = string(*v, where, "text");
        if (const json* v = get(obj, "font")) d.font = string(*v, where, "font");
        if (const json* v = get(obj, "fontSize")) {
            // The range check includes its lower bound, so 0 passes it and needs the separate
            // refusal. A size such as 0.5 is accepted.
            d.fontSize = number(*v, where, "fontSize", 0, 512);
            if (d.fontSize <= 0) fail(where, "'fontSize' must be above 0");
        }
        if (const json* v = get(obj, "hAlign")) d.hAlign = hAlign(*v, where);
        if (const json* v = get(obj, "vAlign")) d.vAlign = vAlign(*v, where);
        // The presence of the object switches the outline on, and colour and width are optional
        // within it. The shadow below works the same way.
        if (const json* o = get(obj, "outline")) {
            if (!o->is_object()) fail(where, "'outline' must be an object");
            d.hasOutline = true;
            if (const json* v = get(*o, "color")) d.outlineColor = colour(*v, where, "outline.color");
            if (const json* v = get(*o, "width")) d.outlineWidth = number(*v, where, "outline.width", 0, 32);
        }
        if (const json* s = get(obj, "shadow")) {
            if (!s->is_object()) fail(where, "'shadow' must be an object");
            d.hasShadow = true;
            if (const json* v = get(*s, "color")) d.shadowColor = colour(*v, where, "shadow.color");
            if (const json* v = get(*s, "offset")) d.shadowOffset = pair(*v, where, "shadow.offset", -64, 64);
            if (const json* v = get(*s, "opacity")) d.shadowOpacity = uint8_t(integer(*v, where, "shadow.opacity", 0, 255));
        }
        break;
    case Kind::TextBMFont:
        // Needed even for an empty text, because the loader creates the node from the font file.
        d.fnt = string(required("fnt"), where, "fnt");
        if (d.fnt.empty()) fail(where, "'fnt' names no file");
        if (const json* v = get(obj, "text")) d.text = string(*v, where, "text");
        if (const json* v = get(obj, "hAlign")) d.hAlign = hAlign(*v, where);
        if (const json* v = get(obj, "letterSpacing")) d.letterSpacing = number(*v, where, "letterSpacing", -1e4f, 1e4f);
        break;
    case Kind::LoadingBar:
        d.picture = picture(required("picture"), where, "picture");
        if (const json* v = get(obj, "percent")) d.percent = number(*v, where, "percent", 0, 100);
        if (const json* v = get(obj, "direction")) {
            const std::string s = string(*v, where, "direction");
            if (s != "left" && s != "right") fail(where, "'direction' must be \"left\" or \"right\"");
            // The value names the loader's direction directly: "right" gives Direction::Right, and
            // "left" or no key gives Direction::Left.
            d.rightToLeft = s == "right";
        }
        break;
    case Kind::Layout:
        if (const json* v = get(obj, "background")) d.picture = picture(*v, where, "background");
        // Only a written colour turns the fill on. An opacity alone is read and checked, but the
        // loader uses it only together with a colour.
        if (const json* v = get(obj, "backgroundColor")) d.bgColor = colour(*v, where, "backgroundColor"), d.hasBgColor = true;
        if (const json* v = get(obj, "backgroundOpacity")) d.bgOpacity = uint8_t(integer(*v, where, "backgroundOpacity", 0, 255));
        readCapInsets(obj, d, where);
        readTouch(obj, d, where);
        break;
    case Kind::PageView:
        // The value was already read with the shared keys; this call only insists that the key is
        // there.
        required("size");
        if (const json* v = get(obj, "direction")) {
            const std::string s = string(*v, where, "direction");
            if (s != "horizontal" && s != "vertical") fail(where, "'direction' must be \"horizontal\" or \"vertical\"");
            d.vertical = s == "vertical";
        }
        if (const json* v = get(obj, "turnDuration")) d.turnDuration = number(*v, where, "turnDuration", 0, 60);
        if (const json* v = get(obj, "currentPage")) d.currentPage = integer(*v, where, "currentPage", 0, 100000);
        readTouch(obj, d, where);
        break;
    case Kind::LayoutFile:
        d.file = string(required("file"), where, "file");
        if (d.file.empty()) fail(where, "'file' names no layout");
        // Reads the whole nested file at once, before this node's own children, so an error in it
        // is reported ahead of any in them.
        readNested(d, where, ctx);
        break;
    }

    if (const json* v = get(obj, "children")) {
        if (!v->is_array()) fail(where, "'children' must be an array");
        // Sized once before the loop, so the reference handed to readNode stays valid while each
        // child is filled.
        d.children.resize(v->size());
        for (size_t i = 0; i < v->size(); ++i)
            readNode((*v)[i], d.children[i], where + ".children[" + std::to_string(i) + "]", ctx);
    }
    // Gives the level back to the siblings: 100 children in one array all sit at the same depth.
    --ctx.depth;
}

} // namespace

// On success root holds the complete tree and error is left alone. On failure error is set and
// root may be partly filled, so it is to be used only after true.
bool readLayout(const std::string& text, const std::string& fileName, NodeDesc& root, std::string& error) {
    Context ctx;
    ctx.files.push_back(fileName);
    try {
        // Blank text gets a message of its own instead of the parser's complaint about an
        // unexpected end.
        if (text.find_first_not_of(" \t\r\n") == std::string::npos) fail("", "the file is empty");
        json doc;
        const json& r = parseLayoutDocument(text, doc);
        // Clears whatever the caller's description held, because keys missing from the file leave
        // their fields untouched.
        root = NodeDesc{};
        readNode(r, root, "root", ctx);
    } catch (const Failure& f) {
        // Errors about the file as a whole carry no path, so the prefix is left out for them.
        error = f.where.empty() ? f.what : f.where + ": " + f.what;
        return false;
    } catch (const json::parse_error& e) {
        error = std::string("not valid JSON or truncated (") + e.what() + ")";
        return false;
    } catch (const json::exception& e) {
        // Has to follow the parse_error handler, since parse_error derives from this type and
        // would otherwise be caught here. It covers the parser's other errors, such as a number
        // too large for a double.
        error = std::string("unreadable JSON (") + e.what() + ")";
        return false;
    }
    return true;
}

} // namespace eng::ui::detail
