// Recordings: the file read back as written, refused when it cannot be played exactly, the
// battle snapshot, the recording a crash leaves, and the window settings beside the saves.
#include "app/ReplayFile.h"
#include "app/ReplaySession.h"
#include "app/WindowSettings.h"
#include "common/GameInfo.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Random.h"
#include "engine/ui/FocusNavigator.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Most tests here build a recording in memory, encode it with ReplayWriter and hand the bytes to
// decodeReplay, with no game running. The writer is used in a fixed order: begin with a header,
// add each event with its frame, then finish with the last frame and an optional digest.
// sampleHeader and sampleEvents serve both as input and as the expected result. The crash test
// goes through the event dispatcher and RunRecorder in a child process and reads the files left
// behind. The random generator, g_GameInfo and the writable path belong to the whole process, so a
// test that changes them can affect later ones.
InputEvent touch(InputEvent::Kind k, int id, float x, float y) {
    InputEvent e;
    e.kind = k;
    e.id = id;
    e.location = {x, y};
    return e;
}
InputEvent keyEvent(bool down, KeyCode k) {
    InputEvent e;
    e.kind = down ? InputEvent::Kind::KeyPressed : InputEvent::Kind::KeyReleased;
    e.key = k;
    return e;
}
// The action travels in `id`, the field that holds the touch id in touch events. It is a plain int
// so that numbers which are no action can be built too.
InputEvent focusEvent(int action) {
    InputEvent e;
    e.kind = InputEvent::Kind::Focus;
    e.id = action;
    return e;
}

// The version must stay equal to the "1.2.3" the tests pass to decodeReplay, or each decode would
// be refused for it. Only save slots 0 and 2 are filled, so the empty slot 1 has to come back
// empty.
Replay sampleHeader() {
    Replay r;
    r.programVersion = "1.2.3";
    r.start = Replay::Start::Battle;
    r.level = 4;
    r.mode = 1;
    r.seed = 0xdeadbeef;
    r.date = {2024, 2, 29};
    r.saves[0] = std::vector<uint8_t>(424, 7);
    r.saves[2] = std::vector<uint8_t>(40, 1); // no technology file: a new player's
    return r;
}

// Two events may share a frame and must keep their order, as the press and release of Back do at
// 70000. The jump from frame 3 to 70000 does not fit in 16 bits, and the negative id, the fraction
// and the large coordinate have to survive as well.
std::vector<Replay::Event> sampleEvents() {
    return {{0, touch(InputEvent::Kind::TouchBegan, 90, 360, 200)},
            {0, focusEvent(int(ui::FocusAction::Show))},
            {3, touch(InputEvent::Kind::TouchMoved, 90, 372.5f, 200)},
            {70000, keyEvent(true, KeyCode::Back)},
            {70000, keyEvent(false, KeyCode::Back)},
            {70001, touch(InputEvent::Kind::TouchEnded, -3, -0.0f, 1e5f)}};
}

// The run ends at frame 70010, after the last event at 70001, so the end has to be stored on its
// own. Passing nullopt makes a file without a digest.
std::vector<uint8_t> sampleFile(std::optional<uint64_t> digest = 42) {
    ReplayWriter w;
    w.begin(sampleHeader());
    for (const auto& e : sampleEvents()) w.add(e.frame, e.input);
    return w.finish(70010, digest);
}

// Returns an empty string for a recording that is accepted. Searching that for an expected reason
// finds nothing, so a wrongly accepted file fails the check as well.
std::string refusal(const std::vector<uint8_t>& bytes) {
    Replay r;
    std::string why;
    return decodeReplay(bytes, "1.2.3", r, why) ? "" : why;
}

} // namespace

