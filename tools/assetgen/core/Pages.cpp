/*
 * Moves the pictures of several staged sheets, skeleton atlases and bitmap fonts onto shared pages
 * and rewrites their description files to match. The group list is parsed first; for each group,
 * the members are read and cut into named pieces, the pieces are packed, and pages and
 * descriptions are written. Packing stores each new position in its piece, and the rewriting looks
 * it up there by name. A member is never split between pages. The result maps each old picture
 * name to its new page, in the form the lookup file is written from.
 */
#include "Pages.h"

#include "Atlas.h"
#include "Canvas.h"
#include "ImageIO.h"
#include "Skyline.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>

namespace ag {

namespace {

// Clear pixels reserved to the right of and below each piece, so that smooth filtering at its edge
// does not pick up a neighbour.
constexpr int kPadding = 2;

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("pages: cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

Canvas readPng(const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    // On failure cairo returns an error surface, not null, so the status must be asked, and the
    // surface still has to be destroyed.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        throw std::runtime_error("pages: cannot read " + path);
    }
    Canvas c(cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
    cairo_set_source_surface(c.cr(), s, 0, 0);
    // SOURCE copies the pixels unblended and brings whatever format the PNG was loaded in to the
    // canvas's ARGB32.
    cairo_set_operator(c.cr(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(c.cr());
    cairo_set_operator(c.cr(), CAIRO_OPERATOR_OVER);
    cairo_surface_destroy(s);
    return c;
}

std::string stemOf(const std::string& relPath) {
    const size_t slash = relPath.rfind('/');
    const size_t dot = relPath.rfind('.');
    // A dot before the last slash belongs to a folder: "ui/panel.png" gives "ui/panel", but
    // "ui.v2/panel" stays whole.
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? relPath : relPath.substr(0, dot);
}

/// "../" for every folder of `member`, so a file in its folder can name a page at the root.
std::string upToRoot(const std::string& member) {
    // "a/b/car" gives "../../", and "car" gives an empty string.
    std::string up;
    for (char c : member)
        if (c == '/') up += "../";
    return up;
}

std::string xmlUnescape(const std::string& s) {
    std::string o = std::regex_replace(s, std::regex("&lt;"), "<");
    o = std::regex_replace(o, std::regex("&gt;"), ">");
    // The ampersand comes last: done first, "&amp;lt;" would turn into "&lt;" and then wrongly
    // into "<".
    return std::regex_replace(o, std::regex("&amp;"), "&");
}

/// One picture to place: a frame, a region or a glyph, cut from its member's staged page.
struct Piece {
    // The key for pieceNamed: a frame's or region's own name, or "char " and the id for a glyph.
    // If a name occurs twice, the first piece is found.
    std::string name;
    Canvas pixels;
    int x = 0, y = 0; ///< where it lands on the shared page
};

/// What a member's file says besides its pieces, to be written again around their new places.
struct Member {
    enum class Kind { Sheet, Skeleton, Font } kind;
    std::string name;
    std::vector<Piece> pieces;
    std::vector<PackedFrame> frames; // sheets: trim data per frame, in the file's order
    std::string text;                // skeletons and fonts: the staged file
    std::string picture;             // the staged picture's relative name
    // Index of the shared page, or -1 while the member has no place; the packing loop relies on
    // the -1.
    int page = -1;
};

Member readSheet(const std::string& staging, const std::string& name) {
    Member m{Member::Kind::Sheet, name, {}, {}, {}, name + ".png"};
    const std::string text = readText(staging + "/" + name + ".plist");
    const Canvas page = readPng(staging + "/" + name + ".png");
    // The pattern expects the keys in exactly this order, whole numbers and rotated false.
    static const std::regex kFrame(
        "<key>([^<]+)</key>\\s*<dict>\\s*<key>frame</key>\\s*<string>\\{\\{(\\d+),(\\d+)\\},\\{(\\d+),(\\d+)\\}\\}</string>"
        "\\s*<key>offset</key>\\s*<string>[^<]*</string>\\s*<key>rotated</key>\\s*<false/>"
        "\\s*<key>sourceColorRect</key>\\s*<string>\\{\\{(-?\\d+),(-?\\d+)\\},\\{\\d+,\\d+\\}\\}</string>"
        "\\s*<key>sourceSize</key>\\s*<string>\\{(\\d+),(\\d+)\\}</string>");
    // Frames are counted apart from the pattern so that an entry it cannot match is noticed: a
    // rotated frame is counted but not read, the totals differ, and reading stops instead of
    // losing the frame.
    size_t expected = 0;
    for (size_t at = text.find("<key>frame</key>"); at != std::string::npos; at = text.find("<key>frame</key>", at + 1))
        ++expected;
    for (std::sregex_iterator it(text.begin(), text.end(), kFrame), end; it != end; ++it) {
        const std::smatch& g = *it;
        PackedFrame f;
        f.name = xmlUnescape(g[1]);
        // The staged position serves only to cut the piece out; the frame's own x and y stay 0
        // until the new page is written.
        const int x = std::stoi(g[2]), y = std::stoi(g[3]);
        f.w = std::stoi(g[4]);
        f.h = std::stoi(g[5]);
        f.srcX = std::stoi(g[6]);
        f.srcY = std::stoi(g[7]);
        f.srcW = std::stoi(g[8]);
        f.srcH = std::stoi(g[9]);
        // Without this test the crop would quietly fill the part beyond the page with clear
        // pixels.
        if (x + f.w > page.width() || y + f.h > page.height()) throw std::runtime_error("pages: " + name + ": " + f.name + " lies off its page");
        m.pieces.push_back({f.name, page.crop(x, y, f.w, f.h)});
        m.frames.push_back(f);
    }
    if (m.frames.size() != expected || expected == 0) throw std::runtime_error("pages: cannot read the frames of " + name + ".plist");
    return m;
}

// The staged skeleton atlas as the generator writes it: one page, regions unrotated.
Member readSkeleton(const std::string& staging, const std::string& name) {
    Member m{Member::Kind::Skeleton, name, {}, {}, readText(staging + "/" + name + ".atlas"), name + ".png"};
    const Canvas page = readPng(staging + "/" + name + ".png");
    std::istringstream in(m.text);
    std::string line, region;
    // A negative x means that no position has been read yet for the current region.
    int pages = 0, x = -1, y = -1;
    bool expectPage = true;
    // Cuts the region out when its size line arrives, so the xy line has to come before it. A
    // region without a position or with an empty size yields no piece.
    auto flush = [&](int w, int h) {
        if (region.empty() || x < 0 || w <= 0 || h <= 0) return;
        if (x + w > page.width() || y + h > page.height()) throw std::runtime_error("pages: " + name + ": " + region + " lies off its page");
        m.pieces.push_back({region, page.crop(x, y, w, h)});
    };
    while (std::getline(in, line)) {
        if (line.empty()) {
            // After a blank line the next bare name is a page, not a region.
            expectPage = true;
            continue;
        }
        // A line with neither indent nor colon is a name: the first one is the page's picture,
        // later ones are regions.
        if (line[0] != ' ' && line.find(':') == std::string::npos) {
            if (expectPage) {
                if (++pages > 1) throw std::runtime_error("pages: " + name + ".atlas has more than one page");
                expectPage = false;
            } else {
                region = line;
                // The reset keeps a region from inheriting the position of the one before it.
                x = y = -1;
            }
            continue;
        }
        int a = 0, b = 0;
        if (line[0] != ' ') continue; // a page field
        if (std::sscanf(line.c_str(), "  xy: %d, %d", &a, &b) == 2) {
            x = a;
            y = b;
        } else if (std::sscanf(line.c_str(), "  size: %d, %d", &a, &b) == 2) {
            flush(a, b);
        } else if (line.rfind("  rotate: true", 0) == 0) {
            // Pieces are cut as upright rectangles of the stated size, which would not fit a
            // region stored on its side.
            throw std::runtime_error("pages: " + name + ": rotated region " + region);
        }
    }
    if (pages != 1 || m.pieces.empty()) throw std::runtime_error("pages: cannot read " + name + ".atlas");
    return m;
}

std::map<std::string, std::string> fields(const std::string& line) {
    std::map<std::string, std::string> f;
    // A value is either quoted, and may then hold spaces, or runs to the next space. The quotes
    // stay in it: size=32 gives 32, while file="a b.png" keeps both marks.
    static const std::regex kField("(\\w+)=(\"[^\"]*\"|\\S+)");
    for (std::sregex_iterator it(line.begin(), line.end(), kField), end; it != end; ++it) f[(*it)[1]] = (*it)[2];
    return f;
}

Member readFont(const std::string& staging, const std::string& name) {
    Member m{Member::Kind::Font, name, {}, {}, readText(staging + "/" + name + ".fnt"), name + ".png"};
    const Canvas page = readPng(staging + "/" + name + ".png");
    std::istringstream in(m.text);
    std::string line;
    int pages = 0;
    while (std::getline(in, line)) {
        if (line.rfind("page ", 0) == 0) ++pages;
        // The space after "char" matters: it keeps the "chars count=" line from being taken for a
        // glyph.
        if (line.rfind("char ", 0) != 0) continue;
        auto f = fields(line);
        // A missing field reads as an empty string, on which std::stoi throws.
        const int x = std::stoi(f["x"]), y = std::stoi(f["y"]), w = std::stoi(f["width"]), h = std::stoi(f["height"]);
        // Glyphs without ink, such as the space, need no room on the page. They get no piece, and
        // rewriteFont then leaves their lines as they are.
        if (w <= 0 || h <= 0) continue;
        if (x + w > page.width() || y + h > page.height()) throw std::runtime_error("pages: " + name + ": a glyph lies off its page");
        m.pieces.push_back({"char " + f["id"], page.crop(x, y, w, h)});
    }
    if (pages != 1) throw std::runtime_error("pages: " + name + ".fnt must have exactly one page");
    return m;
}

Member readMember(const std::string& staging, const std::string& name) {
    namespace fs = std::filesystem;
    // The description found first decides the kind, in the order .plist, .atlas, .fnt.
    if (fs::exists(staging + "/" + name + ".plist")) return readSheet(staging, name);
    if (fs::exists(staging + "/" + name + ".atlas")) return readSkeleton(staging, name);
    if (fs::exists(staging + "/" + name + ".fnt")) return readFont(staging, name);
    throw std::runtime_error("pages: nothing staged for " + name + " (no .plist, .atlas or .fnt in " + staging + ")");
}

// The pointer leads into m.pieces and holds until that vector changes. Null means no such piece,
// which rewriteSkeleton treats as an error and rewriteFont as a glyph without ink.
const Piece* pieceNamed(const Member& m, const std::string& name) {
    for (const Piece& p : m.pieces)
        if (p.name == name) return &p;
    return nullptr;
}

// Sorts lines into pages, regions and fields by the same rules as readSkeleton, and the two must
// stay in step: a name read differently here would not find its piece.
std::string rewriteSkeleton(const Member& m, const std::string& pageFile, int pageW, int pageH) {
    std::istringstream in(m.text);
    std::ostringstream out;
    std::string line, region;
    bool expectPage = true;
    while (std::getline(in, line)) {
        if (line.empty()) {
            expectPage = true;
            out << "\n";
            continue;
        }
        if (line[0] != ' ' && line.find(':') == std::string::npos) {
            if (expectPage) {
                out << pageFile << "\n";
                expectPage = false;
            } else {
                region = line;
                out << line << "\n";
            }
            continue;
        }
        // Only the page's own size starts in the first column; a region's indented size line falls
        // through and is copied, since regions keep their dimensions.
        if (line.rfind("size: ", 0) == 0) {
            out << "size: " << pageW << "," << pageH << "\n";
        } else if (line.rfind("  xy: ", 0) == 0) {
            const Piece* p = pieceNamed(m, region);
            if (!p) throw std::runtime_error("pages: " + m.name + ": lost region " + region);
            out << "  xy: " << p->x << ", " << p->y << "\n";
        } else {
            out << line << "\n";
        }
    }
    return out.str();
}

std::string rewriteFont(const Member& m, const std::string& pageFile, int pageW, int pageH) {
    std::istringstream in(m.text);
    std::ostringstream out;
    std::string line;
    auto replaceField = [](std::string l, const std::string& key, const std::string& value) {
        // The word boundary and the equals sign confine the change to the exact key, so replacing
        // x leaves xoffset alone.
        return std::regex_replace(l, std::regex("\\b" + key + "=(\"[^\"]*\"|\\S+)"), key + "=" + value);
    };
    while (std::getline(in, line)) {
        if (line.rfind("common ", 0) == 0) {
            line = replaceField(line, "scaleW", std::to_string(pageW));
            line = replaceField(line, "scaleH", std::to_string(pageH));
        } else if (line.rfind("page ", 0) == 0) {
            // The pattern takes the old quotes away along with the value, so the new name brings
            // its own.
            line = replaceField(line, "file", "\"" + pageFile + "\"");
        } else if (line.rfind("char ", 0) == 0) {
            auto f = fields(line);
            if (const Piece* p = pieceNamed(m, "char " + f["id"])) {
                line = replaceField(line, "x", std::to_string(p->x));
                line = replaceField(line, "y", std::to_string(p->y));
            }
        }
        out << line << "\n";
    }
    return out.str();
}

int pow2AtLeast(int v) {
    // Doubles from 1: 300 gives 512, 512 stays 512, and 0 gives 1.
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

} // namespace

std::vector<PageGroup> readPageGroups(const std::string& path) {
    std::istringstream in(readText(path));
    std::vector<PageGroup> groups;
    std::set<std::string> seen;
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines are counted too, so the number in an error message matches the
        // file.
        ++n;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        PageGroup g;
        std::string side;
        if (!(words >> g.name >> side)) throw std::runtime_error(path + ":" + std::to_string(n) + ": want <group> <side> <members>");
        const size_t x = side.find('x');
        g.width = std::atoi(side.c_str());
        // One number means a square page: "1024" is 1024 x 1024, and "1024x512" is 1024 wide and
        // 512 high.
        g.height = x == std::string::npos ? g.width : std::atoi(side.c_str() + x + 1);
        // v & (v - 1) clears the lowest set bit, so it is zero only for powers of two: 512 & 511
        // is 0, while 768 & 767 is 512. Text that is no number reads as 0 and fails the lower
        // limit.
        for (int v : {g.width, g.height})
            if (v < 64 || v > 4096 || (v & (v - 1)))
                throw std::runtime_error(path + ":" + std::to_string(n) + ": page sides are powers of two, 64 to 4096");
        for (std::string m; words >> m;) {
            // "logo.png>ui" adds the picture logo.png to the sheet ui; a word without ">" is a
            // member, and substr then takes all of it.
            const size_t join = m.find('>');
            const std::string name = m.substr(0, join);
            // The set spans all groups, so a name can belong to just one of them.
            if (!seen.insert(name).second) throw std::runtime_error(path + ": " + name + " is listed twice");
            if (join == std::string::npos) g.members.push_back(m);
            else g.pictures.emplace_back(name, m.substr(join + 1));
        }
        if (g.members.empty()) throw std::runtime_error(path + ":" + std::to_string(n) + ": a group without members");
        groups.push_back(std::move(g));
    }
    return groups;
}

bool isPagedFile(const std::vector<PageGroup>& groups, const std::string& relPath) {
    // A member's picture and the file that names its parts; its other files (a skeleton's
    // animations) ship as they are.
    const std::string stem = stemOf(relPath), ext = relPath.substr(stem.size());
    if (ext != ".png" && ext != ".plist" && ext != ".atlas" && ext != ".fnt") return false;
    // Only members are searched; a picture that joins a sheet through ">" is not counted as paged.
    for (const PageGroup& g : groups)
        if (std::find(g.members.begin(), g.members.end(), stem) != g.members.end()) return true;
    return false;
}

std::map<std::string, std::string> writePageGroup(const PageGroup& group, const std::string& stagingDir,
                                                  const std::string& outDir) {
    std::vector<Member> members;
    for (const std::string& name : group.members) members.push_back(readMember(stagingDir, name));
    // A joined picture becomes one more frame of its sheet, named by its file name and left
    // untrimmed.
    for (const auto& [file, sheet] : group.pictures) {
        // Named in the capture: clang before 16 cannot capture a structured binding.
        auto host = std::find_if(members.begin(), members.end(), [&sheet = sheet](const Member& m) { return m.name == sheet; });
        if (host == members.end() || host->kind != Member::Kind::Sheet)
            throw std::runtime_error("pages: " + file + " joins " + sheet + ", which is no sheet of group " + group.name);
        // Read from the output folder, not from staging, so the picture must have been written
        // there before this runs.
        Canvas picture = readPng(outDir + "/" + file);
        PackedFrame f;
        f.name = file;
        f.w = f.srcW = picture.width();
        f.h = f.srcH = picture.height();
        host->frames.push_back(f);
        // Frame and piece are added as a pair under one name, which the lookup at writing time
        // depends on. The picture is moved last, after its size was read.
        host->pieces.push_back({file, std::move(picture)});
    }

    // First fit, member by member in the listed order (what is listed together is drawn
    // together); each page is packed anew with the newcomer, all its pieces tallest first, so a
    // late member's tall pictures still find room.
    auto pack = [&](const std::vector<Member*>& on, Skyline& sky) {
        // Each piece carries its member's position on the page, which serves as a tie-break below.
        std::vector<std::pair<Piece*, size_t>> order;
        for (size_t k = 0; k < on.size(); ++k)
            for (Piece& p : on[k]->pieces) order.push_back({&p, k});
        // std::sort does not keep equal elements in order, so ties in height and width go to the
        // member's position and then the name. The same input thus gives the same order on each
        // run.
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
            const Canvas &ca = a.first->pixels, &cb = b.first->pixels;
            if (ca.height() != cb.height()) return ca.height() > cb.height();
            if (ca.width() != cb.width()) return ca.width() > cb.width();
            if (a.second != b.second) return a.second < b.second;
            return a.first->name < b.first->name;
        });
        // Each attempt starts from an empty page. Positions are written into the pieces as it
        // goes, even when a later piece fails to fit.
        sky = Skyline(group.width, group.height);
        for (auto& [p, k] : order)
            if (!sky.place(p->pixels.width() + kPadding, p->pixels.height() + kPadding, p->x, p->y)) return false;
        return true;
    };
    // onPage[i] and pages[i] describe the same page and grow together. The pointers stay valid
    // because members no longer changes its size.
    std::vector<std::vector<Member*>> onPage;
    std::vector<Skyline> pages;
    for (Member& m : members) {
        for (size_t i = 0; i < onPage.size() && m.page < 0; ++i) {
            // The member is added on trial: if the whole page packs again with it, the new skyline
            // is kept; if not, it is taken off and the next page is tried.
            onPage[i].push_back(&m);
            Skyline sky(group.width, group.height);
            if (pack(onPage[i], sky)) {
                m.page = int(i);
                pages[i] = sky;
            } else {
                onPage[i].pop_back();
            }
        }
        // No open page had room, so the member starts a new one; if it does not fit there either,
        // no other page could take it.
        if (m.page < 0) {
            onPage.push_back({&m});
            pages.emplace_back(group.width, group.height);
            if (!pack(onPage.back(), pages.back()))
                throw std::runtime_error("pages: " + m.name + " alone does not fit a " + std::to_string(group.width) + "x" +
                                         std::to_string(group.height) + " page");
            m.page = int(pages.size()) - 1;
        }
    }
    // The last packing of each page left its pieces elsewhere: place them as the page's final one.
    // The white block goes in last, into a gap, so the pictures stay where they were.
    std::vector<std::pair<int, int>> white(pages.size(), {-1, -1});
    for (size_t i = 0; i < onPage.size(); ++i) {
        // This order of pieces fitted before, so the result needs no test. The call is made to
        // restore positions that a failed trial has overwritten.
        pack(onPage[i], pages[i]);
        const int before = pages[i].used;
        int x = 0, y = 0;
        // The block may use a gap but must not double the page: with 500 rows used, a block that
        // ends by row 512 is kept, while one reaching 514 would need 1024 rows and is dropped.
        if (pages[i].place(kWhiteBlock + kPadding, kWhiteBlock + kPadding, x, y) &&
            pow2AtLeast(std::max(1, pages[i].used)) == pow2AtLeast(std::max(1, before)))
            white[i] = {x, y};
        else
            pages[i].used = before; // no room without a taller page: the page goes without
    }

    std::map<std::string, std::string> lookup;
    for (size_t i = 0; i < pages.size(); ++i) {
        // The width is as listed, but the height shrinks to the smallest power of two that holds
        // the used rows: 300 rows of a 1024 page give 512.
        const int w = group.width, h = pow2AtLeast(std::max(1, pages[i].used));
        const std::string pageFile = "pages/" + group.name + "_" + std::to_string(i) + ".png";
        Canvas canvas(w, h);
        if (white[i].first >= 0) {
            Canvas block(kWhiteBlock, kWhiteBlock);
            cairo_set_source_rgba(block.cr(), 1, 1, 1, 1);
            cairo_paint(block.cr());
            canvas.draw(block, white[i].first, white[i].second);
        }
        for (const Member& m : members) {
            if (m.page != int(i)) continue;
            for (const Piece& p : m.pieces) canvas.draw(p.pixels, p.x, p.y);
            // The description stays in its member's folder, so the page's path climbs to the root
            // first: a member "ui/panel" in group "main" gets "../pages/main_0.png".
            const std::string relPage = upToRoot(m.name) + pageFile;
            std::string text;
            if (m.kind == Member::Kind::Sheet) {
                PackedPage packed;
                packed.width = w;
                packed.height = h;
                packed.whiteX = white[i].first;
                packed.whiteY = white[i].second;
                // Below the tallest column of pictures the page is empty across its width.
                const int top = std::min(h, pages[i].used + kPadding);
                // On a page 512 high, 400 used rows put the strip at 402 with 110 rows, which is
                // enough; 460 used rows leave only 50, below kMinTextStrip, and no strip is
                // offered.
                if (h - top >= kMinTextStrip) packed.textX = 0, packed.textY = top, packed.textW = w, packed.textH = h - top;
                // The frame is copied, so the trim data read from staging stays as it was. Each
                // frame was stored together with a piece of the same name, so the lookup below
                // finds one.
                for (PackedFrame f : m.frames) {
                    const Piece* p = pieceNamed(m, f.name);
                    f.x = p->x;
                    f.y = p->y;
                    packed.frames.push_back(f);
                }
                text = sheetPlist(packed, relPage);
                writeFileIfChanged(outDir + "/" + m.name + ".plist", std::vector<uint8_t>(text.begin(), text.end()));
            } else if (m.kind == Member::Kind::Skeleton) {
                text = rewriteSkeleton(m, relPage, w, h);
                writeFileIfChanged(outDir + "/" + m.name + ".atlas", std::vector<uint8_t>(text.begin(), text.end()));
            } else {
                text = rewriteFont(m, relPage, w, h);
                writeFileIfChanged(outDir + "/" + m.name + ".fnt", std::vector<uint8_t>(text.begin(), text.end()));
            }
            // For example "ui/panel.png" leads to "pages/main_0.png". Only the members' own
            // pictures are entered, not the ones that joined a sheet.
            lookup[m.picture] = pageFile;
        }
        std::filesystem::create_directories(outDir + "/pages");
        writeFileIfChanged(outDir + "/" + pageFile, encodePng(canvas));
    }
    // Pages a longer list left behind.
    for (size_t i = pages.size();; ++i) {
        const std::string stale = outDir + "/pages/" + group.name + "_" + std::to_string(i) + ".png";
        // remove returns false when there is no such file, which ends the loop. With two pages now
        // and four before, it deletes numbers 2 and 3 and stops at 4.
        if (!std::filesystem::remove(stale)) break;
    }
    return lookup;
}

void writeFilenameLookup(const std::map<std::string, std::string>& lookup, const std::string& outDir) {
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n";
    // std::map yields its keys sorted, so the same entries give the same text and
    // writeFileIfChanged can leave the file alone. An empty map still gives a complete document
    // with an empty dict.
    for (const auto& [from, to] : lookup) o << "\t<key>" << from << "</key>\n\t<string>" << to << "</string>\n";
    o << "</dict>\n</plist>\n";
    const std::string text = o.str();
    writeFileIfChanged(outDir + "/filename_lookup.plist", std::vector<uint8_t>(text.begin(), text.end()));
}

} // namespace ag
