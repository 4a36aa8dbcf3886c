#pragma once
// Recipe groups: each recipe file (tools/assetgen/recipes/<stem>.cpp) registers the groups it
// draws with ASSETGEN_RECIPE. The build runs the generator once per recipe file, so a file is
// the unit of incremental rebuilds; a group is the unit the command line can name.
#include "Atlas.h"
#include "Canvas.h"
#include "Pages.h"
#include <functional>
#include <string>
#include <vector>

namespace ag {

/// What a recipe writes through: the asset folder and the optional contact-sheet folder.
class Context {
public:
    Context(std::string outDir, std::string contactDir);
    /// Files of members of shared pages (see Pages.h) go to `stagingDir` instead of the asset
    /// folder; the page step writes what ships.
    void stageMembers(std::string stagingDir, std::vector<PageGroup> groups);

    /// Packs and writes "<atlas>.png" and "<atlas>.plist" (and a contact sheet when asked for).
    void writeAtlas(const Atlas& atlas);
    /// Writes a picture as PNG at the relative path.
    void writePng(const std::string& relPath, const Canvas& c);
    /// Writes a picture as JPEG at the relative path (backgrounds).
    void writeJpeg(const std::string& relPath, const Canvas& c, int quality = 88);
    /// Writes raw bytes (text files such as layouts or skeleton data).
    void writeText(const std::string& relPath, const std::string& text);

    /// True when the run writes contact sheets (for looking at the art, not shipped).
    bool previewing() const { return !contact_.empty(); }
    /// Writes a look-only picture into the contact folder (nothing when not previewing).
    void writePreview(const std::string& name, const Canvas& c);

    const std::string& outDir() const { return out_; }
    /// Every relative path written so far, in order.
    const std::vector<std::string>& written() const { return written_; }

private:
    /// Where a file at `relPath` is written.
    std::string target(const std::string& relPath) const;
    std::string out_, contact_, staging_;
    std::vector<PageGroup> groups_;
    std::vector<std::string> written_;
};

struct RecipeGroup {
    std::string name;    ///< group name, unique ("car", "bg")
    std::string source;  ///< stem of the recipe file that registered it
    std::function<void(Context&)> run;
};

class Registry {
public:
    static Registry& instance();
    void add(RecipeGroup g);
    /// Groups in name order.
    std::vector<const RecipeGroup*> all() const;
    std::vector<const RecipeGroup*> fromSource(const std::string& stem) const;
    const RecipeGroup* find(const std::string& name) const;

private:
    std::vector<RecipeGroup> groups_;
};

struct RecipeRegistrar {
    RecipeRegistrar(const char* name, const char* file, void (*fn)(Context&));
};

/// Extra frames for a sheet that another group owns (the shared sheets "ui_and_fight_common" and
/// "car"): the owning recipe calls applyAtlasParts before writing. Put the part's file in
/// recipes/<owning stem>/ so that editing it redraws the sheet.
struct AtlasPartRegistrar {
    AtlasPartRegistrar(const char* sheet, void (*fn)(Atlas&));
};
void applyAtlasParts(const std::string& sheet, Atlas& atlas);

/// The stem of a source path: "/a/b/recipes/car.cpp" -> "car".
std::string sourceStem(const char* file);

} // namespace ag

/// Adds frames to a shared sheet: ASSETGEN_ATLAS_PART(ui_and_fight_common, menu_icons) { atlas.add(...); }
#define ASSETGEN_ATLAS_PART(sheet, part)                                                       \
    static void assetgen_part_##sheet##_##part(::ag::Atlas& atlas);                            \
    static const ::ag::AtlasPartRegistrar assetgen_part_reg_##sheet##_##part(#sheet,          \
                                                                              &assetgen_part_##sheet##_##part); \
    static void assetgen_part_##sheet##_##part([[maybe_unused]] ::ag::Atlas& atlas)

/// Defines and registers a recipe group: ASSETGEN_RECIPE(car) { Atlas a("car"); ...; ctx.writeAtlas(a); }
#define ASSETGEN_RECIPE(group)                                                     \
    static void assetgen_recipe_##group(::ag::Context& ctx);                       \
    static const ::ag::RecipeRegistrar assetgen_registrar_##group(#group, __FILE__, \
                                                                  &assetgen_recipe_##group); \
    static void assetgen_recipe_##group([[maybe_unused]] ::ag::Context& ctx)
