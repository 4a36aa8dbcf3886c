// Runs the skarnwell program itself, as a player or a script would, and reads what it prints.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each test starts the built program through a shell with its own command line, then judges it by
// exit code, captured output and the files it leaves. The fixture gives a test a private folder,
// run() sends both output streams to files there and reads them back, and saves() names a profile
// folder inside it. Runs of one test share the two capture files, so earlier output survives only
// in its RunResult. Tests pick printed lines by prefix, since some, such as the screenshot's,
// differ between otherwise equal runs. An exitCode of -1 means the shell did not exit normally.
struct RunResult {
    int exitCode = -1;
    std::string out, err;
};

// A file that cannot be opened gives an empty string and no error, so a missing file shows up as a
// failed check on its contents. Binary mode keeps PNGs and recordings byte for byte.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Makes one shell word of any text. Within single quotes only the quote itself is special, so it
// is written as close, escaped quote, reopen: it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name together keep tests running side by side out of each other's
        // folders; a leftover of the same name is cleared before use.
        dir = fs::temp_directory_path() / ("sk_program_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    /// Runs the program with `args` in `cwd` (the test's folder by default), stdin closed. The
    /// timeout only guards against a hang; no run here comes near it.
    RunResult run(const std::string& args, const fs::path& cwd = {}) {
        const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
        // `args` goes in unquoted so that the shell splits it into words, which is why callers
        // quote each path themselves. The redirections belong to the program's command and are
        // opened after the cd, so the capture paths are built from `dir` and not given as bare
        // names.
        std::string cmd = "cd " + quoted((cwd.empty() ? dir : cwd).string()) + " && timeout 300 " +
                          quoted(SKARNWELL_PROGRAM) + " " + args + " >" + quoted(out.string()) + " 2>" +
                          quoted(err.string()) + " </dev/null";
        int status = std::system(cmd.c_str());
        RunResult r;
        // std::system returns a wait status, not the exit code, and WEXITSTATUS means something
        // only after a normal exit. A hang cut off by timeout arrives here as 124.
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = slurp(out);
        r.err = slurp(err);
        return r;
    }
    /// A fresh profile folder of its own for each run.
    std::string saves(const std::string& name) { return quoted((dir / name).string()); }

    // Goes away in TearDown with the captures, profiles and pictures in it, so nothing a test
    // writes here can be looked at afterwards.
    fs::path dir;
};

} // namespace

TEST_F(ProgramTest, RelativeAssetFolderIsReadOnce) {
    const fs::path assets = fs::path(SKARNWELL_ASSETS).lexically_normal();
    // A trailing slash survives lexically_normal and leaves the path without a file name, so one
    // more step up is needed: /x/assets/ has parent /x/assets and only then /x, while /x/assets
    // gives /x at once. Both forms end with the name "assets".
    const fs::path parent = assets.has_filename() ? assets.parent_path() : assets.parent_path().parent_path();
    const std::string name = (assets.has_filename() ? assets : assets.parent_path()).filename().string();
    // Started in the parent folder with the bare name, the program gets a truly relative path.
    // Joined on twice it would become assets/assets, and the failed lookups would show in stderr.
    RunResult r = run("--headless --assets " + quoted(name) + " --level 1 --autoplay --frames 300 --save-dir " + saves("s"),
                parent);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("missing"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
    // The cap of 300 frames stops the run in mid-battle, hence "running" and neither won nor lost.
    EXPECT_NE(r.out.find("battle: running"), std::string::npos) << r.out;
}

namespace {
// Compares the eight signature bytes only, not the picture. A missing or shorter file gives a
// shorter head and so false.
bool isPng(const fs::path& p) {
    const std::string head = slurp(p).substr(0, 8);
    return head == std::string("\x89PNG\r\n\x1a\n", 8);
}
/// The lines of `text` that start with `prefix`.
std::string linesStarting(const std::string& text, const std::string& prefix) {
    // getline strips the newline and the loop puts it back, so each line kept ends in one even if
    // the text did not. No match gives an empty string, which the tests use to mean that no such
    // line was printed.
    std::istringstream in(text);
    std::string line, out;
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) out += line + "\n";
    return out;
}
std::string withoutLinesStarting(const std::string& text, const std::string& prefix) {
    std::istringstream in(text);
    std::string line, out;
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) != 0) out += line + "\n";
    return out;
}
} // namespace

