/*
 * Ties recordings to the running game. describeStart and addBattleSnapshot capture where a run or
 * battle begins, and writeSaves and restoreBattleSnapshot put that state back. RunRecorder passes
 * each observed input to two writers, one for the whole session and one for the current battle,
 * which counts its frames from its own start. A few globals mirror the recorder's writers and
 * frame so that a fatal-signal handler can still finish both files. ReplayPlayer hands recorded
 * inputs back frame by frame once startAt has given it a base.
 */
#include "app/ReplaySession.h"

#include "common/GameInfo.h"
#include "engine/Event.h"
#include "engine/FileUtils.h"
#include "engine/Random.h"
#include "engine/ui/FocusNavigator.h"

#include <atomic>
#include <bit>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <unistd.h>

// ---- start and snapshot ----

Replay describeStart(const std::string& version, Replay::Start start, uint32_t seed, int level, int mode) {
    // Reads the date and the save files as they stand at the call, so it describes the start only
    // if it runs before the game writes to them. A save that cannot be read is left as none.
    Replay r;
    r.programVersion = version;
    r.start = start;
    r.level = level;
    r.mode = mode;
    r.seed = seed;
    r.date = GameCalendar::today();
    const std::string dir = eng::FileUtils::getInstance()->getWritablePath();
    for (size_t i = 0; i < r.saves.size(); ++i) {
        std::vector<uint8_t> bytes;
        // As the profile's own reader: a file far larger than the save is not one.
        if (eng::FileUtils::getInstance()->readWholeFile(dir + Replay::kSaveNames[i], bytes, Replay::kSaveSizes[i] * 16))
            r.saves[i] = std::move(bytes);
    }
    return r;
}

