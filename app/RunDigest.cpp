#include "app/RunDigest.h"

#include "common/GameInfo.h"
#include "engine/Node.h"
#include "engine/Random.h"

#include <bit>
#include <cstring>
#include <sstream>
#include <string>
#include <typeinfo>

namespace {

// FNV-1a, 64 bits: enough to tell runs apart, and the same on every run of one build.
struct Hasher {
    uint64_t h = 14695981039346656037ull;
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    void num(int64_t v) { bytes(&v, sizeof v); }
    // By bit pattern: a drift in the last place of a coordinate must show.
    void real(float v) { num(int64_t(std::bit_cast<uint32_t>(v))); }
    void text(const std::string& s) {
        num(int64_t(s.size()));
        bytes(s.data(), s.size());
    }
};

void hashTree(Hasher& h, const eng::Node* n) {
    // Effects are for show: whether they play, and how, is no part of where a run stands.
    h.text(typeid(*n).name());
    h.num(n->getTag());
    h.num(n->getLocalZOrder());
    h.real(n->getPositionX());
    h.real(n->getPositionY());
    h.real(n->getRotation());
    h.real(n->getScaleX());
    h.real(n->getScaleY());
    h.num(n->isVisible());
    h.num(n->getOpacity());
    int64_t kept = 0;
    for (const eng::Node* c : n->getChildren()) kept += c->isCosmetic() ? 0 : 1;
    h.num(kept);
    for (const eng::Node* c : n->getChildren())
        if (!c->isCosmetic()) hashTree(h, c);
}

} // namespace

uint64_t runDigest(const eng::Node* root) {
    Hasher h;
    std::ostringstream rng;
    rng << eng::Random::engine();
    h.text(rng.str());
    const GameInfo& g = g_GameInfo;
    for (int v : {g.curLevel, g.gameMode, g.diamondNum, g.moneyNum, g.score, g.maxScore, g.moveDis, g.killNum,
                  g.pendingSpeed, g.relifePrice, g.totalMoveDis, int(g.isSprint), int(g.isStarted),
                  int(g.isBossGuide), int(g.isNewComplete)})
        h.num(v);
    for (float v : {g.moveSpeed, g.ratingRate1, g.ratingRate2, g.ratingRate3}) h.real(v);
    if (root) hashTree(h, root);
    return h.h;
}