TEST(ReplayFile, ReadsBackWhatWasWritten) {
    Replay r;
    std::string why;
    ASSERT_TRUE(decodeReplay(sampleFile(), "1.2.3", r, why)) << why;
    const Replay h = sampleHeader();
    EXPECT_EQ(r.programVersion, h.programVersion);
    EXPECT_EQ(r.start, h.start);
    EXPECT_EQ(r.level, 4);
    EXPECT_EQ(r.seed, h.seed);
    EXPECT_EQ(r.date, h.date);
    EXPECT_EQ(r.saves, h.saves);
    EXPECT_EQ(r.events, sampleEvents());
    EXPECT_EQ(r.endFrame, 70010u);
    EXPECT_EQ(r.endDigest, std::optional<uint64_t>(42));
    // Without a digest (a crash), and with nothing recorded.
    ASSERT_TRUE(decodeReplay(sampleFile(std::nullopt), "1.2.3", r, why)) << why;
    // `r` still holds 42 from the decode above, so this also shows that decoding clears an old
    // digest. In the same way the empty recording below must clear the six events.
    EXPECT_FALSE(r.endDigest.has_value());
    ReplayWriter empty;
    empty.begin(sampleHeader());
    ASSERT_TRUE(decodeReplay(empty.finish(0, 1), "1.2.3", r, why)) << why;
    EXPECT_TRUE(r.events.empty());
}

TEST(ReplayFile, RefusesWhatItCannotPlayExactlyWithAReason) {
    const std::vector<uint8_t> good = sampleFile();
    // Cut anywhere, it is refused, and never read past its end.
    for (size_t n = 0; n < good.size(); ++n) {
        const std::string why = refusal(std::vector<uint8_t>(good.begin(), good.begin() + long(n)));
        ASSERT_FALSE(why.empty()) << "cut at " << n;
        // A cut below 16 bytes may be refused for whatever reason; from there on the reason has to
        // be truncation.
        if (n >= 16) {
            EXPECT_NE(why.find("truncated"), std::string::npos) << "cut at " << n << ": " << why;
        }
    }
    Replay r;
    std::string why;
    EXPECT_FALSE(decodeReplay(good, "1.2.4", r, why));
    EXPECT_NE(why.find("recorded by skarnwell 1.2.3 and this is skarnwell 1.2.4"), std::string::npos) << why;

    // Works on a copy, so `good` stays intact for the other cases. `at` must lie inside the file.
    auto changed = [&](size_t at, uint8_t v) {
        std::vector<uint8_t> b = good;
        b[at] = v;
        return b;
    };
    std::vector<uint8_t> garbage(600);
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = uint8_t(i * 37 + 11);
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    // Each case must be refused for its own reason, so the order of the decoder's checks matters:
    // the changed byte 8 has to be reported as format 2, not as a bad checksum. XOR with 0x10
    // changes the byte whatever its value was, while a fixed new value might equal the old one.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* says;
    } cases[] = {
        {"garbage", garbage, "not a Skarnwell recording"},
        {"a PNG", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13}, "not a Skarnwell recording"},
        {"another format", changed(8, 2), "recording format 2"},
        {"a flipped byte", changed(good.size() - 20, good[good.size() - 20] ^ 0x10), "checksum"},
        {"bytes after the end", longer, "after its end mark"},
    };
    for (const Case& c : cases) EXPECT_NE(refusal(c.bytes).find(c.says), std::string::npos) << c.what << ": " << refusal(c.bytes);

    // Values no run can hold, in a file whose checksum is right.
    auto withEvent = [](const InputEvent& e) {
        // The writer takes the value as it is given, so judging it is left to the decoder.
        ReplayWriter w;
        w.begin(sampleHeader());
        w.add(1, e);
        return w.finish(5, std::nullopt);
    };
    // NaN needs a check of its own kind: it compares false with everything, so a test for "below
    // the minimum or above the maximum" lets it through. The positions and ids in sampleEvents
    // mark the accepted side: 1e5 passes where 3e7 is refused, and ids 90 and -3 pass where 1 <<
    // 24 (16777216) is refused.
    struct Bad {
        InputEvent e;
        const char* says;
    } bad[] = {
        {touch(InputEvent::Kind::TouchBegan, 1, NAN, 0), "touch position"},
        {touch(InputEvent::Kind::TouchMoved, 1, 0, 3e7f), "touch position"},
        {touch(InputEvent::Kind::TouchBegan, 1 << 24, 0, 0), "touch id"},
        {keyEvent(true, KeyCode(200)), "unknown key"},
        {focusEvent(0), "unknown focus action"},
        {focusEvent(9), "unknown focus action"},
    };
    for (const Bad& b : bad) EXPECT_NE(refusal(withEvent(b.e)).find(b.says), std::string::npos) << b.says;
    Replay odd = sampleHeader();
    // One past level 25, the last.
    odd.level = 26;
    ReplayWriter w;
    w.begin(odd);
    EXPECT_NE(refusal(w.finish(0, std::nullopt)).find("level out of range"), std::string::npos);
    odd = sampleHeader();
    odd.start = Replay::Start::BattleSnapshot; // without its snapshot
    // begin on a used writer has to start over. If the header from before were kept, the refusal
    // would again be about the level and not the snapshot.
    w.begin(odd);
    EXPECT_NE(refusal(w.finish(0, std::nullopt)).find("snapshot"), std::string::npos);
}

