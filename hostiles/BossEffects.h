#pragma once
// Effects and small helpers that bosses and little bosses share.
#include "engine/Types.h"

#include <functional>

namespace eng {
class Node;
class Sprite;
} // namespace eng

namespace BossEffects {
/// The charge glow before a beam: "laser_effect/laser_<n>_effect_0..6.png" looping.
eng::Sprite* createLaserEffect(int n);
/// How long a hit spark burns.
constexpr float kSparkSeconds = 0.25f;
/// A hit spark (four particle systems) that removes itself after 0.25 s; the caller places it.
eng::Node* createParticles();
/// The same four particle systems, without the removal, for callers that reuse it.
eng::Node* createSparkNode();
/// The big explosion on `owner` (15 frames at 1/24 s, scaled 1.6): `onBurst` runs on the frame
/// where the wreck should vanish (the ninth), `onEnd` after the last frame, once the explosion
/// sprite is gone. `onEnd` may destroy `owner`.
void playExplosion(eng::Node* owner, std::function<void()> onBurst, std::function<void()> onEnd);
/// Pauses or resumes `node` and everything on it (beams, flames, glows and the body).
void setTreePaused(eng::Node* node, bool paused);
/// 5 % of the way a frame at full speed; in slow motion steps that move a fixed share per
/// frame take 0.05 of it, as every per-frame move of the battle does.
float frameShare(float share);
float lerp(float a, float b, float t);
} // namespace BossEffects
