#pragma once
// A fingerprint of where a run stands, printed at the end of a direct battle so that two runs
// with the same switches can be compared: equal digests mean the same random draws, the same
// battle figures and the same scene, node for node.
#include <cstdint>

namespace eng {
class Node;
}

/// Hashes the shared random generator's state, the game state record and the tree under
/// `root` (each node's kind, tag, depth, position, rotation, scale, visibility and opacity),
/// leaving out cosmetic subtrees (effects) and how nodes are presented (shakes, pops).
uint64_t runDigest(const eng::Node* root);
