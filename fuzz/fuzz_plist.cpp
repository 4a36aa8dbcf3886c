// Feeds arbitrary bytes to the property-list reader: it must return ok or an error
// message, never crash, hang or read out of bounds; values of a parsed list must be
// walkable with every accessor.
#include "engine/Plist.h"
#include "engine/Value.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
void walk(const eng::Value& v, int depth) {
    if (depth > 10000) std::abort();
    (void)v.asBool();
    (void)v.asInt();
    (void)v.asDouble();
    (void)v.asString();
    switch (v.getType()) {
    case eng::Value::Type::Array:
        for (const auto& e : v.asValueVector()) walk(e, depth + 1);
        break;
    case eng::Value::Type::Map:
        for (const auto& [k, e] : v.asValueMap()) walk(e, depth + 1);
        break;
    case eng::Value::Type::Data:
        (void)v.asData().size();
        break;
    default:
        break;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    eng::PlistResult r = eng::parsePlist(bytes, "fuzz");
    if (r.ok) walk(r.root, 0);
    else if (r.error.empty()) std::abort(); // a failure always says why
    return 0;
}
