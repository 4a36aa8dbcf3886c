#pragma once
// Writers for skeleton animations: the libGDX-style text atlas with its page pictures, and the
// skeleton JSON subset our runtime reads (bones, slots, skins of region attachments, events,
// rotate/translate/scale, attachment, colour and event timelines). Angles in the JSON are
// counter-clockwise degrees with y up, as the format wants.
#include "common/ui_Json.h"
#include "core/Recipe.h"
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ui {

/// Regions drawn on canvases, packed onto one or more pages ("spine/guide.png", "spine/guide2.png").
class SpineAtlas {
public:
    /// `atlasPath` without extension ("spine/boss"); `pages` the page files relative to the asset
    /// folder, in order ("spine/boss.png").
    SpineAtlas(std::string atlasPath, std::vector<std::string> pages);
    /// Adds a region on a page; the canvas is trimmed, its untrimmed size kept as the original.
    void add(const std::string& region, ag::Canvas c, int page = 0);
    /// Untrimmed size of a region added before (0 x 0 when unknown).
    std::pair<int, int> size(const std::string& region) const;
    bool has(const std::string& region) const { return sizes_.count(region) != 0; }
    /// Packs every page and writes the pictures and "<atlasPath>.atlas".
    void write(ag::Context& ctx) const;
    /// The text of the atlas for a packing (exposed for the contact sheets).
    const std::string& atlasPath() const { return path_; }

private:
    std::string path_;
    std::vector<std::string> pageFiles_;
    std::vector<std::unique_ptr<ag::Atlas>> pages_;
    std::map<std::string, std::pair<int, int>> sizes_;
};

/// Keys of one animation.
class SpineAnim {
public:
    struct RotKey { double t, angle; };
    struct XYKey { double t, x, y; };
    struct NameKey { double t; std::string name; }; ///< name "" hides the slot
    struct ColorKey { double t; std::string rgba; };

    SpineAnim& rotate(const std::string& bone, std::vector<RotKey> keys);
    SpineAnim& translate(const std::string& bone, std::vector<XYKey> keys);
    SpineAnim& scale(const std::string& bone, std::vector<XYKey> keys);
    SpineAnim& attachment(const std::string& slot, std::vector<NameKey> keys);
    SpineAnim& color(const std::string& slot, std::vector<ColorKey> keys);
    SpineAnim& event(double t, const std::string& name);
    Json toJson() const;

private:
    Json bones_ = Json::object(), slots_ = Json::object(), events_ = Json::array();
};

class SpineSkeleton {
public:
    explicit SpineSkeleton(const SpineAtlas* atlas, double width = 256, double height = 256)
        : atlas_(atlas), w_(width), h_(height) {}

    /// Bones come parents first; the first bone is the root (parent "").
    SpineSkeleton& bone(const std::string& name, const std::string& parent, double x = 0, double y = 0,
                        double rotation = 0, double sx = 1, double sy = 1);
    /// Slots in drawing order; `attachment` is the setup attachment ("" none).
    SpineSkeleton& slot(const std::string& name, const std::string& bone, const std::string& attachment,
                        const std::string& blend = "normal", const std::string& color = "");
    /// A region attachment of `skin` ("default" for every skin), sized as the atlas region
    /// times `scale`, placed at (x, y) in the bone's space.
    SpineSkeleton& region(const std::string& skin, const std::string& slot, const std::string& name,
                          const std::string& path, double x = 0, double y = 0, double rotation = 0,
                          double scale = 1);
    SpineSkeleton& event(const std::string& name);
    SpineAnim& anim(const std::string& name);
    std::string json() const;

private:
    const SpineAtlas* atlas_;
    double w_, h_;
    Json bones_ = Json::array(), slots_ = Json::array(), skins_ = Json::object(), events_ = Json::object();
    std::vector<std::pair<std::string, SpineAnim>> anims_;
};

} // namespace ui
