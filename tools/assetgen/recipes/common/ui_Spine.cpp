/*
 * Collects the pictures and the skeleton data of a Spine figure and writes them as atlas and JSON
 * text. SpineAtlas keeps one packer per page and records the size of every region. SpineSkeleton
 * looks regions up there, so pictures have to be added to the atlas before region names them.
 * SpineAnim gathers timelines by bone and by slot, and the skeleton turns its animations into JSON
 * when json is called.
 */
#include "common/ui_Spine.h"
#include <sstream>
#include <stdexcept>

namespace ui {

SpineAtlas::SpineAtlas(std::string atlasPath, std::vector<std::string> pages)
    : path_(std::move(atlasPath)), pageFiles_(std::move(pages)) {
    // The last four characters are cut as the extension, so "a/b.png" names its page atlas "a/b".
    // Page names must have such an ending.
    for (const auto& p : pageFiles_) pages_.push_back(std::make_unique<ag::Atlas>(p.substr(0, p.size() - 4)));
}

void SpineAtlas::add(const std::string& region, ag::Canvas c, int page) {
    // Both checks come before any change, so a rejected region leaves the atlas as it was.
    if (page < 0 || page >= static_cast<int>(pages_.size())) throw std::runtime_error(path_ + ": no page for " + region);
    if (sizes_.count(region)) throw std::runtime_error(path_ + ": region added twice: " + region);
    // The size is read here because the canvas is moved away in the next step.
    sizes_[region] = {c.width(), c.height()};
    pages_[static_cast<size_t>(page)]->add(region, std::move(c));
}

std::pair<int, int> SpineAtlas::size(const std::string& region) const {
    auto it = sizes_.find(region);
    return it == sizes_.end() ? std::pair<int, int>{0, 0} : it->second;
}

void SpineAtlas::write(ag::Context& ctx) const {
    std::ostringstream text;
    // Keeps everything up to the last slash, so "a/hero" gives "a/". Without a slash, rfind
    // returns npos, adding 1 wraps to 0 and the folder is empty.
    const std::string dir = path_.substr(0, path_.rfind('/') + 1);
    for (size_t i = 0; i < pages_.size(); ++i) {
        const ag::PackedPage packed = pages_[i]->pack();
        ctx.writePng(pageFiles_[i], pages_[i]->render(packed));
        if (ctx.previewing()) {
            std::string flat = pageFiles_[i].substr(0, pageFiles_[i].size() - 4);
            // Slashes become underscores, so "a/b.png" has its preview named "a_b_contact".
            for (auto& ch : flat) if (ch == '/') ch = '_';
            ctx.writePreview(flat + "_contact", pages_[i]->contactSheet());
        }
        // Page names are relative to the atlas file.
        std::string page = pageFiles_[i];
        // A page outside the atlas folder keeps its full name.
        if (page.compare(0, dir.size(), dir) == 0) page = page.substr(dir.size());
        text << "\n" << page << "\n";
        text << "size: " << packed.width << "," << packed.height << "\n";
        text << "format: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
        for (const auto& f : packed.frames) {
            text << f.name << "\n";
            text << "  rotate: false\n";
            text << "  xy: " << f.x << ", " << f.y << "\n";
            text << "  size: " << f.w << ", " << f.h << "\n";
            // orig is the size before trimming. For an original height of 100 and a trimmed
            // picture 60 high that starts 10 from the top, the vertical offset below is 100 - (10
            // + 60) = 30.
            text << "  orig: " << f.srcW << ", " << f.srcH << "\n";
            // Trim offset from the original's left and bottom edges (y up).
            text << "  offset: " << f.srcX << ", " << (f.srcH - (f.srcY + f.h)) << "\n";
            text << "  index: -1\n";
        }
    }
    ctx.writeText(path_ + ".atlas", text.str());
}

namespace {
Json keysRot(const std::vector<SpineAnim::RotKey>& keys) {
    Json a = Json::array();
    // Keys are written in the order given, without sorting by time.
    for (const auto& k : keys) a.push(Json::object().set("time", k.t).set("angle", k.angle));
    return a;
}
Json keysXY(const std::vector<SpineAnim::XYKey>& keys) {
    Json a = Json::array();
    for (const auto& k : keys) a.push(Json::object().set("time", k.t).set("x", k.x).set("y", k.y));
    return a;
}
} // namespace

SpineAnim& SpineAnim::rotate(const std::string& bone, std::vector<RotKey> keys) {
    // at creates the bone's entry on first use, so its rotate, translate and scale timelines share
    // one object. A second call for the same timeline replaces the first.
    bones_.at(bone).set("rotate", keysRot(keys));
    return *this;
}
SpineAnim& SpineAnim::translate(const std::string& bone, std::vector<XYKey> keys) {
    bones_.at(bone).set("translate", keysXY(keys));
    return *this;
}
SpineAnim& SpineAnim::scale(const std::string& bone, std::vector<XYKey> keys) {
    bones_.at(bone).set("scale", keysXY(keys));
    return *this;
}
SpineAnim& SpineAnim::attachment(const std::string& slot, std::vector<NameKey> keys) {
    Json a = Json::array();
    // An empty name is written as null, which in Spine clears the slot's attachment from that time
    // on.
    for (const auto& k : keys) a.push(Json::object().set("time", k.t).set("name", k.name.empty() ? Json() : Json(k.name)));
    slots_.at(slot).set("attachment", a);
    return *this;
}
SpineAnim& SpineAnim::color(const std::string& slot, std::vector<ColorKey> keys) {
    Json a = Json::array();
    for (const auto& k : keys) a.push(Json::object().set("time", k.t).set("color", k.rgba));
    slots_.at(slot).set("color", a);
    return *this;
}
SpineAnim& SpineAnim::event(double t, const std::string& name) {
    // Events are appended on every call, unlike the timelines above, which are replaced.
    events_.push(Json::object().set("time", t).set("name", name));
    return *this;
}
Json SpineAnim::toJson() const {
    Json j = Json::object();
    if (bones_.size()) j.set("bones", bones_);
    if (slots_.size()) j.set("slots", slots_);
    if (events_.size()) j.set("events", events_);
    return j;
}

// Values equal to the defaults, 0 for position and rotation and 1 for scale, are left out. Spine
// expects a parent before its children, so bones have to be added in that order.
SpineSkeleton& SpineSkeleton::bone(const std::string& name, const std::string& parent, double x, double y,
                                   double rotation, double sx, double sy) {
    Json b = Json::object().set("name", name);
    if (!parent.empty()) b.set("parent", parent);
    if (x != 0) b.set("x", x);
    if (y != 0) b.set("y", y);
    if (rotation != 0) b.set("rotation", rotation);
    if (sx != 1) b.set("scaleX", sx);
    if (sy != 1) b.set("scaleY", sy);
    bones_.push(std::move(b));
    return *this;
}

// Spine draws slots in list order, so a slot added later appears in front.
SpineSkeleton& SpineSkeleton::slot(const std::string& name, const std::string& bone, const std::string& attachment,
                                   const std::string& blend, const std::string& color) {
    Json s = Json::object().set("name", name).set("bone", bone);
    if (!color.empty()) s.set("color", color);
    if (!attachment.empty()) s.set("attachment", attachment);
    if (blend != "normal") s.set("blend", blend);
    slots_.push(std::move(s));
    return *this;
}

SpineSkeleton& SpineSkeleton::region(const std::string& skin, const std::string& slot, const std::string& name,
                                     const std::string& path, double x, double y, double rotation, double scale) {
    // A missing atlas or an unknown picture stops the recipe here, before the skin is touched.
    if (!atlas_ || !atlas_->has(path)) throw std::runtime_error("skeleton region without an atlas picture: " + path);
    const auto [w, h] = atlas_->size(path);
    Json a = Json::object();
    // The path is needed just when the attachment's name differs from its picture's name.
    if (path != name) a.set("path", path);
    a.set("x", x).set("y", y);
    if (rotation != 0) a.set("rotation", rotation);
    // The scale goes into the stored size instead of a key of its own: a 200 x 100 picture at 0.5
    // is written as 100 x 50.
    a.set("width", w * scale).set("height", h * scale);
    // The skin and slot entries are created on first use, and the same name in the same slot is
    // replaced.
    skins_.at(skin).at(slot).set(name, std::move(a));
    return *this;
}

SpineSkeleton& SpineSkeleton::event(const std::string& name) {
    events_.set(name, Json::object());
    return *this;
}

SpineAnim& SpineSkeleton::anim(const std::string& name) {
    // A known name returns the existing animation, so its timelines can be extended over several
    // calls.
    for (auto& a : anims_)
        if (a.first == name) return a.second;
    anims_.emplace_back(name, SpineAnim{});
    return anims_.back().second;
}

std::string SpineSkeleton::json() const {
    Json root = Json::object();
    root.set("skeleton", Json::object().set("spine", "3.6.53").set("width", w_).set("height", h_));
    root.set("bones", bones_);
    root.set("slots", slots_);
    root.set("skins", skins_);
    if (events_.size()) root.set("events", events_);
    Json anims = Json::object();
    // Animations are converted at this point, so changes made after json() are missing from the
    // returned text.
    for (const auto& [n, a] : anims_) anims.set(n, a.toJson());
    root.set("animations", anims);
    return root.dump();
}

} // namespace ui
