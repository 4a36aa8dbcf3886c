#pragma once
// Skyline bottom-left packing of rectangles onto a page of fixed width (sheets and shared pages).
#include <algorithm>
#include <vector>

namespace ag {

struct Skyline {
    struct Seg {
        int x, y, w;
    };
    std::vector<Seg> segs;
    int width, maxH, used = 0;
    Skyline(int w, int mh) : width(w), maxH(mh) { segs.push_back({0, 0, w}); }

    /// Lowest y at which a rectangle of width w fits starting at segment i, or -1.
    int fitAt(size_t i, int w) const {
        if (segs[i].x + w > width) return -1;
        int y = 0, left = w;
        for (size_t j = i; left > 0; ++j) {
            if (j >= segs.size()) return -1;
            y = std::max(y, segs[j].y);
            left -= segs[j].w;
        }
        return y;
    }
    /// Places a w x h rectangle as low as it goes; false when it does not fit under maxH.
    bool place(int w, int h, int& outX, int& outY) {
        int bestY = -1, bestX = 0;
        size_t bestI = 0;
        for (size_t i = 0; i < segs.size(); ++i) {
            const int y = fitAt(i, w);
            if (y < 0 || y + h > maxH) continue;
            if (bestY < 0 || y < bestY) {
                bestY = y;
                bestI = i;
                bestX = segs[i].x;
            }
        }
        if (bestY < 0) return false;
        // Replace the covered stretch by one segment at the new height.
        Seg ns{bestX, bestY + h, w};
        int end = bestX + w;
        size_t j = bestI;
        while (j < segs.size() && segs[j].x < end) {
            const int segEnd = segs[j].x + segs[j].w;
            if (segEnd <= end) {
                segs.erase(segs.begin() + static_cast<long>(j));
            } else {
                segs[j].w = segEnd - end;
                segs[j].x = end;
                break;
            }
        }
        segs.insert(segs.begin() + static_cast<long>(bestI), ns);
        // Merge neighbours at equal height.
        for (size_t k = 0; k + 1 < segs.size();) {
            if (segs[k].y == segs[k + 1].y) {
                segs[k].w += segs[k + 1].w;
                segs.erase(segs.begin() + static_cast<long>(k) + 1);
            } else {
                ++k;
            }
        }
        outX = bestX;
        outY = bestY;
        used = std::max(used, bestY + h);
        return true;
    }
};

} // namespace ag
