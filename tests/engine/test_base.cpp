/*
 * Checks the engine's base services without a director or a render device: property list parsing,
 * file reading and saving, random draws, and reference counting with the autorelease pool. The
 * file tests each work in a folder of their own under the system's temporary directory, emptied
 * before use and removed at the end. FileUtils and Random keep state across tests, so a test that
 * installs a hook or search paths puts them back, and one that needs certain draws seeds first.
 */
#include "engine/FileUtils.h"
#include "engine/Plist.h"
#include "engine/Random.h"
#include "engine/Ref.h"

#include <bit>
#include <climits>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace eng;

TEST(Plist, ReadsRealWorldQuirks) {
    // Gathers oddities that the parser must accept in one document: a byte order mark, CR LF line
    // ends, a comment before the root, a document type line and empty elements.
    const std::string text =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<!-- comment before root -->\r\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\r\n"
        "<plist version=\"1.0\"><dict>\r\n"
        "  <key>a</key><integer>500.0</integer>\r\n"
        "  <key>b</key><real>500</real>\r\n"
        "  <key>c</key><integer></integer>\r\n"
        "  <key>d</key><string>  keep &amp; <![CDATA[<raw>]]> </string>\r\n"
        "  <key>e</key><string/>\r\n"
        "  <key>f</key><dict/>\r\n"
        "  <key>g</key><array><true/><false/><data>aGVs\n bG8=</data></array>\r\n"
        "</dict></plist>";
    PlistResult r = parsePlist(text, "quirks");
    ASSERT_TRUE(r.ok) << r.error;
    const ValueMap& m = r.root.asValueMap();
    // An integer written with a fraction is still read as a number, 500.0 as 500, and an empty one
    // counts as 0.
    EXPECT_EQ(valueAt(m, "a").asInt(), 500);
    EXPECT_FLOAT_EQ(valueAt(m, "b").asFloat(), 500.0f);
    EXPECT_EQ(valueAt(m, "c").asInt(), 0);
    // Spaces inside a string are kept, the entity is decoded, and the CDATA part joins the text
    // around it with its angle brackets as plain characters.
    EXPECT_EQ(valueAt(m, "d").asString(), "  keep & <raw> ");
    EXPECT_EQ(valueAt(m, "e").asString(), "");
    EXPECT_EQ(valueAt(m, "f").getType(), Value::Type::Map);
    const ValueVector& g = valueAt(m, "g").asValueVector();
    ASSERT_EQ(g.size(), 3u);
    EXPECT_TRUE(g[0].asBool());
    EXPECT_FALSE(g[1].asBool());
    // The line break and the space in the middle of the base64 text are skipped, so both halves
    // decode as one value.
    EXPECT_EQ(std::string(g[2].asData().begin(), g[2].asData().end()), "hello");
}

TEST(Plist, RejectsBadInputWithAMessage) {
    // Each needle is a piece of the message that has to name the cause, so a refusal for the wrong
    // reason fails too.
    struct Case { const char* text; const char* needle; } cases[] = {
        {"bplist00\x01\x02", "binary"},
        {"<plist><dict><key>a</key></dict></plist>", "no value"},
        {"<plist><dict><string>x</string></dict></plist>", "expected <key>"},
        {"<plist><dict><key>a</key><integer>1</integer>", "XML error"},
        {"<notplist/>", "no <plist>"},
        {"<plist><bogus/></plist>", "unknown element"},
    };
    for (const Case& c : cases) {
        PlistResult r = parsePlist(c.text, "bad");
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_NE(r.error.find(c.needle), std::string::npos) << r.error;
    }
}

