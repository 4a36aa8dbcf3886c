#pragma once
// The window's size, place and fullscreen state, remembered between runs in settings.ini beside
// the saves. A small text file of its own, so the profile's fixed layout never changes; written
// atomically like the saves. A damaged file, or a value out of range, gives the default for
// what it spoils and nothing worse.
#include <climits>

#include <string>

/// A window's place and size in screen coordinates when it is not fullscreen.
struct SavedWindow {
    static constexpr int kUnset = INT_MIN;
    int x = kUnset, y = kUnset; ///< unset: centred
    int width = 0, height = 0;  ///< 0: the default size
    bool fullscreen = false;
    bool operator==(const SavedWindow&) const = default;
};

namespace window_settings {

inline constexpr const char* kFileName = "settings.ini";
inline constexpr int kMinSide = 160;
inline constexpr int kMaxSide = 16384;
inline constexpr int kMaxOffset = 65536;

/// The place the text of a settings file gives (unset place and size 0 where it says nothing usable).
SavedWindow parse(const std::string& text);
std::string format(const SavedWindow& place);

/// Reads `path`; a missing file gives the default place.
SavedWindow load(const std::string& path);
/// Replaces `path` atomically; false (and a log line) when it cannot.
bool save(const std::string& path, const SavedWindow& place);

} // namespace window_settings
