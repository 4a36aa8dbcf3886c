#include "app/RunDigest.h"

#include "common/GameInfo.h"
#include "engine/Node.h"
#include "engine/Random.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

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
    // In drawing order: the stored order waits for the next drawing to be sorted, and how many
    // steps a drawing follows is the display's business, not the game's. What is only for show
    // is left out.
    std::vector<const eng::Node*> kids;
    for (const eng::Node* c : n->getChildren())
        if (!c->isCosmetic()) kids.push_back(c);
    std::stable_sort(kids.begin(), kids.end(), [](const eng::Node* a, const eng::Node* b) {
        if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
        return a->getOrderOfArrival() < b->getOrderOfArrival();
    });
    h.num(int64_t(kids.size()));
    for (const eng::Node* c : kids) hashTree(h, c);
}

} // namespace

uint64_t runDigest(const eng::Node* root) {
    Hasher h;
    // The generator's state through what it would draw next, from a copy: its text form is
    // each standard library's own, so two builds with equal states would write it differently.
    std::mt19937 rng = eng::Random::engine();
    for (int i = 0; i < 624; ++i) h.num(int64_t(rng()));
    const GameInfo& g = g_GameInfo;
    for (int v : {g.curLevel, g.gameMode, g.diamondNum, g.moneyNum, g.score, g.maxScore, g.moveDis, g.killNum,
                  g.pendingSpeed, g.relifePrice, g.totalMoveDis, int(g.isSprint), int(g.isStarted),
                  int(g.isBossGuide), int(g.isNewComplete)})
        h.num(v);
    for (float v : {g.moveSpeed, g.ratingRate1, g.ratingRate2, g.ratingRate3}) h.real(v);
    if (root) hashTree(h, root);
    return h.h;
}