TEST(FileUtils, AtomicWriteReplacesAndFailureKeepsOldFile) {
    auto dir = std::filesystem::temp_directory_path() / "sk_fileutils_test";
    // A folder left by a run that stopped halfway would change the results, so it is removed
    // first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string path = (dir / "save.dat").string();
    FileUtils* fu = FileUtils::getInstance();
    // The hook (the browser copies its storage out then) hears each save that went through.
    std::vector<std::string> saved;
    fu->setAfterSaveHook([&](const std::string& p) { saved.push_back(p); });
    ASSERT_TRUE(fu->writeFileAtomically(path, "old", 3));
    ASSERT_TRUE(fu->writeFileAtomically(path, "newer", 5));
    EXPECT_EQ(saved, (std::vector<std::string>{path, path}));
    std::vector<uint8_t> data;
    ASSERT_TRUE(fu->readWholeFile(path, data));
    EXPECT_EQ(std::string(data.begin(), data.end()), "newer");
    // A folder in the temporary file's place makes the write fail: the old file must survive.
    std::filesystem::create_directories(path + ".tmp");
    // The write goes to path + ".tmp" before it replaces the target. With a folder of that name in
    // the way it fails before touching the old file, and the hook is not called, so saved stays at
    // 2.
    EXPECT_FALSE(fu->writeFileAtomically(path, "lost", 4));
    EXPECT_EQ(saved.size(), 2u);
    // FileUtils outlives this test and the hook refers to the local vector, so it has to be taken
    // out before saved goes away.
    fu->setAfterSaveHook(nullptr);
    ASSERT_TRUE(fu->readWholeFile(path, data));
    EXPECT_EQ(std::string(data.begin(), data.end()), "newer");
    std::filesystem::remove_all(dir);
}

TEST(FileUtils, ReadsOnlyRegularFilesUpToTheLimit) {
    auto dir = std::filesystem::temp_directory_path() / "sk_fileutils_read_test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "folder");
    FileUtils* fu = FileUtils::getInstance();
    const std::string file = (dir / "f.bin").string();
    ASSERT_TRUE(fu->writeFileAtomically(file, "0123456789", 10));
    // Opening a pipe for reading normally blocks until someone writes, so a reader that opens it
    // the plain way would hang the test here.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);

    // Filled beforehand so that the empty checks prove a failed read clears the buffer instead of
    // leaving old bytes in it.
    std::vector<uint8_t> data{1, 2, 3};
    EXPECT_FALSE(fu->readWholeFile((dir / "folder").string(), data));
    EXPECT_TRUE(data.empty());
    EXPECT_FALSE(fu->readWholeFile((dir / "pipe").string(), data)) << "refused without waiting for a writer";
    EXPECT_FALSE(fu->readWholeFile((dir / "missing").string(), data));
    // The limit is inclusive: the file has 10 bytes, so 9 refuses it and 10 reads it whole.
    EXPECT_FALSE(fu->readWholeFile(file, data, 9));
    EXPECT_TRUE(data.empty());
    ASSERT_TRUE(fu->readWholeFile(file, data, 10));
    EXPECT_EQ(std::string(data.begin(), data.end()), "0123456789");
    ASSERT_TRUE(fu->writeFileAtomically(file, "", 0));
    // An empty file is a successful read. Since failure leaves the buffer empty too, only the
    // return value tells them apart.
    EXPECT_TRUE(fu->readWholeFile(file, data));
    EXPECT_TRUE(data.empty());
    // Asset reads go the same way: a folder named like an asset is no asset.
    const std::vector<std::string> searchPaths = fu->getSearchPaths();
    // The search paths belong to the shared FileUtils, so the old ones are saved above and put
    // back below for the tests that follow.
    fu->setSearchPaths({dir.string()});
    // These two getters have no success flag and report a refused file as an empty result.
    EXPECT_TRUE(fu->getDataFromFile("folder").empty());
    EXPECT_TRUE(fu->getStringFromFile("pipe").empty());
    fu->setSearchPaths(searchPaths);
    std::filesystem::remove_all(dir);
}

TEST(FileUtils, StaleTemporaryOfAnInterruptedSaveIsRemoved) {
    auto dir = std::filesystem::temp_directory_path() / "sk_fileutils_tmp_test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    FileUtils* fu = FileUtils::getInstance();
    const std::string path = (dir / "save.dat").string();
    ASSERT_TRUE(fu->writeFileAtomically(path, "whole", 5));
    // Plays an interrupted save: half of the data sits under the temporary name while the complete
    // file is still in place.
    ASSERT_TRUE(fu->writeFileAtomically(FileUtils::temporaryPathFor(path), "ha", 2));
    EXPECT_TRUE(fu->removeStaleTemporary(path));
    EXPECT_FALSE(std::filesystem::exists(FileUtils::temporaryPathFor(path)));
    EXPECT_FALSE(fu->removeStaleTemporary(path)) << "nothing left to remove";
    // Only files: a folder in that place is not ours to delete.
    std::filesystem::create_directory(FileUtils::temporaryPathFor(path));
    EXPECT_FALSE(fu->removeStaleTemporary(path));
    EXPECT_TRUE(std::filesystem::is_directory(FileUtils::temporaryPathFor(path)));
    std::vector<uint8_t> data;
    // Clearing up must leave the finished save itself alone.
    ASSERT_TRUE(fu->readWholeFile(path, data));
    EXPECT_EQ(std::string(data.begin(), data.end()), "whole");
    std::filesystem::remove_all(dir);
}

