// assetgen: draws the game's pictures and atlases from the recipes compiled into it.
//   assetgen --out DIR [--recipe STEM]... [--group NAME]... [--contact DIR] [--stamp FILE]
//            [--pages FILE --staging DIR]
//   assetgen --write-pages FILE --staging DIR --out DIR [--stamp FILE]
//   assetgen --list
// With --pages, the files of the members of shared pages go to the staging folder; --write-pages
// packs the staged members onto their shared pages in the asset folder (see core/Pages.h).
// With neither --recipe nor --group every group runs.
#include "core/Pages.h"
#include "core/Recipe.h"
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {
void usage() {
    std::fprintf(stderr,
                 "usage: assetgen --out DIR [--recipe STEM]... [--group NAME]... [--contact DIR] [--stamp FILE]\n"
                 "                [--pages FILE --staging DIR]\n"
                 "       assetgen --write-pages FILE --staging DIR --out DIR [--stamp FILE]\n"
                 "       assetgen --list\n");
}
} // namespace

int main(int argc, char** argv) {
    std::string out, contact, stamp, pages, staging, writePages;
    std::vector<std::string> recipes, groups;
    bool list = false, verbose = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the value after an option by advancing the loop's own i, so the value is not
        // parsed again as an option. Whatever comes next is accepted, even with dashes: "--out
        // --list" sets out to "--list". An option at the end of the line prints the usage and
        // exits with 2.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) { usage(); std::exit(2); }
            return argv[++i];
        };
        if (a == "--out") out = next();
        else if (a == "--recipe") recipes.push_back(next());
        else if (a == "--group") groups.push_back(next());
        else if (a == "--contact") contact = next();
        else if (a == "--stamp") stamp = next();
        else if (a == "--pages") pages = next();
        else if (a == "--staging") staging = next();
        else if (a == "--write-pages") writePages = next();
        else if (a == "--list") list = true;
        else if (a == "-v" || a == "--verbose") verbose = true;
        else if (a == "--help" || a == "-h") { usage(); return 0; }
        else { std::fprintf(stderr, "assetgen: unknown argument %s\n", a.c_str()); usage(); return 2; }
    }
    auto& reg = ag::Registry::instance();
    // Handled ahead of the check for --out, because listing the groups writes no files.
    if (list) {
        for (const auto* g : reg.all()) std::printf("%s\t%s\n", g->name.c_str(), g->source.c_str());
        return 0;
    }
    if (out.empty()) { usage(); return 2; }
    // Does nothing without --stamp. Both modes call it as their last step, so a run that stops
    // early leaves the stamp file as it was.
    auto writeStamp = [&] {
        if (!stamp.empty()) {
            std::ofstream s(stamp, std::ios::trunc);
            s << "ok\n";
        }
    };
    // Packing is a mode of its own: it returns before the group selection, so --recipe and --group
    // have no effect here.
    if (!writePages.empty()) {
        if (staging.empty()) { usage(); return 2; }
        try {
            std::map<std::string, std::string> lookup;
            // The moves of every group collect in one map, so the lookup is written once, after
            // the last page. If two groups report the same key, insert keeps the first.
            for (const ag::PageGroup& g : ag::readPageGroups(writePages)) {
                auto moved = ag::writePageGroup(g, staging, out);
                lookup.insert(moved.begin(), moved.end());
            }
            ag::writeFilenameLookup(lookup, out);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "assetgen: %s\n", e.what());
            return 1;
        }
        writeStamp();
        return 0;
    }
    std::vector<ag::PageGroup> pageGroups;
    if (!pages.empty()) {
        if (staging.empty()) { usage(); return 2; }
        try {
            pageGroups = ag::readPageGroups(pages);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "assetgen: %s\n", e.what());
            return 1;
        }
    }

    std::vector<const ag::RecipeGroup*> todo;
    std::set<std::string> seen;
    // Keeps groups in the order they were first asked for and drops repeats by name, so a group
    // chosen by both --recipe and --group runs once.
    auto take = [&](const ag::RecipeGroup* g) { if (seen.insert(g->name).second) todo.push_back(g); };
    // Names are resolved before any folder is created or group run, so a mistyped one ends with 2
    // and no pictures drawn.
    for (const auto& r : recipes) {
        auto gs = reg.fromSource(r);
        if (gs.empty()) { std::fprintf(stderr, "assetgen: no recipe file '%s'\n", r.c_str()); return 2; }
        for (auto* g : gs) take(g);
    }
    for (const auto& n : groups) {
        const auto* g = reg.find(n);
        if (!g) { std::fprintf(stderr, "assetgen: no group '%s'\n", n.c_str()); return 2; }
        take(g);
    }
    if (recipes.empty() && groups.empty())
        for (auto* g : reg.all()) take(g);

    try {
        std::filesystem::create_directories(out);
        if (!contact.empty()) std::filesystem::create_directories(contact);
        for (const auto* g : todo) {
            const auto t0 = std::chrono::steady_clock::now();
            // A context per group keeps the file count printed below to that group's own files.
            ag::Context ctx(out, contact);
            // Must come before run, which writes the files. Without --pages the list is empty and
            // nothing is staged.
            if (!pageGroups.empty()) ctx.stageMembers(staging, pageGroups);
            g->run(ctx);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            if (verbose) std::printf("assetgen: %-28s %3zu files %7.0f ms\n", g->name.c_str(), ctx.written().size(), ms);
        }
    } catch (const std::exception& e) {
        // The first exception ends the run; later groups are not drawn, but files already written
        // stay. Status 1 means the work failed, 2 a bad command line.
        std::fprintf(stderr, "assetgen: %s\n", e.what());
        return 1;
    }
    writeStamp();
    return 0;
}
