/*
 * Finds files by name and reads and writes them whole. A name is first normalised and passed
 * through the lookup table, then tried in each search folder in order, and the first regular file
 * wins. Reads are limited in size and accept regular files only. Saves go to a temporary file that
 * then replaces the target, so a failed save leaves the previous file in place.
 * removeStaleTemporary() clears what an interrupted save left behind.
 */
#include "engine/FileUtils.h"

#include "engine/Log.h"
#include "engine/Plist.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <filesystem>
#include <unistd.h>

namespace eng {

FileUtils* FileUtils::getInstance() {
    static FileUtils inst;
    return &inst;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_.clear();
    // The lookup table is rebuilt from the new folders, so entries added directly through
    // addFilenameLookup() are lost as well.
    lookup_.clear();
    for (const auto& p : paths) addSearchPath(p);
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::string p = path;
    // Paths are joined by plain concatenation later, so the slash must be there. An empty path
    // stays empty and stands for the working directory.
    if (!p.empty() && p.back() != '/') p += '/';
    if (front) searchPaths_.insert(searchPaths_.begin(), p);
    else searchPaths_.push_back(p);
    std::error_code ec;
    if (std::filesystem::is_regular_file(p + "filename_lookup.plist", ec))
        addFilenameLookup(getValueMapFromFile(p + "filename_lookup.plist"));
}

void FileUtils::addFilenameLookup(const ValueMap& oldToNew) {
    // A later table overwrites an earlier one for the same name, even if its folder is searched
    // last. Empty replacements are skipped, which keeps resolved names from becoming empty.
    for (const auto& [from, to] : oldToNew)
        if (to.getType() == Value::Type::String && !to.asString().empty()) lookup_[from] = to.asString();
}

std::string FileUtils::resolveFilename(const std::string& name) const {
    std::string plain = name;
    // Only names with a "." or ".." step need the (slower) lexical walk.
    if (name.find("./") != std::string::npos) plain = std::filesystem::path(name).lexically_normal().generic_string();
    // The lookup sees the normalised name, so "ui/../hero.png" is looked up as "hero.png". The
    // result is not looked up a second time.
    if (!lookup_.empty())
        if (auto it = lookup_.find(plain); it != lookup_.end()) return it->second;
    return plain;
}

static bool regularFileExists(const std::string& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

std::string FileUtils::fullPathForFilename(const std::string& wanted) const {
    if (wanted.empty()) return "";
    const std::string name = resolveFilename(wanted);
    if (name[0] == '/') return regularFileExists(name) ? name : "";
    for (const auto& sp : searchPaths_) {
        std::string full = sp + name;
        if (regularFileExists(full)) return full;
    }
    // The working directory is tried only when there are no search paths at all.
    if (searchPaths_.empty() && regularFileExists(name)) return name;
    return "";
}

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

bool FileUtils::readWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes) const {
    // Cleared up front, so the early returns below leave out empty, as the later failures do.
    out.clear();
    // Non-blocking, so that a pipe in the file's place cannot stall the open; the type is
    // checked on the opened descriptor, so the file cannot be swapped in between.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        logWarn(path + " is not a regular file; not read");
        ::close(fd);
        return false;
    }
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxBytes) {
        logWarn(path + " holds " + std::to_string(static_cast<long long>(st.st_size)) + " bytes, more than the " +
                std::to_string(maxBytes) + " accepted; not read");
        ::close(fd);
        return false;
    }
    out.resize(static_cast<size_t>(st.st_size));
    // Read to the end rather than trusting the size: the file may change under us. One byte
    // more than the limit tells a file that grew past it.
    size_t got = 0;
    bool ok = true;
    for (;;) {
        // A full buffer does not prove the end of the file. With a large enough limit, a
        // 10000-byte file fills its buffer, which grows to 20000; the next read returns 0 and the
        // size goes back to 10000.
        if (got == out.size()) {
            // The buffer stops growing at maxBytes + 1, so a full one at that size means the file
            // passed the limit.
            if (out.size() > maxBytes) break;
            out.resize(std::min(maxBytes + 1, std::max<size_t>(out.size() * 2, 4096)));
        }
        ssize_t r = ::read(fd, out.data() + got, out.size() - got);
        if (r < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        if (r == 0) break;
        got += static_cast<size_t>(r);
    }
    ::close(fd);
    if (ok && got > maxBytes) {
        logWarn(path + " grew past the " + std::to_string(maxBytes) + " bytes accepted; not read");
        ok = false;
    }
    if (!ok) {
        out.clear();
        return false;
    }
    out.resize(got);
    return true;
}

