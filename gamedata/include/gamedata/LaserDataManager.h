#pragma once
// data/laser.csv: positional, data row n is beam kind n.
#include <cstddef>
#include <vector>

class LaserDataManager {
public:
    static LaserDataManager* getInstance();
    void initLaserData();

    /// Frames of the beam head animation of kind n (1-based).
    int getHeadFrameNum(int n) const;
    size_t getKindCount() const { return headFrames_.size(); }

private:
    LaserDataManager() = default;
    std::vector<int> headFrames_;
};