TEST(ReplayFile, ABattleSnapshotBringsBackTheGeneratorAndTheBattleRecord) {
    // g_GameInfo is shared by the whole process; this copy is put back at the end of the test.
    const GameInfo saved = g_GameInfo;
    Random::seed(99);
    // Moves the generator on from its freshly seeded state, so a restore that merely seeded it
    // with 99 again would give the wrong next number.
    Random::randomInt(0, 1000);
    // Level 17 and mode 2 differ from the header's 4 and 1, so the values found after the restore
    // can only have come from the snapshot.
    g_GameInfo.curLevel = 17;
    g_GameInfo.gameMode = 2;
    g_GameInfo.relifePrice = 85;
    g_GameInfo.moveSpeed = 1234.5f;
    g_GameInfo.isBossGuide = true;
    Replay r = sampleHeader();
    addBattleSnapshot(r);
    // Drawn after the snapshot, so it is the first number the restored generator must give.
    const int next = Random::randomInt(0, 1 << 30);

    Random::seed(1);
    g_GameInfo = GameInfo{};
    std::string why;
    ASSERT_TRUE(restoreBattleSnapshot(r, why)) << why;
    EXPECT_EQ(Random::randomInt(0, 1 << 30), next);
    EXPECT_EQ(g_GameInfo.curLevel, 17);
    EXPECT_EQ(g_GameInfo.gameMode, 2);
    EXPECT_EQ(g_GameInfo.relifePrice, 85);
    EXPECT_FLOAT_EQ(g_GameInfo.moveSpeed, 1234.5f);
    EXPECT_TRUE(g_GameInfo.isBossGuide);
    // Written and read back whole; a damaged one changes nothing.
    ReplayWriter w;
    w.begin(r);
    Replay back;
    ASSERT_TRUE(decodeReplay(w.finish(0, std::nullopt), "1.2.3", back, why)) << why;
    EXPECT_EQ(back.randomState, r.randomState);
    EXPECT_EQ(back.gameInfo, r.gameInfo);
    // Only the generator's state is spoilt; the battle record beside it is still good. The restore
    // therefore has to check both before it applies either, or curLevel would turn from 3 into 17.
    back.randomState = "not a generator";
    g_GameInfo.curLevel = 3;
    EXPECT_FALSE(restoreBattleSnapshot(back, why));
    EXPECT_EQ(g_GameInfo.curLevel, 3);
    g_GameInfo = saved;
}

