#pragma once
// A progress bar: shows `percent` of its picture, cut from the left edge (Direction::Left
// fills from the left) or from the right edge (Direction::Right fills from the right).
#include "engine/Renderer.h"
#include "engine/ui/Widget.h"

#include <memory>
#include <string>

namespace eng::ui {

class NineSlice;

class LoadingBar : public Widget {
public:
    enum class Direction { Left, Right };

    static LoadingBar* create() { return createWithInit<LoadingBar>(); }
    static LoadingBar* create(const std::string& name, TextureResType type = TextureResType::Local,
                              float percent = 100);
    LoadingBar();
    ~LoadingBar() override;

    void loadTexture(const std::string& name, TextureResType type = TextureResType::Local);
    /// Clamped to 0..100; not-a-number counts as 0.
    void setPercent(float percent);
    float getPercent() const { return percent_; }
    void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }

    /// The quad drawn for the current percent (none at 0 %).
    std::vector<Quad> buildQuads(const Affine& t) const;
    /// The same into caller buffers (`full` is scratch).
    void fillQuads(const Affine& t, std::vector<Quad>& full, std::vector<Quad>& out) const;
    void draw(const Affine& transform) override;

private:
    std::unique_ptr<NineSlice> picture_;
    float percent_ = 100;
    Direction direction_ = Direction::Left;
    std::vector<Quad> fullScratch_, quadScratch_;
};

} // namespace eng::ui
