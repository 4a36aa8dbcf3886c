#pragma once
// The fixed-size save files the profile, technologies and achievements keep: little-endian
// 32-bit ints, read back from files of any size and written atomically (internal to sk_gamedata).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace gamedata_detail {

/// A save file as read: `found` false when there is none or it was refused (not a regular
/// file, or far larger than any save); `wrongSize` when it does not hold the expected number
/// of bytes.
struct SaveFile {
    bool found = false;
    bool wrongSize = false;
    std::vector<uint8_t> bytes;
};

/// A save file larger than this many times its expected size is not a save of ours and is
/// not read at all (a torn or padded one is far smaller).
constexpr size_t kSaveSizeSlack = 16;

/// Reads the save file at `path`, expected to hold `size` bytes, after removing the temporary
/// file an interrupted save left beside it. A file of another size is kept as it stands, so the
/// caller takes what it holds, and logged as a warning ending in "; " + `consequence`.
SaveFile readSaveFile(const std::string& path, size_t size, const std::string& consequence);

/// The little-endian int at `p`, and the store of one there.
int loadInt(const uint8_t* p);
void storeInt(uint8_t* p, int v);

/// The whole ints among the first `size` bytes of `bytes` (fewer when the file is short).
std::vector<int> loadInts(const std::vector<uint8_t>& bytes, size_t size);
/// Stores `values` one after the other from `out`.
void storeInts(uint8_t* out, std::span<const int> values);

} // namespace gamedata_detail

namespace gamedata_detail {

/// One save file's new bytes, for saveTogether.
struct SaveWrite {
    std::string path;
    std::vector<uint8_t> bytes;
};

/// The file beside the saves that holds a set of saves while saveTogether writes them.
constexpr const char* kPendingSavesName = "pendingSaves.dat";

/// Replaces the save files of `writes` (all in one folder) as one change: a crash or a lost
/// power between two of them is finished at the next start (readSaveFile does it), so no
/// reward is paid twice and no price is kept without its purchase. The new bytes and a hash
/// of each file as it was go first into kPendingSavesName, written atomically; the files are
/// then replaced one by one and it is removed. True when every file was written.
bool saveTogether(const std::vector<SaveWrite>& writes);

/// Finishes an interrupted saveTogether in `dir` (ending in '/'): when every file it names
/// still holds either its old or its new bytes, the new ones are written; a set that files
/// saved since have overtaken, or a damaged one, is dropped. Then the pending file goes.
void finishPendingSaves(const std::string& dir);

} // namespace gamedata_detail