TEST(ReplayFile, ACrashInABattleLeavesItsRecordingToPlayBack) {
    // The paths are fixed before the child is forked, so both processes mean the same folder. What
    // the child changes in memory is lost with it, and the parent sees only the files.
    const fs::path dir = fs::temp_directory_path() / ("sk_crash_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string battleFile = (dir / "lastBattle.skreplay").string();
    const std::string runFile = (dir / "run.skreplay").string();
    FileUtils::getInstance()->setWritablePath(dir.string());
    // The child records a run and a battle inside it, then crashes as a bad pointer would.
    EXPECT_EXIT(
        {
            EventDispatcher* events = Director::getInstance()->getEventDispatcher();
            RunRecorder recorder(events, nullptr);
            recorder.beginSession(sampleHeader());
            recorder.keepOnCrash(runFile, battleFile);
            events->dispatchTouchBegan(5, {10, 20});
            recorder.setFrame(40);
            Replay battle = sampleHeader();
            addBattleSnapshot(battle);
            recorder.beginBattle(battle);
            recorder.setInBattle(true);
            recorder.setFrame(52);
            events->dispatchTouchMoved(5, {30, 20});
            recorder.setFrame(60);
            std::raise(SIGSEGV);
        },
        ::testing::KilledBySignal(SIGSEGV), "battle's recording kept at .*lastBattle.skreplay");
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(FileUtils::getInstance()->readWholeFile(battleFile, bytes));
    Replay r;
    std::string why;
    ASSERT_TRUE(decodeReplay(bytes, "1.2.3", r, why)) << why;
    EXPECT_EQ(r.start, Replay::Start::BattleSnapshot);
    // The touch that began at frame 0 came before beginBattle, so it is in the run's file only;
    // the battle's file holds just the move.
    ASSERT_EQ(r.events.size(), 1u) << "the battle's own events, from its build";
    // The battle's frames count from its beginning at frame 40: the move at 52 becomes 12 and the
    // crash at 60 becomes 20. The run's file keeps its own count and ends at 60.
    EXPECT_EQ(r.events[0].frame, 12u);
    EXPECT_EQ(r.endFrame, 20u);
    EXPECT_FALSE(r.endDigest.has_value());
    ASSERT_TRUE(FileUtils::getInstance()->readWholeFile(runFile, bytes));
    ASSERT_TRUE(decodeReplay(bytes, "1.2.3", r, why)) << why;
    EXPECT_EQ(r.events.size(), 2u);
    EXPECT_EQ(r.endFrame, 60u);
    fs::remove_all(dir);
}

TEST(WindowSettings, ThePlaceAndSizeComeBackAndDamageOnlyLosesWhatItSpoils) {
    // A negative coordinate is a valid place, as on a monitor above or left of the main one, so it
    // cannot stand for "not set"; kUnset does that.
    const SavedWindow place{120, -40, 900, 1600, true};
    EXPECT_EQ(window_settings::parse(window_settings::format(place)), place);
    EXPECT_EQ(window_settings::parse(window_settings::format(SavedWindow{})), SavedWindow{});
    struct Case {
        const char* text;
        // Size 0 by 0 means none was saved. A place is dropped along with an unusable size: x 5
        // and y 6 with width 80 give the plain default. Fullscreen stands by itself and survives a
        // height too large to accept.
        SavedWindow want;
    } cases[] = {
        {"", {}},
        {"\x89PNG garbage\n\0\0", {}},
        // Only the window section counts; comments, spaces and unknown keys are passed over.
        {"[audio]\nwidth = 800\nheight = 900\n", {}},
        {"[window]\n; a comment\n  width=800 \r\nheight = 900\ncolour = red\n", {SavedWindow::kUnset, SavedWindow::kUnset, 800, 900, false}},
        // Half a place or half a size is no use; a size out of range is none.
        {"[window]\nx = 5\nwidth = 800\nheight = 900\n", {SavedWindow::kUnset, SavedWindow::kUnset, 800, 900, false}},
        {"[window]\nx = 5\ny = 6\nwidth = 80\nheight = 900\n", {}},
        {"[window]\nx = 5\ny = 6\nwidth = 800\nheight = 99999999999999\nfullscreen = true\n", {SavedWindow::kUnset, SavedWindow::kUnset, 0, 0, true}},
    };
    for (const Case& c : cases) EXPECT_EQ(window_settings::parse(c.text), c.want) << c.text;

    const fs::path dir = fs::temp_directory_path() / ("sk_window_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string file = (dir / window_settings::kFileName).string();
    EXPECT_EQ(window_settings::load(file), SavedWindow{}) << "no file: the default";
    ASSERT_TRUE(window_settings::save(file, place));
    EXPECT_EQ(window_settings::load(file), place);
    // The temporary file has to be gone after a successful save, leaving the settings file alone
    // in the folder.
    EXPECT_FALSE(fs::exists(FileUtils::temporaryPathFor(file))) << "written atomically, nothing left beside it";
    fs::remove_all(dir);
}
