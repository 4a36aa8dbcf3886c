/*
 * Builds a tree of values in memory and turns it into JSON text in one pass. A tree starts from
 * object() or array() and grows through set, push and at, which return references so that calls
 * can be chained or nested. dump then walks it: write calls itself for each item and member, num
 * and str format the scalars, and flat picks the array layout. No operation checks the type tag
 * first, so the caller has to use object calls on objects and push on arrays.
 */
#pragma once
// A small ordered JSON value for the text outputs of the menu recipes (layouts, skeletons):
// keys keep the order they were set in, numbers print without float noise, so the same recipe
// gives the same bytes everywhere.
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace ui {

// Every value carries all the payload fields, and type_ decides which of them is printed. Objects
// are a plain vector of pairs, so a lookup is a linear search and the order of insertion survives.
class Json {
public:
    enum class Type { Null, Bool, Number, String, Array, Object };

    Json() = default;
    Json(std::nullptr_t) {}
    Json(bool b) : type_(Type::Bool), b_(b) {}
    Json(int v) : type_(Type::Number), n_(v) {}
    Json(double v) : type_(Type::Number), n_(v) {}
    Json(const char* s) : type_(Type::String), s_(s) {}
    Json(std::string s) : type_(Type::String), s_(std::move(s)) {}

    static Json array(std::initializer_list<Json> items = {}) {
        Json j;
        j.type_ = Type::Array;
        j.items_.assign(items.begin(), items.end());
        return j;
    }
    static Json object() {
        Json j;
        j.type_ = Type::Object;
        return j;
    }
    /// [x, y] (positions, sizes, anchors).
    static Json pair(double a, double b) { return array({Json(a), Json(b)}); }

    /// Sets (or replaces) a key of an object; returns *this for chaining.
    Json& set(const std::string& key, Json v) {
        // Replacing a key keeps its old place in the output; just a new key goes to the end.
        for (auto& kv : members_)
            if (kv.first == key) { kv.second = std::move(v); return *this; }
        members_.emplace_back(key, std::move(v));
        return *this;
    }
    /// Appends to an array; returns the appended element.
    Json& push(Json v) {
        // The returned reference points into the vector, so a later push to the same array may
        // leave it dangling.
        items_.push_back(std::move(v));
        return items_.back();
    }
    /// The member of an object, created as an object when absent.
    Json& at(const std::string& key) {
        for (auto& kv : members_)
            if (kv.first == key) return kv.second;
        // The new member is an object rather than null, so at(a).at(b).set(...) builds the whole
        // path. Adding another key to this object may invalidate the reference.
        members_.emplace_back(key, object());
        return members_.back().second;
    }
    bool has(const std::string& key) const {
        for (const auto& kv : members_)
            if (kv.first == key) return true;
        return false;
    }
    Type type() const { return type_; }
    size_t size() const { return type_ == Type::Array ? items_.size() : members_.size(); }

    std::string dump(int indent = 1) const {
        std::string out;
        write(out, indent, 0);
        out += '\n';
        return out;
    }

private:
    static void num(std::string& out, double v) {
        // Values within 1e-9 of a whole number print without a decimal point, so 3.0 gives 3. The
        // 1e15 limit keeps the conversion to long long in range.
        if (std::fabs(v - std::round(v)) < 1e-9 && std::fabs(v) < 1e15) {
            out += std::to_string(static_cast<long long>(std::llround(v)));
            return;
        }
        char buf[40];
        // Four decimals are written and the trailing zeros cut: 0.25 becomes 0.2500, then 0.25. A
        // tiny 0.00001 becomes 0.0000, shrinks to "0." and loses its point to end as 0.
        std::snprintf(buf, sizeof buf, "%.4f", v);
        std::string s = buf;
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
        out += s;
    }
    static void str(std::string& out, const std::string& s) {
        out += '"';
        // The unsigned type matters: bytes of 0x80 and above, as in UTF-8 text, would be negative
        // in a signed char and fall into the control character branch.
        for (unsigned char c : s) {
            if (c == '"' || c == '\\') { out += '\\'; out += static_cast<char>(c); }
            else if (c == '\n') out += "\\n";
            else if (c < 0x20) { char b[8]; std::snprintf(b, sizeof b, "\\u%04x", c); out += b; }
            else out += static_cast<char>(c);
        }
        out += '"';
    }
    bool flat() const { // short arrays of scalars stay on one line
        // An array of more than six items yields false here, because the first test of the return
        // fails for arrays.
        if (type_ != Type::Array || items_.size() > 6) return type_ != Type::Array && type_ != Type::Object;
        for (const auto& i : items_)
            if (i.type_ == Type::Array || i.type_ == Type::Object) return false;
        return true;
    }
    void write(std::string& out, int indent, int depth) const {
        auto nl = [&](int d) {
            // With an indent of zero or less no line breaks are written inside the value.
            if (indent <= 0) return;
            out += '\n';
            out.append(static_cast<size_t>(d * indent), ' ');
        };
        switch (type_) {
        case Type::Null: out += "null"; break;
        case Type::Bool: out += b_ ? "true" : "false"; break;
        case Type::Number: num(out, n_); break;
        case Type::String: str(out, s_); break;
        case Type::Array: {
            out += '[';
            const bool one = flat();
            for (size_t i = 0; i < items_.size(); ++i) {
                if (i) out += one ? ", " : ",";
                if (!one) nl(depth + 1);
                items_[i].write(out, indent, depth + 1);
            }
            // An empty array or object closes at once, as [] or {}, with no break between the
            // brackets.
            if (!one && !items_.empty()) nl(depth);
            out += ']';
            break;
        }
        case Type::Object: {
            out += '{';
            for (size_t i = 0; i < members_.size(); ++i) {
                if (i) out += ',';
                nl(depth + 1);
                str(out, members_[i].first);
                out += ": ";
                members_[i].second.write(out, indent, depth + 1);
            }
            if (!members_.empty()) nl(depth);
            out += '}';
            break;
        }
        }
    }

    Type type_ = Type::Null;
    bool b_ = false;
    double n_ = 0;
    std::string s_;
    std::vector<Json> items_;
    std::vector<std::pair<std::string, Json>> members_;
};

} // namespace ui
