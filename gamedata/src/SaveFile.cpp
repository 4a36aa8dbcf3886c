/*
 * Reads and writes save files, and replaces several of them as one change. saveTogether first
 * writes a pending file with the new bytes and a hash of each old file, then replaces the saves
 * and removes the pending file. readSaveFile calls finishPendingSaves before it reads, so a set
 * that was cut short is completed or dropped first. The pending file's layout is shared by
 * saveTogether and parsePending, which must change together.
 */
#include "SaveFile.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace gamedata_detail {

SaveFile readSaveFile(const std::string& path, size_t size, const std::string& consequence) {
    SaveFile f;
    eng::FileUtils* fu = eng::FileUtils::getInstance();
    // A set of saves cut short is finished before any of its files is taken.
    finishPendingSaves(eng::FileUtils::directoryOf(path));
    fu->removeStaleTemporary(path);
    // Refused files (a folder, a pipe, a huge file) count as none: the caller starts afresh.
    f.found = fu->readWholeFile(path, f.bytes, size * kSaveSizeSlack);
    // A wrong size does not clear found or the bytes: the caller decides what to take, for example
    // through loadInts.
    if (f.found && f.bytes.size() != size) {
        eng::logWarn(path + " holds " + std::to_string(f.bytes.size()) + " bytes instead of " + std::to_string(size) +
                     "; " + consequence);
        f.wrongSize = true;
    }
    return f;
}

// Needs four readable bytes at p. Shifts make the result independent of the machine's byte order:
// 01 02 00 00 gives 513. The memcpy carries the bit pattern over, negative values included.
int loadInt(const uint8_t* p) {
    uint32_t u = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
                 static_cast<uint32_t>(p[3]) << 24;
    int v;
    std::memcpy(&v, &u, 4);
    return v;
}

void storeInt(uint8_t* p, int v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    for (size_t b = 0; b < 4; ++b) p[b] = static_cast<uint8_t>(u >> (8 * b));
}

// A trailing part of an int is dropped: 10 bytes give 2 values.
std::vector<int> loadInts(const std::vector<uint8_t>& bytes, size_t size) {
    std::vector<int> values(std::min(bytes.size(), size) / 4);
    for (size_t i = 0; i < values.size(); ++i) values[i] = loadInt(bytes.data() + 4 * i);
    return values;
}

// The caller provides room for 4 bytes per value at out.
void storeInts(uint8_t* out, std::span<const int> values) {
    for (size_t i = 0; i < values.size(); ++i) storeInt(out + 4 * i, values[i]);
}

// ---- saves that belong together ----

namespace {

constexpr uint8_t kPendingMagic[4] = {'S', 'K', 'P', '1'};
// Only our own save files may be named, so a damaged pending file can never write elsewhere.
constexpr const char* kSaveNames[] = {"userData.dat", "tecData.dat", "achData.dat"};
// Largest new content parsePending accepts for one save. A save that outgrows it would have its
// pending set dropped as damaged.
constexpr size_t kMaxSaveBytes = 4096;

// The results are stored in pending files, so changing either constant makes a set already on disk
// fail its check. The multiplication wraps modulo 2^64, which is well defined for unsigned types.
uint64_t fnv1a(const uint8_t* p, size_t n, uint64_t h = 1469598103934665603ull) {
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}
uint64_t fnv1a(const std::vector<uint8_t>& v) { return fnv1a(v.data(), v.size()); }

void putU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int b = 0; b < 4; ++b) out.push_back(static_cast<uint8_t>(v >> (8 * b)));
}
void putU64(std::vector<uint8_t>& out, uint64_t v) {
    for (int b = 0; b < 8; ++b) out.push_back(static_cast<uint8_t>(v >> (8 * b)));
}

// Reads the fields of a pending file in order; any read past its end marks it bad.
struct Reader {
    const std::vector<uint8_t>& in;
    size_t at = 0;
    bool bad = false;
    // Once bad is set it stays set, so a caller may read several fields and test once at the end.
    // The subtraction cannot wrap, because at moves forward only after a successful check.
    bool take(size_t n) {
        if (bad || in.size() - at < n) return !(bad = true);
        return true;
    }
    uint32_t u32() {
        if (!take(4)) return 0;
        uint32_t v = 0;
        for (int b = 0; b < 4; ++b) v |= static_cast<uint32_t>(in[at++]) << (8 * b);
        return v;
    }
    uint64_t u64() {
        if (!take(8)) return 0;
        uint64_t v = 0;
        for (int b = 0; b < 8; ++b) v |= static_cast<uint64_t>(in[at++]) << (8 * b);
        return v;
    }
    std::vector<uint8_t> bytes(size_t n) {
        if (!take(n)) return {};
        std::vector<uint8_t> v(in.begin() + static_cast<std::ptrdiff_t>(at), in.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
        return v;
    }
};

// One file of a pending set: its name without folder, the hash of its content before the save, and
// its new content.
struct PendingSave {
    std::string name;
    uint64_t oldHash = 0;
    std::vector<uint8_t> bytes;
};

std::string fileNameOf(const std::string& path) {
    const size_t s = path.find_last_of('/');
    return s == std::string::npos ? path : path.substr(s + 1);
}

// A new kind of save must be added to kSaveNames before it goes through saveTogether, or its
// pending set is refused on reading. The array's size also limits how many files a set may hold.
bool isSaveName(const std::string& name) {
    return std::find(std::begin(kSaveNames), std::end(kSaveNames), name) != std::end(kSaveNames);
}

// The file as it stands, empty when there is none.
std::vector<uint8_t> currentBytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    // Reads the file directly, not through readSaveFile, which would call finishPendingSaves again
    // and recurse.
    if (!eng::FileUtils::getInstance()->readWholeFile(path, bytes, kMaxSaveBytes * kSaveSizeSlack)) bytes.clear();
    return bytes;
}

