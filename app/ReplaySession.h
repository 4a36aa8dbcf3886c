#pragma once
// Recording a run's input as it is played, keeping a battle's recording when the battle meets
// an internal error, and playing a recording back.
//
// What a recording needs to play a run again: the seed, the save files and the date it
// started from, and every touch, key and focus action in the order the game received them,
// each stamped with the number of steps run before it. Replayed through the same dispatcher
// before the same steps, they bring the run to the same figures and state digest, headless or
// in a window. A battle's own recording starts when the battle is built, so it also carries
// the shared generator's state and the game state record of that moment.
#include "app/ReplayFile.h"

#include <cstdint>
#include <optional>
#include <string>

namespace eng {
class EventDispatcher;
namespace ui {
class FocusNavigator;
}
} // namespace eng

/// The start of a run as it stands now: `version`, the seed, today's date and the save files
/// in the writable folder.
Replay describeStart(const std::string& version, Replay::Start start, uint32_t seed, int level, int mode);
/// Adds what a battle recorded from its build needs: the generator's state and the game state
/// record, as they are now.
void addBattleSnapshot(Replay& r);
/// Puts the generator and the game state record back as a snapshot holds them; false with a
/// reason when the snapshot cannot be read.
bool restoreBattleSnapshot(const Replay& r, std::string& error);
/// Writes the recording's save files into `dir` (those it has none of are left out).
bool writeSaves(const Replay& r, const std::string& dir, std::string& error);

/// Stamps every input event and focus action with the step it comes before, into the run's
/// recording (--record) and the current battle's.
class RunRecorder {
public:
    RunRecorder(eng::EventDispatcher* events, eng::ui::FocusNavigator* focus);
    ~RunRecorder();
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    /// The step the events that arrive next come before.
    void setFrame(uint64_t frame);
    /// The whole run, from step 0.
    void beginSession(const Replay& header);
    /// A battle, from the current step; replaces the previous battle's recording.
    void beginBattle(const Replay& header);
    bool hasSession() const { return session_.isStarted(); }
    bool hasBattle() const { return battle_.isStarted(); }
    size_t sessionEvents() const { return session_.eventCount(); }
    size_t battleEvents() const { return battle_.eventCount(); }

    /// Writes the run's recording, ended now, to `path` (atomically).
    bool writeSession(const std::string& path, std::optional<uint64_t> digest) const;
    /// Writes the battle's recording, ended now, to `path` (atomically).
    bool writeBattle(const std::string& path, std::optional<uint64_t> digest) const;

    /// A fatal signal (a crash) writes the recordings that stand at that moment: the run's to
    /// `sessionPath` (when there is one) and, while `inBattle` says so, the battle's to
    /// `battlePath`, and says where on standard error. Empty paths write nothing.
    void keepOnCrash(const std::string& sessionPath, const std::string& battlePath);
    /// Whether a battle runs now (a crash then keeps the battle's recording).
    void setInBattle(bool on);

private:
    void add(const eng::InputEvent& e);

    eng::EventDispatcher* events_;
    eng::ui::FocusNavigator* focus_;
    int observer_ = 0;
    uint64_t frame_ = 0;
    uint64_t battleBase_ = 0;
    ReplayWriter session_;
    ReplayWriter battle_;
};

/// Feeds a recording's events to the dispatcher and the focus at their steps.
class ReplayPlayer {
public:
    explicit ReplayPlayer(Replay r);
    const Replay& replay() const { return replay_; }
    /// The step the recording's step 0 falls on (a battle's build for a snapshot).
    void startAt(uint64_t frame);
    bool isStarted() const { return started_; }
    /// Dispatches every event stamped before `frame`'s step.
    void feed(uint64_t frame, eng::EventDispatcher* events, eng::ui::FocusNavigator* focus);
    /// The recording's last step has run.
    bool isOver(uint64_t frame) const { return started_ && frame >= base_ + replay_.endFrame; }

private:
    Replay replay_;
    uint64_t base_ = 0;
    size_t next_ = 0;
    bool started_ = false;
};
