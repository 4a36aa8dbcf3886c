/*
 * Joins relative names to two folders fixed at compile time, and wraps file reading, temporary
 * folders and shell commands for the tests.
 */
#include "ToolsTestUtil.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tt {

std::string assetPath(const std::string& relative) { return std::string(SKARNWELL_ASSET_DIR) + "/" + relative; }
std::string sourcePath(const std::string& relative) { return std::string(SKARNWELL_ASSET_SRC) + "/" + relative; }

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

bool fileExists(const std::string& path) { return std::filesystem::is_regular_file(path); }

std::string makeTempDir(const std::string& tag) {
    std::string templ = (std::filesystem::temp_directory_path() / ("skarnwell_" + tag + "_XXXXXX")).string();
    // mkdtemp fills in the six X's in place, so it needs the string's own writable buffer; when it
    // fails, the caller gets an empty string.
    char* made = mkdtemp(templ.data());
    return made ? std::string(made) : std::string();
}

bool run(const std::string& commandLine) { return std::system(commandLine.c_str()) == 0; }

} // namespace tt
