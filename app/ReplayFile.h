#pragma once
// A recorded run: where it started (the seed, the saves as they stood, the date and, for a
// battle recorded from its first frame, the generator and game state record at that frame)
// and every input event by frame. Written by ReplayWriter, read back by decodeReplay, which
// refuses anything it cannot play exactly: another program version, a truncated or damaged
// file, values out of range. The byte layout is in docs/formats/replay.md.
#include "engine/Event.h"
#include "gamedata/GameCalendar.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Replay {
    static constexpr char kMagic[8] = {'S', 'K', 'R', 'E', 'P', 'L', 'A', 'Y'};
    static constexpr uint32_t kFormat = 1;
    /// A file larger than this is not read (a long session holds a few megabytes).
    static constexpr size_t kMaxFileBytes = 256u << 20;
    static constexpr size_t kMaxEvents = 50'000'000;
    /// The three save files, in this order.
    static constexpr std::array<const char*, 3> kSaveNames = {"userData.dat", "tecData.dat", "achData.dat"};
    static constexpr std::array<size_t, 3> kSaveSizes = {424, 48, 40};

    enum class Start : uint8_t {
        Title = 0,  ///< the program started at the title screen
        Battle = 1, ///< the program started a battle directly (--level, --challenge)
        BattleSnapshot = 2, ///< a battle recorded from the frame it was built, in a longer run
    };

    struct Event {
        uint64_t frame = 0; ///< steps run before it (from the battle's build for a snapshot)
        eng::InputEvent input;
        bool operator==(const Event&) const = default;
    };

    std::string programVersion;
    Start start = Start::Title;
    int level = 0; ///< battles: 1..25 (0 for a challenge started directly)
    int mode = 1;  ///< battles: 1 story, 2 challenge
    uint32_t seed = 0;
    CalendarDate date;
    /// The save files as they were; none where there was no file (a new profile).
    std::array<std::optional<std::vector<uint8_t>>, 3> saves;
    /// Snapshots: the shared generator's state and the game state record at the build.
    std::string randomState;
    std::vector<uint8_t> gameInfo;
    std::vector<Event> events;
    uint64_t endFrame = 0;
    /// The run's state digest at its end, when it ended normally.
    std::optional<uint64_t> endDigest;
};

/// Reads a replay; false with a sentence for the player when it cannot be played.
bool decodeReplay(const std::vector<uint8_t>& bytes, const std::string& expectedVersion, Replay& out,
                  std::string& error);

/// Builds a replay file as the run goes: the header at once, each event as it comes, and a
/// checksum kept as it grows, so that what stands written so far can be finished at any moment,
/// even from a fatal-signal handler (finishInto).
class ReplayWriter {
public:
    /// Starts a file: everything of `header` but its events, end frame and digest.
    void begin(const Replay& header);
    bool isStarted() const { return started_; }
    void add(uint64_t frame, const eng::InputEvent& e);
    size_t eventCount() const { return events_; }
    /// The whole file, ended at `endFrame`.
    std::vector<uint8_t> finish(uint64_t endFrame, std::optional<uint64_t> digest) const;
    /// The end record and checksum for the bytes so far, into `out` (at least kTrailerMax
    /// bytes); returns its length. Allocates nothing: safe in a signal handler.
    static constexpr size_t kTrailerMax = 32;
    size_t finishInto(uint8_t* out, uint64_t endFrame) const;
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    void put(const void* p, size_t n);
    void putU8(uint8_t v) { put(&v, 1); }
    void putU32(uint32_t v);
    void putU64(uint64_t v);
    void putVar(uint64_t v);
    void putBlob(const void* p, size_t n);

    std::vector<uint8_t> bytes_;
    uint64_t hash_ = 0;
    uint64_t lastFrame_ = 0;
    size_t events_ = 0;
    bool started_ = false;
};
