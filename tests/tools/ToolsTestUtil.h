#pragma once
// Small helpers shared by the generated-asset tests.
#include <cstdint>
#include <string>
#include <vector>

namespace tt {

std::string assetPath(const std::string& relative);   ///< inside the build's asset folder
std::string sourcePath(const std::string& relative);  ///< inside the repository's assets/
bool readFile(const std::string& path, std::string& out);
bool fileExists(const std::string& path);
/// A fresh empty folder under the system's temporary folder.
std::string makeTempDir(const std::string& tag);
/// Runs a command line; true when it exits with 0.
bool run(const std::string& commandLine);

} // namespace tt
