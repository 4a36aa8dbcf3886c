#pragma once
// A generated skeleton of the size a boss has (until the real art exists): a bone tree with
// weapon bones, one slot and region per bone, and three animations keyed on most bones.
#include <string>

namespace benchfix {

struct SkeletonText {
    std::string json;
    std::string atlas;
};

/// `bones` bones (at least 6), `keys` keys per timeline, animations of `seconds` seconds.
SkeletonText makeSkeleton(int bones, int keys, float seconds);

} // namespace benchfix