// A missing file, a rejected one and an empty one all give an empty result; callers that must tell
// them apart need readWholeFile().
std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    std::vector<uint8_t> out;
    std::string full = fullPathForFilename(name);
    if (!full.empty()) readWholeFile(full, out);
    return out;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::vector<uint8_t> d = getDataFromFile(name);
    return std::string(d.begin(), d.end());
}

ValueMap FileUtils::getValueMapFromFile(const std::string& name) const {
    std::string full = fullPathForFilename(name);
    if (full.empty()) {
        // Keyed by name, so a file that is asked for repeatedly is reported once.
        logOnce("missing:" + name, "missing file: " + name);
        return {};
    }
    PlistResult r = parsePlist(getStringFromFile(full), name);
    if (!r.ok) {
        logError(r.error);
        return {};
    }
    if (r.root.getType() != Value::Type::Map) {
        logError(name + ": the root of the property list is not a dictionary");
        return {};
    }
    return r.root.asValueMap();
}

std::string FileUtils::getWritablePath() const {
    if (writablePath_.empty()) {
        std::string base;
        // A variable that is set but empty counts as unset.
        if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) base = x;
        else if (const char* h = std::getenv("HOME"); h && *h) base = std::string(h) + "/.local/share";
        else base = ".";
        writablePath_ = base + "/skarnwell/";
    }
    std::error_code ec;
    // Runs on each call, so a folder deleted meanwhile is made again. Errors are not reported
    // here; a later write will fail instead.
    std::filesystem::create_directories(writablePath_, ec);
    return writablePath_;
}

void FileUtils::setWritablePath(const std::string& dir) {
    writablePath_ = dir;
    // An empty path is left empty, which makes getWritablePath() go back to its default.
    if (!writablePath_.empty() && writablePath_.back() != '/') writablePath_ += '/';
}

bool FileUtils::writeFileAtomically(const std::string& path, const void* data, size_t size) const {
    std::string tmp = temporaryPathFor(path);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        logError("cannot write " + tmp + ": " + std::strerror(errno));
        return false;
    }
    const char* p = static_cast<const char*>(data);
    size_t left = size;
    bool ok = true;
    while (left > 0) {
        // One write may take fewer bytes than asked, so the loop goes on from where it stopped.
        ssize_t w = ::write(fd, p, left);
        if (w < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        p += w;
        left -= static_cast<size_t>(w);
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the final name
    // on an incomplete file.
    if (ok && ::fsync(fd) != 0) ok = false;
    // The descriptor is closed even after an error, and a failed close counts as a failed save
    // because write errors can surface there.
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        logError("could not save " + path + ": " + std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable: sync the folder that holds the file.
    std::string dir = directoryOf(path);
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place by now, so failing to open or sync the folder does not fail
    // the save.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    if (afterSave_) afterSave_(path);
    return true;
}

std::string FileUtils::temporaryPathFor(const std::string& path) { return path + ".tmp"; }

// Call this only while no save to the same path is running, since it would delete the file being
// written.
bool FileUtils::removeStaleTemporary(const std::string& path) const {
    const std::string tmp = temporaryPathFor(path);
    struct stat st {};
    // Only a file of ours: a folder or anything else in that place is left for the save to report.
    if (::lstat(tmp.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (::unlink(tmp.c_str()) != 0) {
        logWarn("cannot remove the unfinished save " + tmp + ": " + std::strerror(errno));
        return false;
    }
    logInfo("removed " + tmp + ", left by a save that did not finish");
    return true;
}

std::string FileUtils::directoryOf(const std::string& path) {
    size_t s = path.find_last_of('/');
    // The slash is kept: "a/b.txt" gives "a/" and "/b.txt" gives "/", while "b.txt" gives an empty
    // string, which the save treats as the current folder.
    return s == std::string::npos ? "" : path.substr(0, s + 1);
}

} // namespace eng
