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

struct RunResult {
    int exitCode = -1;
    std::string out, err;
};

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / ("sk_program_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    /// Runs the program with `args` in `cwd` (the test's folder by default), stdin closed. The
    /// timeout only guards against a hang; no run here comes near it.
    RunResult run(const std::string& args, const fs::path& cwd = {}) {
        const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
        std::string cmd = "cd " + quoted((cwd.empty() ? dir : cwd).string()) + " && timeout 300 " +
                          quoted(SKARNWELL_PROGRAM) + " " + args + " >" + quoted(out.string()) + " 2>" +
                          quoted(err.string()) + " </dev/null";
        int status = std::system(cmd.c_str());
        RunResult r;
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = slurp(out);
        r.err = slurp(err);
        return r;
    }
    /// A fresh profile folder of its own for each run.
    std::string saves(const std::string& name) { return quoted((dir / name).string()); }

    fs::path dir;
};

} // namespace

TEST_F(ProgramTest, RelativeAssetFolderIsReadOnce) {
    const fs::path assets = fs::path(SKARNWELL_ASSETS).lexically_normal();
    const fs::path parent = assets.has_filename() ? assets.parent_path() : assets.parent_path().parent_path();
    const std::string name = (assets.has_filename() ? assets : assets.parent_path()).filename().string();
    RunResult r = run("--headless --assets " + quoted(name) + " --level 1 --autoplay --frames 300 --save-dir " + saves("s"),
                parent);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("missing"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("battle: running"), std::string::npos) << r.out;
}
