#pragma once
// Alignment of text lines inside a label's box.
#include <cstdint>
#include <string_view>
#include <vector>

namespace eng {

enum class TextHAlignment : uint8_t { Left, Center, Right };
enum class TextVAlignment : uint8_t { Top, Center, Bottom };

/// Decodes UTF-8 into code points. Malformed or truncated sequences are skipped, so a text cut
/// in the middle of a character (the tutorial reveals lines byte by byte) shows what is whole.
std::vector<uint32_t> decodeUtf8(std::string_view text);
/// The same into `out` (its storage is reused).
void decodeUtf8(std::string_view text, std::vector<uint32_t>& out);

} // namespace eng
