#pragma once
// A dynamically typed value as found in property lists: null, bool, integer, real,
// string, raw data, array or dictionary. Numeric accessors convert leniently because
// real files write <real> where a whole number is meant and the reverse.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::map<std::string, Value>;

class Value {
public:
    enum class Type { Null, Bool, Integer, Real, String, Data, Array, Map };

    Value() = default;
    Value(bool b) : type_(Type::Bool), i_(b) {}
    Value(int i) : type_(Type::Integer), i_(i) {}
    Value(int64_t i) : type_(Type::Integer), i_(i) {}
    Value(double d) : type_(Type::Real), d_(d) {}
    Value(float d) : type_(Type::Real), d_(d) {}
    Value(const char* s) : type_(Type::String), s_(s) {}
    Value(std::string s) : type_(Type::String), s_(std::move(s)) {}
    Value(ValueVector v);
    Value(ValueMap m);
    static Value data(std::vector<uint8_t> bytes);

    Type getType() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }

    bool asBool() const;
    int asInt() const;
    int64_t asInt64() const;
    float asFloat() const;
    double asDouble() const;
    /// Strings as they are; numbers printed; other kinds give "".
    std::string asString() const;
    const std::vector<uint8_t>& asData() const;
    /// Empty container when the value is of another kind.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    ValueVector& asValueVector();
    ValueMap& asValueMap();

private:
    Type type_ = Type::Null;
    int64_t i_ = 0;
    double d_ = 0;
    std::string s_;
    std::shared_ptr<std::vector<uint8_t>> data_;
    std::shared_ptr<ValueVector> vec_;
    std::shared_ptr<ValueMap> map_;
};

/// Looks up `key` in `m`; a shared null value when absent.
const Value& valueAt(const ValueMap& m, const std::string& key);

} // namespace eng
