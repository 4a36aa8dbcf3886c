#pragma once
// Every file the game reads or writes goes through here (the browser build swaps the
// storage underneath). Asset names are relative to the search paths.
#include "engine/Value.h"
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace eng {

class FileUtils {
public:
    static FileUtils* getInstance();

    /// Folders searched in order for a relative asset name.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    /// Full path of an existing asset, or "" when it is nowhere. Absolute paths pass through.
    std::string fullPathForFilename(const std::string& name) const;
    /// The name an asset is known by: made plain ("spine/../pages/a.png" is "pages/a.png"),
    /// and replaced where a lookup maps it to another. An asset folder's "filename_lookup.plist"
    /// (a dictionary of old name to new) is read when the folder becomes a search path: the
    /// generator packs pictures onto shared pages and leaves their old names there.
    std::string resolveFilename(const std::string& name) const;
    void addFilenameLookup(const ValueMap& oldToNew);
    bool isFileExist(const std::string& name) const;

    /// Largest file the reads below accept unless told otherwise: far beyond any asset, so
    /// only a damaged or foreign file (or a device posing as one) is refused.
    static constexpr size_t kMaxFileBytes = 64u << 20;

    /// Whole file as text/bytes; empty when missing or refused (check isFileExist to tell apart).
    std::string getStringFromFile(const std::string& name) const;
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;
    /// Reads a property-list dictionary; empty map (and one log line) on any problem.
    ValueMap getValueMapFromFile(const std::string& name) const;

    /// Folder where save files live, ending in '/'. Created on first use.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& dir);

    /// Replaces `path` atomically: writes a temporary file beside it, flushes, renames.
    /// On failure the old file is untouched and false is returned.
    bool writeFileAtomically(const std::string& path, const void* data, size_t size) const;
    /// Runs after every file writeFileAtomically replaced (the browser copies its storage out to
    /// the page's persistent store then). Empty: nothing runs.
    void setAfterSaveHook(std::function<void(const std::string& path)> hook) { afterSave_ = std::move(hook); }
    /// The temporary file writeFileAtomically uses for `path`.
    static std::string temporaryPathFor(const std::string& path);
    /// Removes the temporary file a save of `path` killed mid-write left behind (the old file
    /// is whole, so nothing is lost). True when one was removed. Call before the first save.
    bool removeStaleTemporary(const std::string& path) const;

    /// Reads an absolute path whole. False, with `out` empty, when it cannot be opened, is
    /// not a regular file (a folder, a pipe, a device) or holds more than `maxBytes`; the
    /// last two are logged.
    bool readWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes = kMaxFileBytes) const;

    /// Directory part of a path ("a/b/c.png" -> "a/b/"), "" when none.
    static std::string directoryOf(const std::string& path);

private:
    std::vector<std::string> searchPaths_;
    std::map<std::string, std::string> lookup_;
    mutable std::string writablePath_;
    std::function<void(const std::string&)> afterSave_;
};

} // namespace eng
