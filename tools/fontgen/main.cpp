// fontgen: bakes one bitmap font recipe into a BMFont text file and its page PNG.
//   fontgen RECIPE.font FACE_DIR OUT_DIR
// The outputs are OUT_DIR/<recipe name>.fnt and OUT_DIR/<recipe name>.png.
#include "FontBaker.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: fontgen RECIPE.font FACE_DIR OUT_DIR\n");
        return 2;
    }
    const std::string recipePath = argv[1];
    std::ifstream in(recipePath, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "fontgen: cannot read %s\n", recipePath.c_str());
        return 1;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    fgen::FontRecipe recipe;
    std::string error;
    if (!fgen::parseFontRecipe(ss.str(), recipe, error)) {
        std::fprintf(stderr, "%s: %s\n", recipePath.c_str(), error.c_str());
        return 1;
    }
    std::string name = recipePath.substr(recipePath.find_last_of('/') + 1);
    name = name.substr(0, name.find_last_of('.'));
    if (!fgen::bakeFont(recipe, std::string(argv[2]) + "/" + recipe.face, argv[3], name, error)) {
        std::fprintf(stderr, "fontgen: %s: %s\n", recipePath.c_str(), error.c_str());
        return 1;
    }
    return 0;
}
