/*
 * Writes a skeleton as JSON and its matching atlas as text, so loaders can be measured without art
 * files. Bones come first, then the slots together with the atlas regions, then the skin, then
 * three animations. Names tie the sections together: a bone, its slot and its skin entry share one
 * name, while attachment and region share `r<i>`. The output depends on the arguments alone, so
 * runs with equal arguments measure equal data.
 */
#include "SkeletonFixture.h"

#include <cstdio>
#include <sstream>

namespace benchfix {

SkeletonText makeSkeleton(int bones, int keys, float seconds) {
    std::ostringstream j, a;
    a << "\nboss.png\nsize: 1024,1024\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    j << "{\"skeleton\": {\"spine\": \"3.6.53\", \"width\": 400, \"height\": 400},\n\"bones\": [{\"name\": \"root\"}";
    for (int i = 1; i < bones; ++i) {
        // Bones 1 to 5 hang from the root; later ones branch in threes, so bone 6 hangs from
        // weapon_1 and bone 19 from b6. A parent's index is always lower than its child's, so it
        // is written first, as a reader resolving parents by name needs.
        int parent = i < 6 ? 0 : (i - 1) / 3;
        std::string name = i <= 5 ? "weapon_" + std::to_string(i) : "b" + std::to_string(i);
        std::string pname = parent == 0 ? "root" : (parent <= 5 ? "weapon_" + std::to_string(parent) : "b" + std::to_string(parent));
        j << ",\n {\"name\": \"" << name << "\", \"parent\": \"" << pname << "\", \"x\": " << (i % 7) * 9 - 27
          << ", \"y\": " << (i % 5) * 11 - 22 << ", \"rotation\": " << (i * 37) % 360 << ", \"length\": 30}";
    }
    j << "],\n\"slots\": [";
    for (int i = 1; i < bones; ++i) {
        std::string bone = i <= 5 ? "weapon_" + std::to_string(i) : "b" + std::to_string(i);
        j << (i > 1 ? ",\n " : "") << "{\"name\": \"" << bone << "\", \"bone\": \"" << bone << "\", \"attachment\": \"r" << i << "\"}";
        // Cells of 64 pixels, 16 to a row: region 17 lies at (64, 64). The 1024-pixel page has
        // room for indexes up to 255.
        int x = (i % 16) * 64, y = (i / 16) * 64;
        a << "r" << i << "\n  rotate: " << (i % 3 == 0 ? "true" : "false") << "\n  xy: " << x << ", " << y
          << "\n  size: 48, 56\n  orig: 64, 64\n  offset: 8, 4\n  index: -1\n";
    }
    j << "],\n\"skins\": {\"default\": {";
    for (int i = 1; i < bones; ++i) {
        std::string bone = i <= 5 ? "weapon_" + std::to_string(i) : "b" + std::to_string(i);
        j << (i > 1 ? ",\n " : "") << "\"" << bone << "\": {\"r" << i << "\": {\"width\": 64, \"height\": 64, \"x\": 10}}";
    }
    j << "}},\n\"events\": {\"shoot\": {}},\n\"animations\": {";
    const char* names[] = {"idle", "attack", "die"};
    for (int n = 0; n < 3; ++n) {
        j << (n ? ",\n" : "") << "\"" << names[n] << "\": {\"bones\": {";
        for (int i = 6; i < bones; ++i) {
            j << (i > 6 ? ",\n " : "") << "\"b" << i << "\": {\"rotate\": [";
            // Needs at least two keys, as times divide by `keys - 1`; 12 keys over 2 seconds put
            // the last one exactly at 2.
            for (int k = 0; k < keys; ++k)
                j << (k ? ", " : "") << "{\"time\": " << seconds * k / (keys - 1) << ", \"angle\": " << ((k * 13 + i) % 40) - 20
                  << (k % 2 ? ", \"curve\": [0.25, 0, 0.75, 1]" : "") << "}";
            j << "], \"translate\": [";
            for (int k = 0; k < keys; ++k)
                j << (k ? ", " : "") << "{\"time\": " << seconds * k / (keys - 1) << ", \"x\": " << (k % 3) * 2 << ", \"y\": " << (k % 4) << "}";
            j << "]";
            if (i % 4 == 0) {
                j << ", \"scale\": [{\"time\": 0, \"x\": 1, \"y\": 1}, {\"time\": " << seconds / 2
                  << ", \"x\": 1.1, \"y\": 0.9}, {\"time\": " << seconds << ", \"x\": 1, \"y\": 1}]";
            }
            j << "}";
        }
        j << "}, \"slots\": {\"b6\": {\"attachment\": [{\"time\": 0, \"name\": \"r6\"}, {\"time\": " << seconds / 2
          << ", \"name\": null}], \"color\": [{\"time\": 0, \"color\": \"ffffffff\"}, {\"time\": " << seconds
          << ", \"color\": \"ff8080ff\"}]}}, \"events\": [{\"time\": " << seconds / 3 << ", \"name\": \"shoot\"}]}";
    }
    j << "}}\n";
    return {j.str(), a.str()};
}

} // namespace benchfix
