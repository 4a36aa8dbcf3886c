/*
 * Routes what recipes draw to files and keeps the tables of recipes and sheet parts. Static
 * registrar objects fill both tables before main runs; recipes are then looked up there and run
 * with a Context. Its asset writes pass through target, which picks the staging or the asset
 * folder, and are recorded in written_.
 */
#include "Recipe.h"
#include "ImageIO.h"
#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace ag {

Context::Context(std::string outDir, std::string contactDir) : out_(std::move(outDir)), contact_(std::move(contactDir)) {}

// Call this before any write: target looks at these fields on each write, so earlier files stay in
// the asset folder.
void Context::stageMembers(std::string stagingDir, std::vector<PageGroup> groups) {
    staging_ = std::move(stagingDir);
    groups_ = std::move(groups);
}

std::string Context::target(const std::string& relPath) const {
    const bool staged = !staging_.empty() && isPagedFile(groups_, relPath);
    return (staged ? staging_ : out_) + "/" + relPath;
}

void Context::writeAtlas(const Atlas& atlas) {
    const PackedPage page = atlas.pack();
    writePng(atlas.name() + ".png", atlas.render(page));
    writeText(atlas.name() + ".plist", atlas.plist(page));
    if (!contact_.empty()) {
        std::string flat = atlas.name();
        // A sheet named "spine/car" gives "spine_car_contact.png", a single file name directly in
        // the contact folder.
        std::replace(flat.begin(), flat.end(), '/', '_');
        writeFileIfChanged(contact_ + "/" + flat + "_contact.png", encodePng(atlas.contactSheet()));
    }
}

void Context::writePreview(const std::string& name, const Canvas& c) {
    if (!contact_.empty()) writeFileIfChanged(contact_ + "/" + name + ".png", encodePng(c));
}

void Context::writePng(const std::string& relPath, const Canvas& c) {
    writeFileIfChanged(target(relPath), encodePng(c));
    // Records the path as the recipe gave it, without the folder target chose, and even if the
    // file on disk was already up to date.
    written_.push_back(relPath);
}

void Context::writeJpeg(const std::string& relPath, const Canvas& c, int quality) {
    writeFileIfChanged(target(relPath), encodeJpeg(c, quality));
    written_.push_back(relPath);
}

void Context::writeText(const std::string& relPath, const std::string& text) {
    writeFileIfChanged(target(relPath), std::vector<uint8_t>(text.begin(), text.end()));
    written_.push_back(relPath);
}

Registry& Registry::instance() {
    // Built on first use, because registrars in other files may run before any global of this one
    // is set up.
    static Registry r;
    return r;
}

void Registry::add(RecipeGroup g) {
    // Registrars run during static initialization, where nothing can catch this, so a duplicate
    // name ends the program at startup.
    if (find(g.name)) throw std::logic_error("recipe group registered twice: " + g.name);
    groups_.push_back(std::move(g));
}

std::vector<const RecipeGroup*> Registry::all() const {
    std::vector<const RecipeGroup*> out;
    // These pointers reach into groups_; a later add may move its elements and leave them
    // dangling.
    for (const auto& g : groups_) out.push_back(&g);
    // Registration order depends on linking, so sorting by name keeps the order of groups the same
    // between builds.
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
    return out;
}

std::vector<const RecipeGroup*> Registry::fromSource(const std::string& stem) const {
    std::vector<const RecipeGroup*> out;
    for (const auto* g : all())
        if (g->source == stem) out.push_back(g);
    return out;
}

const RecipeGroup* Registry::find(const std::string& name) const {
    for (const auto& g : groups_)
        if (g.name == name) return &g;
    return nullptr;
}

RecipeRegistrar::RecipeRegistrar(const char* name, const char* file, void (*fn)(Context&)) {
    Registry::instance().add({name, sourceStem(file), fn});
}

namespace {
std::vector<std::pair<std::string, void (*)(Atlas&)>>& atlasParts() {
    static std::vector<std::pair<std::string, void (*)(Atlas&)>> parts;
    return parts;
}
} // namespace

AtlasPartRegistrar::AtlasPartRegistrar(const char* sheet, void (*fn)(Atlas&)) { atlasParts().emplace_back(sheet, fn); }

void applyAtlasParts(const std::string& sheet, Atlas& atlas) {
    // Registration order differs between links; frames are keyed by name, so the sheet does not.
    for (const auto& [name, fn] : atlasParts())
        if (name == sheet) fn(atlas);
}

// Only the last extension goes: "x/car.v2.cpp" gives "car.v2", and fromSource needs exactly that
// text.
std::string sourceStem(const char* file) { return std::filesystem::path(file).stem().string(); }

} // namespace ag
