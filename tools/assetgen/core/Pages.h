#pragma once
// Shared texture pages: the pictures of several sheets, skeleton atlases and bitmap fonts packed
// together, so that what the game draws together binds one texture and batches into one draw
// call. The groups are listed in a text file (assets/art/pages.txt), one group a line:
//
//   <group> <page size> <member> <member> ...
//
// The page size is a side ("2048") or width by largest height ("4096x2048"), powers of two.
//
// A member is a sprite sheet ("car": car.plist with car.png), a one-page skeleton atlas
// ("spine/wingman": spine/wingman.atlas with spine/wingman.png) or a bitmap font
// ("font/lottery_num": its .fnt with one page). A picture written by another tool can also join
// a sheet of the group as a frame named after its file ("particles/glow.png>effect": the sheet
// effect gains the frame "particles/glow.png"); the picture itself stays where it is, for
// whoever loads it without the sheet. Recipes and the font baker write members into a
// staging folder; the page step packs them, in the order listed (a member never straddles two
// pages), onto "pages/<group>_<n>.png" and writes each member's file, with its old name and the
// same frame, region and glyph names, pointing at its page. "filename_lookup.plist" maps each
// member's old picture to its page, for code that names the picture itself.
#include <map>
#include <string>
#include <vector>

namespace ag {

struct PageGroup {
    std::string name;
    int width = 2048, height = 2048; ///< width and largest height of a page
    std::vector<std::string> members;
    std::vector<std::pair<std::string, std::string>> pictures; ///< picture file, sheet it joins
};

/// The groups of a page file; throws on a malformed line or a member listed twice.
std::vector<PageGroup> readPageGroups(const std::string& path);

/// True when `relPath` (a file a recipe writes, "car.png", "spine/wingman.atlas") is the picture
/// or the parts file (.plist, .atlas, .fnt) of a member of one of the groups, and so goes to the
/// staging folder.
bool isPagedFile(const std::vector<PageGroup>& groups, const std::string& relPath);

/// Packs the staged members of `group` onto its pages in `outDir` and writes the members' files
/// there. Returns each member's old picture name with the page it is now on. Throws when a
/// member is missing or damaged, or alone does not fit one page.
std::map<std::string, std::string> writePageGroup(const PageGroup& group, const std::string& stagingDir,
                                                  const std::string& outDir);

/// Writes "filename_lookup.plist" (old picture name -> page) into `outDir`.
void writeFilenameLookup(const std::map<std::string, std::string>& lookup, const std::string& outDir);

} // namespace ag