TEST_F(ProgramTest, ASeededHeadlessBattleReplaysFrameForFrameAndLeavesItsLastPicture) {
    // The frame cap is far beyond the battle: the battle's end stops the run, and the
    // screenshot must still be written.
    auto args = [&](const std::string& n) {
        // The .png follows the closing quote and joins the same shell word, so for "a" the picture
        // is a.png and the profile is the folder a beside it. Separate profiles let the second run
        // start as fresh as the first.
        return "--headless --level 1 --autoplay --seed 7 --frames 100000 --screenshot " + quoted((dir / n).string()) +
               ".png --save-dir " + saves(n);
    };
    RunResult a = run(args("a")), b = run(args("b"));
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_EQ(b.exitCode, 0) << b.err;
    // Either outcome will do, as the test is about repeating the battle, but it must have been
    // decided. The check on "frames: 100000" below rules out that the cap ended it.
    EXPECT_TRUE(linesStarting(a.out, "battle: won") != "" || linesStarting(a.out, "battle: lost") != "") << a.out;
    EXPECT_NE(linesStarting(a.out, "state: "), "") << a.out;
    EXPECT_EQ(linesStarting(a.out, "frames: 100000"), "") << a.out;
    // Frame count, figures and the state digest: everything but the file name written.
    EXPECT_EQ(withoutLinesStarting(a.out, "screenshot:"), withoutLinesStarting(b.out, "screenshot:"));
    EXPECT_TRUE(isPng(dir / "a.png"));
    EXPECT_TRUE(isPng(dir / "b.png"));
}

