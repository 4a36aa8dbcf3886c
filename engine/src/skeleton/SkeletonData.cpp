/*
 * Holds the lookups and the key sampling that skeletons and animation playback share. valueAt
 * finds the key before a time with keyAt and shapes the way to the next key with that key's curve.
 * Name lookups return an index, or -1 when nothing matches.
 */
#include "engine/SkeletonData.h"

#include "engine/Texture2D.h"

#include <algorithm>
#include <cmath>

namespace eng {

float SkeletonCurve::apply(float x) const {
    // Progress 0 holds the left key's value until the next key is reached.
    if (kind == Stepped) return 0;
    if (kind == Linear || x <= 0 || x >= 1) return std::clamp(x, 0.0f, 1.0f);
    // Solve bx(t) = x by bisection (bx is monotonic for control x in [0, 1]), then take by(t).
    auto bez = [](float t, float p1, float p2) {
        float u = 1 - t;
        return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
    };
    float lo = 0, hi = 1, t = x;
    // Twenty halvings narrow t to about a millionth. With handles (0.5, 1) and (0.5, 1), x = 0.5
    // gives t = 0.5 and the result 0.875.
    for (int i = 0; i < 20; ++i) {
        t = 0.5f * (lo + hi);
        if (bez(t, cx1, cx2) < x) lo = t;
        else hi = t;
    }
    return bez(t, cy1, cy2);
}

int SkeletonTimeline::channels() const {
    switch (kind) {
    case Kind::Rotate: return 1;
    case Kind::Translate:
    case Kind::Scale: return 2;
    case Kind::Color: return 4;
    default: return 0;
    }
}

int SkeletonTimeline::keyAt(float t) const {
    // Keys are sorted; upper_bound finds the first key after t.
    auto it = std::upper_bound(times.begin(), times.end(), t);
    // Gives -1 before the first key, and the last of several keys with equal times.
    return int(it - times.begin()) - 1;
}

// Needs at least one key. Values are stored key by key, n channels each. Times outside the keys
// yield the first or last value.
float SkeletonTimeline::valueAt(float t, int ch, bool shortestAngle) const {
    int n = channels();
    int i = keyAt(t);
    if (i < 0) i = 0;
    int last = int(times.size()) - 1;
    float v0 = values[size_t(i * n + ch)];
    if (i >= last) return v0;
    float v1 = values[size_t((i + 1) * n + ch)];
    float span = times[size_t(i + 1)] - times[size_t(i)];
    float x = span > 0 ? (t - times[size_t(i)]) / span : 1.0f;
    float p = curves[size_t(i * n + ch)].apply(x);
    float dv = v1 - v0;
    // From 350 to 10 the difference -340 becomes +20, so the turn takes the short way.
    if (shortestAngle) dv -= 360.0f * std::round(dv / 360.0f);
    return v0 + dv * p;
}

// Balances the retain made when the region was read.
SkeletonData::~SkeletonData() {
    for (SkeletonRegionAttachment& a : attachments)
        if (a.texture) a.texture->release();
}

namespace {
template <class T> int findByName(const std::vector<T>& v, const std::string& n) {
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].name == n) return int(i);
    return -1;
}
} // namespace

int SkeletonData::findBone(const std::string& n) const { return findByName(bones, n); }
int SkeletonData::findSlot(const std::string& n) const { return findByName(slots, n); }
int SkeletonData::findSkin(const std::string& n) const { return findByName(skins, n); }
int SkeletonData::findEvent(const std::string& n) const { return findByName(events, n); }

const SkeletonAnimationData* SkeletonData::findAnimation(const std::string& n) const {
    int i = findByName(animations, n);
    return i < 0 ? nullptr : &animations[size_t(i)];
}

int SkeletonData::skinAttachment(int skin, int slot, const std::string& n) const {
    // A skin of -1, meaning none is chosen, is an ordinary miss.
    if (skin < 0 || size_t(skin) >= skins.size()) return -1;
    const auto& e = skins[size_t(skin)].entries;
    auto it = e.find({slot, n});
    return it == e.end() ? -1 : it->second;
}

} // namespace eng
