#pragma once
// A picture drawn into a box: at its own size, stretched, or cut into nine pieces whose corners
// keep their size. Shared by buttons, image views and panel backgrounds.
#include "engine/Renderer.h"
#include "engine/SpriteFrame.h"
#include "engine/ui/Widget.h"

#include <string>
#include <vector>

namespace eng::ui {

class NineSlice {
public:
    NineSlice() = default;
    ~NineSlice();
    NineSlice(const NineSlice&) = delete;
    NineSlice& operator=(const NineSlice&) = delete;

    /// Loads a picture; a missing one becomes the stand-in (logged once). Empty name: none.
    void load(const std::string& name, TextureResType type);
    void setFrame(SpriteFrame* f);
    SpriteFrame* frame() const { return frame_; }
    const std::string& name() const { return name_; }
    /// The picture's untrimmed size.
    Size naturalSize() const;
    /// Margins in picture pixels; unset margins are a third of each side.
    void setCapInsets(float left, float top, float right, float bottom);
    bool hasCapInsets() const { return insetsSet_; }

    /// Appends the quads that draw the picture over (0, 0, box): nine pieces when `sliced`,
    /// else the whole picture stretched to the box (trim margins kept).
    void buildQuads(const Affine& t, Size box, bool sliced, Color3B color, uint8_t opacity, bool flipX,
                    bool flipY, std::vector<Quad>& out) const;
    void draw(const Affine& t, Size box, bool sliced, Color3B color, uint8_t opacity, ShaderKind shader,
              bool flipX = false, bool flipY = false);

private:
    SpriteFrame* frame_ = nullptr;
    std::string name_;
    bool insetsSet_ = false;
    float left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
    std::vector<Quad> scratch_;
};

/// A frame by name (atlas) or file (texture cache); the stand-in when missing, logged once.
SpriteFrame* loadPicture(const std::string& name, TextureResType type);

} // namespace eng::ui
