/*
 * Turns the text of an XML property list into a tree of Value objects, and offers base64 decoding
 * and zlib or gzip inflation as separate steps. parsePlist loads the XML, finds the first element
 * inside <plist> and hands it to Reader, which recurses through dictionaries and arrays. The first
 * failure stops the whole parse: its message stays in Reader::error and parsePlist puts the
 * document's name before it. Data elements are base64-decoded during the parse but not inflated.
 */
#include "engine/Plist.h"

#include <cstring>
#include <pugixml.hpp>
#include <zlib.h>

namespace eng {
namespace {

struct Reader {
    std::string error;

    // Writes out only on success, since containers are built in locals and moved at the end. The
    // root has depth 0 and each dict or array adds one, so the limit bounds the recursion on
    // deeply nested input.
    bool parseValue(const pugi::xml_node& n, Value& out, int depth) {
        if (depth > 256) { error = "nesting deeper than 256"; return false; }
        std::string tag = n.name();
        if (tag == "dict") {
            ValueMap m;
            pugi::xml_node c = n.first_child();
            while (c) {
                // Whitespace and comments between elements are nodes too, so both the key and its
                // value are found by skipping non-elements.
                if (c.type() != pugi::node_element) { c = c.next_sibling(); continue; }
                if (std::strcmp(c.name(), "key") != 0) {
                    error = std::string("expected <key> in <dict>, found <") + c.name() + ">";
                    return false;
                }
                std::string key = c.child_value();
                pugi::xml_node v = c.next_sibling();
                while (v && v.type() != pugi::node_element) v = v.next_sibling();
                if (!v) { error = "key '" + key + "' has no value"; return false; }
                Value val;
                if (!parseValue(v, val, depth + 1)) return false;
                // A repeated key overwrites the earlier value.
                m[key] = std::move(val);
                c = v.next_sibling();
            }
            out = Value(std::move(m));
            return true;
        }
        if (tag == "array") {
            ValueVector vec;
            for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
                if (c.type() != pugi::node_element) continue;
                Value val;
                if (!parseValue(c, val, depth + 1)) return false;
                vec.push_back(std::move(val));
            }
            out = Value(std::move(vec));
            return true;
        }
        if (tag == "string" || tag == "date") { out = Value(std::string(textOf(n))); return true; }
        if (tag == "integer") {
            // "42" goes through strtoll, which keeps all 64 bits exact; "500.0" or "5e2" goes
            // through a double first, because strtoll would stop at the point or the e. Empty text
            // gives 0.
            std::string t = trim(textOf(n));
            // Real files write 500.0 inside <integer> and leave it empty; both are readable.
            if (t.find_first_of(".eE") != std::string::npos) out = Value(Value(std::strtod(t.c_str(), nullptr)).asInt64());
            else out = Value(static_cast<int64_t>(std::strtoll(t.c_str(), nullptr, 10)));
            return true;
        }
        if (tag == "real") { out = Value(std::strtod(trim(textOf(n)).c_str(), nullptr)); return true; }
        if (tag == "true") { out = Value(true); return true; }
        if (tag == "false") { out = Value(false); return true; }
        if (tag == "data") {
            std::vector<uint8_t> bytes;
            if (!decodeBase64(textOf(n), bytes)) { error = "bad base64 in <data>"; return false; }
            out = Value::data(std::move(bytes));
            return true;
        }
        error = "unknown element <" + tag + ">";
        return false;
    }

    // Joins every direct text and CDATA child, because a comment or a CDATA section splits an
    // element's text into several nodes.
    static std::string textOf(const pugi::xml_node& n) {
        std::string s;
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) s += c.value();
        return s;
    }
    static std::string trim(const std::string& s) {
        size_t a = s.find_first_not_of(" \t\r\n");
        if (a == std::string::npos) return "";
        size_t b = s.find_last_not_of(" \t\r\n");
        return s.substr(a, b - a + 1);
    }
};

int b64(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

} // namespace

// Each character adds 6 bits to acc, and a byte is taken from the top as soon as 8 are waiting.
// "TWE=" gives 6, then 12 bits (emit 'M', 4 left), then 10 (emit 'a', 2 left); the '=' ends the
// loop and the 2 spare bits are dropped. Older bits shifted out of acc have already been emitted.
// On a bad character out keeps the bytes decoded so far.
bool decodeBase64(const std::string& text, std::vector<uint8_t>& out) {
    out.clear();
    uint32_t acc = 0;
    int bits = 0;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') break;
        int v = b64(c);
        if (v < 0) return false;
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
        }
    }
    return true;
}

// Succeeds only if the stream reaches its end marker. Input that stops early can leave the bytes
// inflated so far in out, so callers must check the result before using it.
bool inflateData(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
    out.clear();
    if (in.size() < 2) return false;
    z_stream zs{};
    // 15 + 32: accept both zlib and gzip headers.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return false;
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    uint8_t buf[16384];
    int ret;
    do {
        zs.next_out = buf;
        zs.avail_out = sizeof buf;
        ret = inflate(&zs, Z_NO_FLUSH);
        if (ret != Z_OK && ret != Z_STREAM_END) { inflateEnd(&zs); out.clear(); return false; }
        out.insert(out.end(), buf, buf + (sizeof buf - zs.avail_out));
        // Caps the output at 256 MiB, tested after each block of up to 16 KiB, so a small input
        // cannot expand without limit.
        if (out.size() > (256u << 20)) { inflateEnd(&zs); out.clear(); return false; }
    } while (ret != Z_STREAM_END && (zs.avail_in > 0 || zs.avail_out == 0));
    inflateEnd(&zs);
    return ret == Z_STREAM_END;
}

PlistResult parsePlist(const std::string& bytes, const std::string& name) {
    PlistResult r;
    if (bytes.compare(0, 8, "bplist00") == 0) {
        r.error = name + ": binary property lists are not supported; save it as XML";
        return r;
    }
    // parse_ws_pcdata keeps text made only of whitespace, so a <string> holding just spaces is not
    // read as empty.
    pugi::xml_document doc;
    // No DTD fetching exists in pugixml; entity expansion is limited to the XML built-ins.
    pugi::xml_parse_result pr = doc.load_buffer(bytes.data(), bytes.size(),
                                                pugi::parse_default | pugi::parse_cdata | pugi::parse_ws_pcdata, pugi::encoding_auto);
    if (!pr) {
        r.error = name + ": XML error at byte " + std::to_string(pr.offset) + ": " + pr.description();
        return r;
    }
    pugi::xml_node plist = doc.child("plist");
    if (!plist) { r.error = name + ": no <plist> root element"; return r; }
    pugi::xml_node v = plist.first_child();
    while (v && v.type() != pugi::node_element) v = v.next_sibling();
    if (!v) { r.error = name + ": <plist> holds no value"; return r; }
    Reader rd;
    if (!rd.parseValue(v, r.root, 0)) { r.error = name + ": " + rd.error; return r; }
    r.ok = true;
    return r;
}

} // namespace eng