// The layout is the magic, a file count, then per file the name length, name, old hash, size and
// bytes, and last a hash of everything before it. The smallest size allowed is 16 bytes: 4 of
// magic, 4 of count and 8 of hash, so the subtraction for body cannot wrap.
bool parsePending(const std::vector<uint8_t>& in, std::vector<PendingSave>& out) {
    if (in.size() < sizeof kPendingMagic + 12 || !std::equal(std::begin(kPendingMagic), std::end(kPendingMagic), in.begin()))
        return false;
    const size_t body = in.size() - 8;
    Reader tail{in, body};
    // The hash is checked before any field is used, so a torn file is turned away here.
    if (tail.u64() != fnv1a(in.data(), body)) return false;
    Reader r{in, sizeof kPendingMagic};
    const uint32_t count = r.u32();
    if (count == 0 || count > std::size(kSaveNames)) return false;
    for (uint32_t i = 0; i < count && !r.bad; ++i) {
        PendingSave p;
        const uint32_t nameLength = r.u32();
        if (nameLength > 64) return false;
        const std::vector<uint8_t> name = r.bytes(nameLength);
        p.name.assign(name.begin(), name.end());
        p.oldHash = r.u64();
        const uint32_t size = r.u32();
        if (size > kMaxSaveBytes || !isSaveName(p.name)) return false;
        p.bytes = r.bytes(size);
        out.push_back(std::move(p));
    }
    // The reader's limit is the end of the file, not of the body, so a field could run into the
    // final hash; comparing with body catches that, as well as leftover bytes.
    return !r.bad && r.at == body;
}

void removePending(const std::string& path) {
    if (std::remove(path.c_str()) != 0) eng::logWarn("cannot remove " + path + ": " + std::strerror(errno));
}

} // namespace

// The folder is taken from the first path alone, and the pending file records bare names, so paths
// in different folders would be finished in the wrong place.
bool saveTogether(const std::vector<SaveWrite>& writes) {
    eng::FileUtils* fu = eng::FileUtils::getInstance();
    if (writes.empty()) return true;
    const std::string dir = eng::FileUtils::directoryOf(writes.front().path);
    const std::string pendingPath = dir + kPendingSavesName;
    std::vector<uint8_t> pending(std::begin(kPendingMagic), std::end(kPendingMagic));
    putU32(pending, static_cast<uint32_t>(writes.size()));
    for (const SaveWrite& w : writes) {
        const std::string name = fileNameOf(w.path);
        putU32(pending, static_cast<uint32_t>(name.size()));
        pending.insert(pending.end(), name.begin(), name.end());
        // The old hash has to be taken before any file is replaced. A file that does not exist yet
        // hashes as empty content, just as in finishPendingSaves.
        putU64(pending, fnv1a(currentBytes(w.path)));
        putU32(pending, static_cast<uint32_t>(w.bytes.size()));
        pending.insert(pending.end(), w.bytes.begin(), w.bytes.end());
    }
    // The hash is computed before putU64 appends it, so it covers all bytes but its own.
    putU64(pending, fnv1a(pending));
    // Without the pending file (a full disk, say) the files are still written, one by one.
    const bool guarded = fu->writeFileAtomically(pendingPath, pending.data(), pending.size());
    bool ok = true;
    // The write stands left of "&& ok", so one failure does not keep the remaining files from
    // being tried.
    for (const SaveWrite& w : writes) ok = fu->writeFileAtomically(w.path, w.bytes.data(), w.bytes.size()) && ok;
    // A file that could not be written keeps the set, for the next start to finish.
    if (guarded && ok) removePending(pendingPath);
    return ok;
}

// Compares each file with the set before it writes any: new content is skipped, old content is
// queued, anything else drops the whole set. With two files of which the first was already
// replaced, just the second is written. Being stopped here is harmless to the logic, as the next
// run sees finished files as new.
void finishPendingSaves(const std::string& dir) {
    eng::FileUtils* fu = eng::FileUtils::getInstance();
    const std::string pendingPath = dir + kPendingSavesName;
    fu->removeStaleTemporary(pendingPath);
    std::vector<uint8_t> in;
    if (!fu->readWholeFile(pendingPath, in, kMaxSaveBytes * std::size(kSaveNames) + 1024)) return;
    std::vector<PendingSave> set;
    if (!parsePending(in, set)) {
        eng::logWarn(pendingPath + " is damaged; dropped");
        removePending(pendingPath);
        return;
    }
    std::vector<const PendingSave*> toWrite;
    for (const PendingSave& p : set) {
        const uint64_t now = fnv1a(currentBytes(dir + p.name));
        if (now == fnv1a(p.bytes)) continue;
        if (now != p.oldHash) {
            eng::logInfo(pendingPath + ": " + p.name + " was saved again since; the set is dropped");
            removePending(pendingPath);
            return;
        }
        // The pointers refer into set, which must not grow or shrink until the writes below are
        // done.
        toWrite.push_back(&p);
    }
    bool ok = true;
    for (const PendingSave* p : toWrite) {
        ok = fu->writeFileAtomically(dir + p->name, p->bytes.data(), p->bytes.size()) && ok;
        if (ok) eng::logInfo("finished the save of " + dir + p->name + " that was cut short");
    }
    // After a failed write the pending file stays, so a later call can try again.
    if (ok) removePending(pendingPath);
}

} // namespace gamedata_detail
