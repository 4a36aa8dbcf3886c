// particlegen: writes particle emitter plists and the pictures they use.
//   particlegen emitter RECIPE.particle OUT.plist
//   particlegen texture KIND SIZE OUT.png
#include "Emitter.h"
#include "TexturePainter.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

// Picks the mode from the first argument and the argument count, then makes one output file. The
// emitter mode reads the recipe over the defaults and writes the plist, while the texture mode
// hands its arguments to paintTexture. The exit code is 0 on success, 1 on a failure and 2 for
// wrong usage.
int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    std::string error;
    if (mode == "emitter" && argc == 4) {
        const std::string src = argv[2], dst = argv[3];
        std::ifstream in(src, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "particlegen: cannot read %s\n", src.c_str());
            return 1;
        }
        std::ostringstream ss;
        ss << in.rdbuf();
        pgen::Emitter e = pgen::defaultEmitter();
        if (!pgen::parseEmitter(ss.str(), e, error)) {
            std::fprintf(stderr, "%s: %s\n", src.c_str(), error.c_str());
            return 1;
        }
        // The file name without folder and last extension: "fx/fire.particle" gives "fire". With
        // no slash, npos + 1 is 0 and the whole path is kept.
        std::string name = src.substr(src.find_last_of('/') + 1);
        e.name = name.substr(0, name.find_last_of('.'));
        {
            // The block closes the stream, flushing it, before the rename.
            std::ofstream out(dst + ".tmp", std::ios::binary | std::ios::trunc);
            out << pgen::writePlist(e);
            if (!out) {
                std::fprintf(stderr, "particlegen: cannot write %s\n", dst.c_str());
                return 1;
            }
        }
        if (std::rename((dst + ".tmp").c_str(), dst.c_str()) != 0) {
            std::fprintf(stderr, "particlegen: cannot write %s\n", dst.c_str());
            return 1;
        }
        return 0;
    }
    if (mode == "texture" && argc == 5) {
        // atoi gives 0 for text that is no number, which paintTexture refuses as out of range.
        if (!pgen::paintTexture(argv[2], std::atoi(argv[3]), argv[4], error)) {
            std::fprintf(stderr, "particlegen: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr, "usage: particlegen emitter RECIPE.particle OUT.plist | texture KIND SIZE OUT.png\n");
    return 2;
}