TEST(Random, IntegerRangesIncludeBothEndsAndSeedReplays) {
    // 2000 draws from three values make it practically certain that both ends turn up if they can.
    Random::seed(7);
    bool sawLo = false, sawHi = false;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::randomInt(1, 3);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 3);
        sawLo |= v == 1;
        sawHi |= v == 3;
    }
    EXPECT_TRUE(sawLo && sawHi);
    Random::seed(42);
    int a = Random::randomInt(0, 1000000);
    Random::seed(42);
    EXPECT_EQ(Random::randomInt(0, 1000000), a);
}

// The draws are written out rather than left to the standard library, so the desktop and
// the browser builds (two different libraries) replay a seed alike. These numbers are what
// seed 7 gives, bit for bit, on every platform.
TEST(Random, SeedGivesTheSameDrawsOnEveryPlatform) {
    Random::seed(7);
    // Elements in braces are evaluated from left to right, so the order of the draws is fixed. As
    // function arguments they could run in any order and give other numbers.
    const int ints[] = {Random::randomInt(1, 3), Random::randomInt(0, 1000000), Random::randomInt(-5, 5),
                        Random::randomInt(INT_MIN, INT_MAX), Random::randomInt(1, 25)};
    EXPECT_THAT(ints, ::testing::ElementsAre(1, 227339, 3, -777508362, 11));
    // Goes on with the same sequence after the five integers, so adding or removing a draw above
    // changes these values too.
    const float reals[] = {Random::randomFloat(-3.5f, 7.25f), Random::minus1To1(), Random::zeroTo1()};
    // The bits are compared because EXPECT_FLOAT_EQ would accept a neighbouring value, and a
    // replay has to match exactly.
    EXPECT_EQ(std::bit_cast<uint32_t>(reals[0]), 0x40e08238u);
    EXPECT_EQ(std::bit_cast<uint32_t>(reals[1]), 0x3ee4d410u);
    EXPECT_EQ(std::bit_cast<uint32_t>(reals[2]), 0x3ee9426du);
    // Reversed ends and a single value.
    Random::seed(1);
    for (int i = 0; i < 200; ++i) {
        // Ends given the wrong way round mean the same range, here -9 to 9.
        const int v = Random::randomInt(9, -9);
        ASSERT_GE(v, -9);
        ASSERT_LE(v, 9);
        ASSERT_EQ(Random::randomInt(4, 4), 4);
        const float f = Random::zeroTo1();
        ASSERT_GE(f, 0.0f);
        // 1 itself is excluded, so a product such as zeroTo1() * n can serve as an offset below n
        // for small n.
        ASSERT_LT(f, 1.0f);
    }
}

TEST(Ref, AutoreleasePoolReleasesUnlessRetained) {
    // Reports its own destruction through a flag outside the object, so the test never has to look
    // into freed memory.
    struct Probe : Ref {
        bool* dead;
        explicit Probe(bool* d) : dead(d) {}
        ~Probe() override { *dead = true; }
    };
    bool deadA = false, deadB = false;
    auto* a = new Probe(&deadA);
    auto* b = new Probe(&deadB);
    a->autorelease();
    b->autorelease();
    // b now has a count of 2 and a still has 1. The drain takes one from each, which destroys a
    // and leaves b to the release below.
    b->retain();
    AutoreleasePool::current().drain();
    EXPECT_TRUE(deadA);
    EXPECT_FALSE(deadB);
    b->release();
    EXPECT_TRUE(deadB);
}
