#pragma once
// Reader for Apple XML property lists (the only plist form we accept; binary plists are
// rejected with a message). Never fetches a DTD.
#include "engine/Value.h"
#include <string>

namespace eng {

struct PlistResult {
    bool ok = false;
    Value root;
    std::string error; ///< what was wrong, when !ok
};

/// Parses property-list text held in memory. `name` only labels error messages.
PlistResult parsePlist(const std::string& bytes, const std::string& name = "<memory>");

/// Decodes base64, ignoring whitespace; false on a character outside the alphabet.
bool decodeBase64(const std::string& text, std::vector<uint8_t>& out);

/// Inflates gzip or zlib data; false when it is neither or is damaged.
bool inflateData(const std::vector<uint8_t>& in, std::vector<uint8_t>& out);

} // namespace eng
