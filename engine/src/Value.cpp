/*
 * Holds one dynamically typed value and converts it when it is read. Arrays, maps and byte blocks
 * are held through shared pointers, scalars in plain fields. The conversions report no failure: a
 * type with no sensible reading gives false, zero, an empty string or an empty container.
 */
#include "engine/Value.h"

#include <cstdlib>
#include <sstream>

namespace eng {

Value::Value(ValueVector v) : type_(Type::Array), vec_(std::make_shared<ValueVector>(std::move(v))) {}
Value::Value(ValueMap m) : type_(Type::Map), map_(std::make_shared<ValueMap>(std::move(m))) {}

Value Value::data(std::vector<uint8_t> bytes) {
    Value v;
    v.type_ = Type::Data;
    v.data_ = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
    return v;
}

bool Value::asBool() const {
    switch (type_) {
    case Type::Bool:
    case Type::Integer: return i_ != 0;
    case Type::Real: return d_ != 0;
    // Just these exact spellings are true: "yes" and "2" both read as false.
    case Type::String: return s_ == "true" || s_ == "1" || s_ == "YES";
    default: return false;
    }
}

int64_t Value::asInt64() const {
    switch (type_) {
    case Type::Bool:
    case Type::Integer: return i_;
    // Casting an out-of-range double is undefined, hence the bounds just inside the int64 range:
    // 1e19 gives INT64_MAX, and NaN fails every comparison and gives 0.
    case Type::Real: return d_ >= -9.2e18 && d_ <= 9.2e18 ? static_cast<int64_t>(d_) : (d_ > 0 ? INT64_MAX : (d_ < 0 ? INT64_MIN : 0));
    case Type::String: return std::strtoll(s_.c_str(), nullptr, 10);
    default: return 0;
    }
}

int Value::asInt() const {
    // Parsed as a real, so "1e3" gives 1000 here, while asInt64 stops at the letter and gives 1.
    if (type_ == Type::String) { double d = std::strtod(s_.c_str(), nullptr); return d >= -2147483648.0 && d <= 2147483647.0 ? static_cast<int>(d) : (d > 0 ? INT32_MAX : (d < 0 ? INT32_MIN : 0)); }
    return static_cast<int>(asInt64());
}

double Value::asDouble() const {
    switch (type_) {
    case Type::Bool:
    case Type::Integer: return static_cast<double>(i_);
    case Type::Real: return d_;
    case Type::String: return std::strtod(s_.c_str(), nullptr);
    default: return 0;
    }
}

float Value::asFloat() const { return static_cast<float>(asDouble()); }

std::string Value::asString() const {
    switch (type_) {
    case Type::String: return s_;
    case Type::Bool: return i_ ? "true" : "false";
    case Type::Integer: return std::to_string(i_);
    case Type::Real: {
        std::ostringstream os;
        os << d_;
        return os.str();
    }
    default: return "";
    }
}

const std::vector<uint8_t>& Value::asData() const {
    static const std::vector<uint8_t> empty;
    return data_ ? *data_ : empty;
}

const ValueVector& Value::asValueVector() const {
    static const ValueVector empty;
    return vec_ ? *vec_ : empty;
}
const ValueMap& Value::asValueMap() const {
    static const ValueMap empty;
    return map_ ? *map_ : empty;
}
ValueVector& Value::asValueVector() {
    // Anything that is not an array is replaced by an empty one, losing its old content, so that
    // the returned reference can be filled.
    if (!vec_) { *this = Value(ValueVector{}); }
    return *vec_;
}
ValueMap& Value::asValueMap() {
    if (!map_) { *this = Value(ValueMap{}); }
    return *map_;
}

const Value& valueAt(const ValueMap& m, const std::string& key) {
    // Static, so the reference returned for a missing key stays valid after the call.
    static const Value null;
    auto it = m.find(key);
    return it == m.end() ? null : it->second;
}

} // namespace eng