namespace {

// The game state record as a snapshot stores it: its fields in declaration order, 32 bits each.
constexpr size_t kGameInfoInts = 15, kGameInfoFloats = 4;
// 4 * (15 + 4) = 76 bytes. A field added to the snapshot changes this size, and
// restoreBattleSnapshot then refuses older snapshots.
constexpr size_t kGameInfoBytes = 4 * (kGameInfoInts + kGameInfoFloats);

void putInt(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
uint32_t getInt(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

} // namespace

// Turns a described start into a battle snapshot. The generator goes in as the text that the
// standard engine's stream operator writes, and level and mode are replaced by those of the
// running battle.
void addBattleSnapshot(Replay& r) {
    std::ostringstream rng;
    rng << eng::Random::engine();
    r.start = Replay::Start::BattleSnapshot;
    r.randomState = rng.str();
    const GameInfo& g = g_GameInfo;
    r.level = g.curLevel;
    r.mode = g.gameMode;
    r.gameInfo.clear();
    // The order is the format: restoreBattleSnapshot takes the fields back by index, so both lists
    // must change together. The flags are stored as 0 or 1.
    for (int v : {g.curLevel, g.gameMode, g.diamondNum, g.moneyNum, g.score, g.maxScore, g.moveDis, g.killNum,
                  g.pendingSpeed, g.relifePrice, g.totalMoveDis, int(g.isSprint), int(g.isStarted), int(g.isBossGuide),
                  int(g.isNewComplete)})
        putInt(r.gameInfo, uint32_t(v));
    for (float v : {g.moveSpeed, g.ratingRate1, g.ratingRate2, g.ratingRate3}) putInt(r.gameInfo, std::bit_cast<uint32_t>(v));
}

// Reads and checks everything into locals first. The generator and g_GameInfo change only once
// nothing can fail, so a refused snapshot leaves the game as it was.
bool restoreBattleSnapshot(const Replay& r, std::string& error) {
    if (r.gameInfo.size() != kGameInfoBytes) {
        error = "its battle record has " + std::to_string(r.gameInfo.size()) + " bytes, not " + std::to_string(kGameInfoBytes);
        return false;
    }
    std::istringstream in(r.randomState);
    std::mt19937 engine;
    in >> engine;
    if (in.fail()) {
        error = "its generator state cannot be read";
        return false;
    }
    int v[kGameInfoInts];
    float f[kGameInfoFloats];
    for (size_t i = 0; i < kGameInfoInts; ++i) v[i] = std::bit_cast<int32_t>(getInt(&r.gameInfo[4 * i]));
    // The floats follow the 15 integers, so the first starts at byte 60 and the last at byte 72.
    for (size_t i = 0; i < kGameInfoFloats; ++i) f[i] = std::bit_cast<float>(getInt(&r.gameInfo[4 * (kGameInfoInts + i)]));
    if (v[0] < 1 || v[0] > 25 || (v[1] != 1 && v[1] != 2)) {
        error = "its battle record names no level";
        return false;
    }
    for (float x : f)
        if (!std::isfinite(x)) {
            error = "its battle record is damaged";
            return false;
        }
    eng::Random::engine() = engine;
    GameInfo& g = g_GameInfo;
    g.curLevel = v[0];
    g.gameMode = v[1];
    g.diamondNum = v[2];
    g.moneyNum = v[3];
    g.score = v[4];
    g.maxScore = v[5];
    g.moveDis = v[6];
    g.killNum = v[7];
    g.pendingSpeed = v[8];
    g.relifePrice = v[9];
    g.totalMoveDis = v[10];
    g.isSprint = v[11] != 0;
    g.isStarted = v[12] != 0;
    g.isBossGuide = v[13] != 0;
    g.isNewComplete = v[14] != 0;
    g.moveSpeed = f[0];
    g.ratingRate1 = f[1];
    g.ratingRate2 = f[2];
    g.ratingRate3 = f[3];
    return true;
}

// Writes only the saves the recording has; a file already in the folder for a missing one is left
// alone. It stops at the first failure, and the saves written before it remain.
bool writeSaves(const Replay& r, const std::string& dir, std::string& error) {
    std::string d = dir;
    // An empty folder name gets no slash, which would turn it into the root folder.
    if (!d.empty() && d.back() != '/') d += '/';
    for (size_t i = 0; i < r.saves.size(); ++i) {
        if (!r.saves[i]) continue;
        // Fixed names in a folder of our own: nothing in the recording chooses a path.
        const std::string path = d + Replay::kSaveNames[i];
        if (!eng::FileUtils::getInstance()->writeFileAtomically(path, r.saves[i]->data(), r.saves[i]->size())) {
            error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

// ---- crash keeping ----

namespace {

// What the fatal-signal handler reads; set on the main thread, read only by the handler.
struct CrashKeep {
    // Null switches this keep off. Otherwise the writer must outlive the keep, because the handler
    // reads its bytes directly.
    const ReplayWriter* writer = nullptr;
    // Fixed arrays, filled in advance, because the handler may not allocate or build a path.
    char path[4096] = {};
    char temporary[4100] = {};
    // The frame at which the recording began, taken off the current frame. It stays 0 for the
    // session.
    std::atomic<uint64_t> base{0};
};
CrashKeep g_keepSession, g_keepBattle;
std::atomic<uint64_t> g_crashFrame{0};
std::atomic<bool> g_inBattle{false};
bool g_handlersInstalled = false;

// write may take only part of the bytes or be interrupted by a signal, so it goes on until all are
// out. Any other error ends it without a report.
void writeAll(int fd, const void* p, size_t n) {
    const char* c = static_cast<const char*>(p);
    while (n > 0) {
        const ssize_t w = ::write(fd, c, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return;
        }
        c += w;
        n -= size_t(w);
    }
}

void say(const char* s) { writeAll(2, s, std::strlen(s)); }

/// Only async-signal-safe calls: open, write, close, rename.
void keepFromHandler(const CrashKeep& k, const char* what) {
    if (!k.writer || !k.path[0] || !k.writer->isStarted()) return;
    uint8_t trailer[ReplayWriter::kTrailerMax];
    const uint64_t frame = g_crashFrame.load();
    const uint64_t base = k.base.load();
    // Turns the global frame into the recording's own: frame 660 with base 600 ends it at 60. A
    // frame below the base gives 0 instead of wrapping.
    const size_t n = k.writer->finishInto(trailer, frame > base ? frame - base : 0);
    // Written under the temporary name first, so a file already at the final path stays until the
    // rename.
    const int fd = ::open(k.temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    writeAll(fd, k.writer->bytes().data(), k.writer->bytes().size());
    writeAll(fd, trailer, n);
    ::fsync(fd);
    ::close(fd);
    if (::rename(k.temporary, k.path) != 0) return;
    say("[error] skarnwell: ");
    say(what);
    say(" recording kept at ");
    say(k.path);
    say(" (skarnwell --replay FILE plays it back)\n");
}

void onFatalSignal(int sig) {
    say("[error] skarnwell: crashed (signal ");
    char num[8];
    // Formats the number by hand, since printf is not allowed in a signal handler. The digits come
    // out last first, 10 as '0', '1', and are printed backwards.
    int n = 0, v = sig;
    do {
        num[n++] = char('0' + v % 10);
        v /= 10;
    } while (v && n < 7);
    while (n > 0) writeAll(2, &num[--n], 1);
    say(")\n");
    keepFromHandler(g_keepSession, "the run's");
    // Outside a battle the last battle's recording is not kept.
    if (g_inBattle.load()) keepFromHandler(g_keepBattle, "the battle's");
    // The default action ends the process as the signal would have (a core, the exit status).
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void setKeep(CrashKeep& k, const ReplayWriter* w, const std::string& path) {
    // A path that does not fit with its closing zero turns the keep off; cut short, it would name
    // another file.
    k.writer = path.empty() || path.size() >= sizeof k.path ? nullptr : w;
    std::memset(k.path, 0, sizeof k.path);
    // The zeros left after the copied names are what ends the strings.
    std::memset(k.temporary, 0, sizeof k.temporary);
    if (!k.writer) return;
    std::memcpy(k.path, path.data(), path.size());
    const std::string tmp = eng::FileUtils::temporaryPathFor(path);
    std::memcpy(k.temporary, tmp.data(), std::min(tmp.size(), sizeof k.temporary - 1));
}

} // namespace

// ---- recorder ----

RunRecorder::RunRecorder(eng::EventDispatcher* events, eng::ui::FocusNavigator* focus) : events_(events), focus_(focus) {
    // Both observers lead to add, so pointer, key and focus input share one sequence in the order
    // it happened. A focus action is wrapped as an event with the action in its id, the form feed
    // unpacks.
    observer_ = events_->addInputObserver([this](const eng::InputEvent& e) { add(e); });
    if (focus_)
        focus_->setActionObserver([this](eng::ui::FocusAction a) {
            eng::InputEvent e;
            e.kind = eng::InputEvent::Kind::Focus;
            e.id = int(a);
            add(e);
        });
}

RunRecorder::~RunRecorder() {
    // The keeps go first: they point at writers that die with this object, while the signal
    // handlers stay installed and find null from here on. The observers hold this and must go too.
    setKeep(g_keepSession, nullptr, "");
    setKeep(g_keepBattle, nullptr, "");
    events_->removeInputObserver(observer_);
    if (focus_) focus_->setActionObserver(nullptr);
}

void RunRecorder::setFrame(uint64_t frame) {
    frame_ = frame;
    g_crashFrame.store(frame);
}

void RunRecorder::add(const eng::InputEvent& e) {
    // Each event goes to both recordings with its own count. With a battle begun at frame 600, an
    // input at 660 is 660 in the session and 60 in the battle.
    g_crashFrame.store(frame_);
    if (session_.isStarted()) session_.add(frame_, e);
    if (battle_.isStarted()) battle_.add(frame_ - battleBase_, e);
}

void RunRecorder::beginSession(const Replay& header) { session_.begin(header); }

// Frames count from the current one, so setFrame must have been called for it already. A battle
// recorded earlier is dropped.
void RunRecorder::beginBattle(const Replay& header) {
    battleBase_ = frame_;
    g_keepBattle.base.store(frame_);
    battle_.begin(header);
}

// Finishes a copy of the bytes, so the session can go on recording and be written again later.
bool RunRecorder::writeSession(const std::string& path, std::optional<uint64_t> digest) const {
    const std::vector<uint8_t> bytes = session_.finish(frame_, digest);
    return eng::FileUtils::getInstance()->writeFileAtomically(path, bytes.data(), bytes.size());
}

bool RunRecorder::writeBattle(const std::string& path, std::optional<uint64_t> digest) const {
    const std::vector<uint8_t> bytes = battle_.finish(frame_ - battleBase_, digest);
    return eng::FileUtils::getInstance()->writeFileAtomically(path, bytes.data(), bytes.size());
}

// Can be called again to change the paths, and an empty path turns that keep off. The handlers are
// installed once for the process.
void RunRecorder::keepOnCrash(const std::string& sessionPath, const std::string& battlePath) {
    setKeep(g_keepSession, &session_, sessionPath);
    setKeep(g_keepBattle, &battle_, battlePath);
    g_keepBattle.base.store(battleBase_);
    if (g_handlersInstalled) return;
    g_handlersInstalled = true;
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(sig, onFatalSignal);
}

void RunRecorder::setInBattle(bool on) {
    g_inBattle.store(on);
    g_crashFrame.store(frame_);
}

// ---- player ----

ReplayPlayer::ReplayPlayer(Replay r) : replay_(std::move(r)) {}

// Recorded frame 0 falls on this frame, and playback starts again from the first event. Until this
// is called, feed does nothing.
void ReplayPlayer::startAt(uint64_t frame) {
    base_ = frame;
    next_ = 0;
    started_ = true;
}

void ReplayPlayer::feed(uint64_t frame, eng::EventDispatcher* events, eng::ui::FocusNavigator* focus) {
    if (!started_) return;
    // Delivers everything due by now in recorded order, several events for one frame included.
    // With base 600 an event at 60 goes out at 660, or at the next call if that frame was skipped.
    while (next_ < replay_.events.size() && base_ + replay_.events[next_].frame <= frame) {
        const eng::InputEvent& e = replay_.events[next_++].input;
        if (e.kind == eng::InputEvent::Kind::Focus) {
            // Without a navigator the action is passed over but still counts as delivered, so the
            // events after it are not held up.
            if (focus) focus->perform(eng::ui::FocusAction(e.id));
        } else {
            events->dispatch(e);
        }
    }
}