TEST_F(ProgramTest, TheGallerySwitchOpensTheObjectGalleryAndNothingElse) {
    RunResult r = run("--headless --gallery --frames 90 --screenshot " + quoted((dir / "g.png").string()) + " --save-dir " +
                      saves("g"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(isPng(dir / "g.png"));
    EXPECT_EQ(r.err.find("missing"), std::string::npos) << r.err;
    EXPECT_EQ(linesStarting(r.out, "battle: "), "") << "no battle runs: " << r.out;
    // A gallery together with a level is a contradiction in the switches, for which exit code 2 is
    // expected, as for a replay with a level further down.
    EXPECT_EQ(run("--headless --gallery --level 3 --save-dir " + saves("h")).exitCode, 2);
}

TEST_F(ProgramTest, WithoutASeedEachLaunchDrawsADifferentOne) {
    RunResult a = run("--headless --level 2 --frames 3 --save-dir " + saves("a"));
    RunResult b = run("--headless --level 2 --frames 3 --save-dir " + saves("b"));
    ASSERT_EQ(a.exitCode, 0) << a.err;
    // The first run must have printed a seed, or an empty string would count as different from the
    // second run's line.
    ASSERT_NE(linesStarting(a.out, "seed: "), "") << a.out;
    EXPECT_NE(linesStarting(a.out, "seed: "), linesStarting(b.out, "seed: "));
    EXPECT_EQ(linesStarting(run("--headless --level 2 --frames 3 --seed 99 --save-dir " + saves("c")).out, "seed: "),
              "seed: 99\n");
}

TEST_F(ProgramTest, AHeadlessBattleOnADamagedScriptEndsWithTheErrorAndKeepsTheBattlesRecording) {
    // The real assets, but with the tutorial's and level 1's scripts damaged (a header of two
    // fields); a fresh profile plays the tutorial script.
    const fs::path real = fs::path(SKARNWELL_ASSETS), fake = dir / "assets";
    // The data folder is a real one filled with links, not a link itself, so single files in it
    // can be replaced while the rest still comes from the real assets.
    fs::create_directories(fake / "data");
    for (const auto& e : fs::directory_iterator(real))
        if (e.path().filename() != "data") fs::create_symlink(e.path(), fake / e.path().filename());
    for (const auto& e : fs::directory_iterator(real / "data"))
        fs::create_symlink(e.path(), fake / "data" / e.path().filename());
    for (const char* script : {"levelData_0.csv", "levelData_1.csv"}) {
        // The link has to go first: opening it for writing would follow it and overwrite the real
        // script. The stream is a temporary, closed at the end of its statement, so the text is on
        // disk before the program starts.
        fs::remove(fake / "data" / script);
        std::ofstream(fake / "data" / script) << "1,2\n";
    }
    const std::string assets = " --assets " + quoted(fake.string());
    RunResult r = run("--headless --level 1 --autoplay" + assets + " --save-dir " + saves("s"));
    EXPECT_EQ(r.exitCode, 3) << r.err; // not 124: the run ends by itself
    EXPECT_NE(r.err.find("skarnwell: the battle cannot start: level script data/levelData_0.csv"), std::string::npos)
        << r.err;
    // The log says where the battle's recording is kept; played back, it meets the same error.
    const fs::path kept = dir / "s" / "lastBattle.skreplay";
    EXPECT_NE(r.err.find("its recording is kept at " + kept.string()), std::string::npos) << r.err;
    ASSERT_TRUE(fs::exists(kept));
    // The damaged assets are passed again because the error comes from them, and the profile is a
    // new one so that the last check sees only what the replay wrote.
    RunResult again = run("--headless --replay " + quoted(kept.string()) + assets + " --save-dir " + saves("t"));
    EXPECT_EQ(again.exitCode, 3) << again.err;
    EXPECT_NE(again.err.find("skarnwell: the battle cannot start: level script data/levelData_0.csv"), std::string::npos)
        << again.err;
    EXPECT_FALSE(fs::exists(dir / "t" / "lastBattle.skreplay")) << "a replay keeps no recording of its own";
}

TEST_F(ProgramTest, ARecordedBotBattleReplaysToTheSameFiguresAndState) {
    const std::string file = quoted((dir / "battle.skreplay").string());
    // The recorded run is given level, seed and frame cap; the replay below gets none of them and
    // has to take its start and its end from the file.
    RunResult rec = run("--headless --level 2 --autoplay --seed 11 --frames 1500 --record " + file + " --save-dir " +
                        saves("rec"));
    ASSERT_EQ(rec.exitCode, 0) << rec.err;
    ASSERT_NE(linesStarting(rec.out, "recording: "), "") << rec.out;
    // Played back on saves of its own: the player's are never touched.
    RunResult rep = run("--headless --replay " + file + " --save-dir " + saves("rep"));
    ASSERT_EQ(rep.exitCode, 0) << rep.err;
    for (const char* line : {"battle: ", "frames: ", "distance: ", "score: ", "coins: ", "kills: ", "hp: ", "state: "}) {
        // Checked first because two missing lines would both be empty strings and compare equal.
        EXPECT_NE(linesStarting(rec.out, line), "") << line;
        EXPECT_EQ(linesStarting(rep.out, line), linesStarting(rec.out, line)) << line;
    }
    EXPECT_NE(linesStarting(rep.out, "replay: the run ended as recorded"), "") << rep.out;
    EXPECT_FALSE(fs::exists(dir / "rep" / "userData.dat")) << "the replay wrote into the player's folder";
}

TEST_F(ProgramTest, ARecordingThatCannotBePlayedIsRefusedAndTheGameStartsNormally) {
    std::string recorded;
    {
        const std::string file = (dir / "good.skreplay").string();
        ASSERT_EQ(run("--headless --frames 20 --record " + quoted(file) + " --save-dir " + saves("g")).exitCode, 0);
        recorded = slurp(file);
        ASSERT_GT(recorded.size(), 50u);
    }
    std::string otherVersion = recorded;
    // The version stands in the file as plain text. Swapping its first character for another digit
    // keeps the length, so 1.2 becomes 9.2 and 9.1 becomes 8.1. The version must be given as the
    // reason, even if the change upsets other checks on the file.
    const size_t v = otherVersion.find(SKARNWELL_VERSION_TEXT);
    ASSERT_NE(v, std::string::npos);
    otherVersion[v] = otherVersion[v] == '9' ? '8' : '9';
    std::string garbage(4000, '\0');
    // A fixed pattern, wrapping at 256 (7, 138, 13 and so on), so that a failure can be repeated.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = char(i * 131 + 7);
    struct Case {
        // Also names the recording and the profile folder; the space in "other version" takes both
        // through the quoting.
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"truncated", recorded.substr(0, recorded.size() / 2), "it is truncated"},
        {"other version", otherVersion, "a recording plays back only on the version that made it"},
        {"garbage", garbage, "it is not a Skarnwell recording"},
    };
    for (const Case& c : cases) {
        const fs::path file = dir / (std::string(c.name) + ".skreplay");
        std::ofstream(file, std::ios::binary) << c.bytes;
        // The cap is for the normal game that follows the refusal, which would otherwise have no
        // end set here.
        RunResult r = run("--headless --frames 30 --replay " + quoted(file.string()) + " --save-dir " + saves(c.name));
        EXPECT_EQ(r.exitCode, 0) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find("the recording " + file.string() + " cannot be played: "), std::string::npos)
            << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find("starting normally"), std::string::npos) << c.name;
        // The title ran on the player's own saves.
        EXPECT_NE(linesStarting(r.out, "last frame: "), "") << c.name << ": " << r.out;
        EXPECT_EQ(linesStarting(r.out, "replay: "), "") << c.name;
        EXPECT_TRUE(fs::exists(dir / c.name / "userData.dat")) << c.name;
    }
    // The undamaged recording is used, so the refusal can only be about combining the switches.
    EXPECT_EQ(run("--headless --replay " + quoted((dir / "good.skreplay").string()) + " --level 3").exitCode, 2);
}
