// The game's sounds: every file exists, is a well-formed gapless MP3 of the expected length that
// SDL2_mixer decodes, the music loops join without a seam, and the generator is deterministic.
#include "Mp3Encoder.h"
#include "Recipe.h"
#include "Render.h"
#include "ToolsTestUtil.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// Each name serves twice: as sound/<name>.mp3 among the assets and as sound/<name>.sfx among the
// sources. A new entry needs both, or the tests below fail.
const char* const kEffects[] = {
    "boss_die", "car_start", "change_hard_btn", "choose_lv", "click_btn_1", "click_btn_2", "enemy_die",
    "get_diamond", "get_item", "get_money", "get_up_item", "laser", "lottery", "lottery_reward",
    "missile_warning", "open_lottery", "open_shop", "open_tec", "rocket", "role_die", "role_move",
    "role_shoot", "setment", "sprint", "unlock_car", "up_tec", "wingman_laser",
    "hit_armour", "hit_car", "coin_tick", "big_boom", "revive"};
// Songs follow the same rule with a .song recipe, and are expected in stereo where effects are
// mono.
const char* const kSongs[] = {"bgm", "bgm_boss"};

// What parseMp3() learns from one file. The other fields are to be trusted only when ok is true;
// otherwise error says why.
struct Mp3Info {
    bool ok = false;
    std::string error;
    int channels = 0;
    int sampleRate = 0;
    size_t audioFrames = 0; ///< frames after the tag frame
    int delay = -1, padding = -1;
    // A Layer III frame of MPEG-1 holds 1152 samples, and the encoder's delay and padding are
    // trimmed off. With 40 frames, delay 576 and padding 1404, this gives 46080 - 1980 = 44100,
    // one second at 44.1 kHz.
    int64_t samples() const { return static_cast<int64_t>(audioFrames) * 1152 - delay - padding; }
};

/// Walks the MPEG-1 Layer III frame chain from the first byte to the last and reads the LAME tag.
Mp3Info parseMp3(const std::string& b) {
    // Both tables are indexed by bits of the frame header. They have no entry for bitrate index 15
    // or rate index 3, so those must be refused before the lookup.
    static const int kRates[] = {44100, 48000, 32000};
    static const int kBitrates[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    Mp3Info info;
    size_t pos = 0;
    size_t frames = 0;
    // At the top of the loop pos is always the first byte of a frame. As frames must follow one
    // another without a gap, stray bytes before, between or after them end in an error.
    while (pos < b.size()) {
        if (pos + 4 > b.size()) { info.error = "truncated header"; return info; }
        const auto h = [&](size_t i) { return static_cast<unsigned char>(b[pos + i]); };
        // The mask drops the lowest bit, which tells whether a checksum is present, so a second
        // byte of 0xFA or 0xFB is accepted. The remaining bits fix the version to MPEG-1 and the
        // layer to III.
        if (h(0) != 0xFF || (h(1) & 0xFE) != 0xFA) { info.error = "no MPEG-1 layer III sync at " + std::to_string(pos); return info; }
        // The third byte holds the bitrate index in its upper four bits, then two bits of rate
        // index and the padding bit. 0x92 gives 9, 0 and 1: 128 kbit/s at 44100 Hz with one extra
        // byte.
        const int bi = h(2) >> 4, si = (h(2) >> 2) & 3, pad = (h(2) >> 1) & 1;
        if (bi == 0 || bi == 15 || si == 3) { info.error = "bad bitrate or rate"; return info; }
        const int rate = kRates[si];
        // Channel mode 3 is mono; the other three modes all carry two channels.
        const int channels = (h(3) >> 6) == 3 ? 1 : 2;
        // The division must cut the fraction off. 144 * 128 * 1000 / 44100 is 417.96, so the frame
        // is 417 bytes long, or 418 with padding. A rounded value would put pos beside the next
        // header.
        const size_t len = static_cast<size_t>(144 * kBitrates[bi] * 1000 / rate + pad);
        if (pos + len > b.size()) { info.error = "last frame cut short"; return info; }
        if (frames == 0) {
            info.channels = channels;
            info.sampleRate = rate;
            // The tag sits behind the 4-byte header and the side information, which takes 17 bytes
            // in mono and 32 in stereo.
            const size_t tag = pos + 4 + (channels == 1 ? 17 : 32);
            const std::string id = b.substr(tag, 4);
            if (id != "Info" && id != "Xing") { info.error = "no Info tag in the first frame"; return info; }
            // The flags are a 4-byte big-endian number after the tag's name, so the low bits that
            // matter are in its last byte.
            const uint32_t flags = static_cast<unsigned char>(b[tag + 7]);
            // Each flag announces an optional field before the LAME part: frame count, byte count,
            // a 100-byte seek table and quality. With all four present, the LAME part starts 8 +
            // 112 = 120 bytes after the tag.
            size_t lame = tag + 8 + ((flags & 1) ? 4 : 0) + ((flags & 2) ? 4 : 0) + ((flags & 4) ? 100 : 0) + ((flags & 8) ? 4 : 0);
            if (b.compare(lame, 4, "LAME") != 0) { info.error = "no LAME extension"; return info; }
            const auto u = [&](size_t i) { return static_cast<int>(static_cast<unsigned char>(b[lame + i])); };
            // Two 12-bit numbers share three bytes. The bytes 0x24 0x05 0x7C give a delay of 0x240
            // = 576 and a padding of 0x57C = 1404.
            info.delay = (u(21) << 4) | (u(22) >> 4);
            info.padding = ((u(22) & 15) << 8) | u(23);
        } else if (rate != info.sampleRate || channels != info.channels) {
            info.error = "format changes mid-stream";
            return info;
        }
        ++frames;
        pos += len;
    }
    // The first frame carries the tag and no sound, so it is not counted. The test for 0 keeps the
    // unsigned subtraction from wrapping on an empty file.
    info.audioFrames = frames > 0 ? frames - 1 : 0;
    info.ok = frames > 1;
    if (!info.ok) info.error = "no audio frames";
    return info;
}

/// The PCM that the recipe renders to: the length every decoder must give back.
bool renderRecipe(const std::string& name, bool song, std::vector<float>& left, std::vector<float>& right,
                  sgen::SongRecipe* songOut = nullptr) {
    // The name and the kind choose the recipe file. A missing one returns false without a message
    // of its own, while a recipe that does not parse also reports its error.
    std::string text, error;
    if (!tt::readFile(tt::sourcePath("sound/" + name + (song ? ".song" : ".sfx")), text)) return false;
    if (song) {
        sgen::SongRecipe r;
        if (!sgen::parseSong(text, r, error)) { ADD_FAILURE() << name << ": " << error; return false; }
        auto pcm = sgen::renderSong(r);
        left = std::move(pcm.left);
        right = std::move(pcm.right);
        if (songOut) *songOut = r;
    } else {
        sgen::EffectRecipe r;
        if (!sgen::parseEffect(text, r, error)) { ADD_FAILURE() << name << ": " << error; return false; }
        left = sgen::renderEffect(r);
        // Effects are mono: the samples are all in left, and right is emptied so that nothing from
        // an earlier use remains.
        right.clear();
    }
    return true;
}

// The sum stops at the end of v but is still divided by count, so a window reaching past the end
// counts the rest as silence. The maximum with 1 avoids dividing by zero. For the samples 0.3 and
// 0.4 the result is the root of 0.25 / 2, about 0.354.
double rms(const std::vector<float>& v, size_t from, size_t count) {
    double s = 0;
    for (size_t i = from; i < from + count && i < v.size(); ++i) s += double(v[i]) * v[i];
    return std::sqrt(s / std::max<size_t>(1, count));
}

/// How far the first sample of the loop is from the last, against the loop's largest steps.
void expectSeamless(const std::vector<float>& x, const std::string& what) {
    // Short input would make the percentile below meaningless. A failed ASSERT leaves this helper
    // only, and the calling test goes on.
    ASSERT_GT(x.size(), 1000u);
    std::vector<float> steps;
    steps.reserve(x.size());
    for (size_t i = 1; i < x.size(); ++i) steps.push_back(std::fabs(x[i] - x[i - 1]));
    // nth_element puts the step of rank 99 percent at its place without sorting the rest: of 1000
    // steps it is the one at index 990. The order of steps is lost, which does no harm because the
    // wrap is measured on x.
    std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 99 / 100), steps.end());
    const float p99 = steps[steps.size() * 99 / 100];
    // The step from the last sample back to the first must be no larger than what 99 percent of
    // the ordinary steps stay within, so the limit adapts to how bright or loud the music is.
    EXPECT_LE(std::fabs(x.front() - x.back()), p99) << what << ": the loop jumps where it wraps";
}

// Opens SDL's audio once for all tests of this fixture and closes it after the last one. Tests
// must look at open_ first, because a machine without MP3 support is not a failure.
class SdlAudio : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The final 0 means an SDL_AUDIODRIVER already set in the environment is kept. Otherwise
        // the dummy driver lets the mixer run without a sound card.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
        // The chain stops at the first step that fails, so open_ is true only when SDL, the MP3
        // decoder and the mixer are all ready. Mix_Init returns a set of flags, hence the mask.
        open_ = SDL_Init(SDL_INIT_AUDIO) == 0 && (Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) != 0 &&
                Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
    }
    static void TearDownTestSuite() {
        // The device is closed only if it was opened, and the libraries are shut down in the
        // reverse order of their start.
        if (open_) Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }
    static bool open_;
};
// A static data member that is not inline needs this one definition outside the class, or the
// program does not link.
bool SdlAudio::open_ = false;

} // namespace

TEST(SoundFiles, EveryNamedSoundIsAWellFormedGaplessMp3OfItsRecipesLength) {
    std::vector<std::pair<std::string, bool>> all;
    for (const char* e : kEffects) all.emplace_back(e, false);
    for (const char* s : kSongs) all.emplace_back(s, true);
    for (const auto& [name, song] : all) {
        SCOPED_TRACE(name);
        std::string bytes;
        ASSERT_TRUE(tt::readFile(tt::assetPath("sound/" + name + ".mp3"), bytes)) << "missing sound/" << name << ".mp3";
        const Mp3Info info = parseMp3(bytes);
        ASSERT_TRUE(info.ok) << info.error;
        EXPECT_EQ(info.sampleRate, 44100);
        EXPECT_EQ(info.channels, song ? 2 : 1);
        std::vector<float> l, r;
        ASSERT_TRUE(renderRecipe(name, song, l, r));
        // Ties the encoded file to its recipe: frames less delay and padding must be exactly the
        // rendered length. The tests that look at the recipe alone rely on this for what they say
        // about the files.
        EXPECT_EQ(info.samples(), static_cast<int64_t>(l.size())) << "the tag's delay and padding do not trim to the PCM";
        EXPECT_GT(rms(l, 0, l.size()), 0.01) << "silent";
    }
}

TEST(SoundFiles, EffectLengthsSuitTheirUse) {
    struct Case { const char* name; double minSeconds, maxSeconds; };
    // Clicks must be short enough for fast tapping, the shot short enough to repeat every volley,
    // the wheel spin as long as the wheel turns (at least 5 s), explosions long enough to be felt.
    const Case cases[] = {{"click_btn_1", 0.03, 0.15}, {"click_btn_2", 0.03, 0.15}, {"role_shoot", 0.04, 0.15},
                          {"lottery", 5.0, 9.0},        {"boss_die", 1.2, 4.0},      {"enemy_die", 0.3, 1.5},
                          {"get_money", 0.1, 0.5},      {"hit_armour", 0.05, 0.3},   {"hit_car", 0.1, 0.5},
                          {"coin_tick", 0.03, 0.2},     {"big_boom", 0.6, 2.5},      {"revive", 0.4, 1.5}};
    // The length is measured on the rendered recipe, not on the MP3, so no decoder is needed.
    for (const Case& c : cases) {
        std::vector<float> l, r;
        ASSERT_TRUE(renderRecipe(c.name, false, l, r));
        const double seconds = static_cast<double>(l.size()) / sgen::kSampleRate;
        EXPECT_GE(seconds, c.minSeconds) << c.name;
        EXPECT_LE(seconds, c.maxSeconds) << c.name;
    }
}

TEST(SoundFiles, EffectsStartAndEndQuietlyAndDoNotClip) {
    for (const char* name : kEffects) {
        std::vector<float> l, r;
        ASSERT_TRUE(renderRecipe(name, false, l, r));
        // The peak is taken over absolute values, as a negative swing beyond -1 would clip just
        // like a positive one. Exactly 1.0 is still full scale and passes.
        float peak = 0;
        for (float v : l) peak = std::max(peak, std::fabs(v));
        EXPECT_LE(peak, 1.0f) << name;
        // A sound that stops away from zero is heard as a click. The start has a looser limit,
        // 0.05 against 0.001, which leaves room for a sharp attack.
        EXPECT_LT(std::fabs(l.back()), 1e-3f) << name << " ends on a click";
        EXPECT_LT(std::fabs(l.front()), 0.05f) << name << " starts on a click";
    }
}

TEST(MusicLoop, BothTracksAreWholeBarsThatWrapWithoutAJumpOrAFade) {
    for (const char* name : kSongs) {
        SCOPED_TRACE(name);
        std::vector<float> l, r;
        sgen::SongRecipe song;
        ASSERT_TRUE(renderRecipe(name, true, l, r, &song));
        // A bar is four beats of 60 / tempo seconds, hence 240 / tempo: at tempo 120 it lasts 2
        // seconds.
        const double barSamples = 240.0 / song.tempo * sgen::kSampleRate;
        // Rounding is done once, on the whole loop. Rounding every bar would add up fractions of a
        // sample and give a different length.
        EXPECT_EQ(static_cast<int64_t>(l.size()), std::llround(song.bars * barSamples));
        EXPECT_GE(l.size(), static_cast<size_t>(15 * sgen::kSampleRate)) << "a loop this short grows tiresome";
        expectSeamless(l, "left");
        expectSeamless(r, "right");
        // No fade: the last and first 200 ms are as loud as the music around them.
        const size_t w = sgen::kSampleRate / 5;
        const double whole = rms(l, 0, l.size());
        // The ends are measured against the whole track, so the test does not depend on the mix
        // level: if the track's level is 0.2, each end must be above 0.08.
        EXPECT_GT(rms(l, l.size() - w, w), 0.4 * whole);
        EXPECT_GT(rms(l, 0, w), 0.4 * whole);
    }
}

TEST(MusicLoop, ANoteRingingOverTheBarLineContinuesAtTheLoopStart) {
    // One bar, one long note on the last step: its release must wrap to the top of the loop.
    const std::string text =
        "tempo 120\nsteps 16\nbars 1\n"
        "instrument pad wave=saw attack=0.01 sustain=1 release=0.6\n"
        "pattern p : . . . . . . . . . . . . . . . C4\n"
        "track t inst=pad vol=0.5 : p\n";
    // At tempo 120 the bar lasts 2 s and each of the 16 steps 0.125 s, so the note starts at 1.875
    // s. Its 0.6 s release cannot fit before the bar ends and has to sound at the start.
    sgen::SongRecipe r;
    std::string error;
    ASSERT_TRUE(sgen::parseSong(text, r, error)) << error;
    const auto pcm = sgen::renderSong(r);
    // The loop must keep its one bar: a tail that made the buffer longer would leave a gap or a
    // shift when it repeats.
    ASSERT_EQ(static_cast<int64_t>(pcm.left.size()), r.loopSamples());
    // The first 15 steps are rests, so any sound in the first 0.1 s can come only from the wrapped
    // release.
    EXPECT_GT(rms(pcm.left, 0, sgen::kSampleRate / 10), 0.05) << "the tail was cut at the loop end";
    expectSeamless(pcm.left, "wrapped tail");
}

TEST(SoundRecipes, FaultsAreReportedWithTheirLine) {
    struct Case { const char* text; bool song; const char* expect; };
    const Case cases[] = {
        {"length 0.5\nlayer wave=buzz\n", false, "line 2"},
        {"length 0.5\nlayer wave=sine freq=abc\n", false, "line 2"},
        {"length 0.5\n", false, "at least one layer"},
        {"length -1\nlayer wave=sine\n", false, "line 1"},
        {"bars 1\ninstrument a wave=sine\npattern p : C4 . .\ntrack t inst=a : p\n", true, "line 3"},
        {"bars 2\ninstrument a wave=sine\npattern p : C4 . . . . . . . . . . . . . . .\ntrack t inst=a : p\n", true, "line 4"},
        {"bars 1\ninstrument a wave=sine\npattern p : H4 . . . . . . . . . . . . . . .\n", true, "line 3"},
        {"bars 1\ntrack t inst=none : _\n", true, "line 2"},
    };
    // The two kinds of recipe have their own types and parsers, so the flag song picks the branch
    // and the checks after it are shared.
    for (const Case& c : cases) {
        std::string error;
        bool ok;
        if (c.song) {
            sgen::SongRecipe r;
            ok = sgen::parseSong(c.text, r, error);
        } else {
            sgen::EffectRecipe r;
            ok = sgen::parseEffect(c.text, r, error);
        }
        EXPECT_FALSE(ok) << c.text;
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.text << " gave: " << error;
    }
    // The numbers are MIDI notes, 12 * (octave + 1) plus the semitone above C. A4 is 60 + 9 = 69,
    // C#5 is 72 + 1 = 73 and Bb2 is 36 + 10 = 46, which covers plain, sharp and flat names.
    EXPECT_EQ(sgen::parseNoteName("A4"), 69);
    EXPECT_EQ(sgen::parseNoteName("C#5"), 73);
    EXPECT_EQ(sgen::parseNoteName("Bb2"), 46);
}

TEST_F(SdlAudio, TheMixerDecodesEverySoundToItsExactLength) {
    if (!open_) GTEST_SKIP() << "no SDL audio: " << SDL_GetError();
    std::vector<std::pair<std::string, bool>> all;
    for (const char* e : kEffects) all.emplace_back(e, false);
    for (const char* s : kSongs) all.emplace_back(s, true);
    for (const auto& [name, song] : all) {
        SCOPED_TRACE(name);
        // Mix_LoadWAV decodes the whole file into memory and converts it to the mixer's format, so
        // mono effects arrive as stereo too and one frame takes 4 bytes for both kinds.
        Mix_Chunk* chunk = Mix_LoadWAV(tt::assetPath("sound/" + name + ".mp3").c_str());
        ASSERT_NE(chunk, nullptr) << Mix_GetError();
        const size_t frames = chunk->alen / 4; // 16-bit stereo
        std::vector<float> l, r;
        ASSERT_TRUE(renderRecipe(name, song, l, r));
        // Gapless trimming gives back exactly what was encoded: a loop has no gap at its seam.
        EXPECT_EQ(frames, l.size());
        if (song) {
            const auto* s = reinterpret_cast<const int16_t*>(chunk->abuf);
            std::vector<float> left(frames);
            // Left and right alternate, so the left channel is at the even places. Dividing by
            // 32768 maps the 16-bit range to -1 up to just below 1, the scale expectSeamless() is
            // used with elsewhere.
            for (size_t i = 0; i < frames; ++i) left[i] = s[2 * i] / 32768.0f;
            expectSeamless(left, "decoded left");
        }
        Mix_FreeChunk(chunk);
    }
}

// Encodes two effects twice and one song once, and compares them with the build's files, so a
// change in the recipes, the renderer or the encoder shows up until the assets are rebuilt.
TEST(SoundGenerator, TwoRunsWriteIdenticalBytes) {
    const std::string dir = tt::makeTempDir("soundgen");
    ASSERT_FALSE(dir.empty());
    // Both rounds write to the same a.mp3 and b.mp3. This works because each run must succeed
    // before its output is read back.
    for (const char* name : {"enemy_die", "lottery"}) {
        const std::string src = tt::sourcePath(std::string("sound/") + name + ".sfx");
        ASSERT_TRUE(tt::run(std::string(SOUNDGEN_EXE) + " effect " + src + " " + dir + "/a.mp3"));
        ASSERT_TRUE(tt::run(std::string(SOUNDGEN_EXE) + " effect " + src + " " + dir + "/b.mp3"));
        std::string a, b, built;
        ASSERT_TRUE(tt::readFile(dir + "/a.mp3", a));
        ASSERT_TRUE(tt::readFile(dir + "/b.mp3", b));
        ASSERT_TRUE(tt::readFile(tt::assetPath(std::string("sound/") + name + ".mp3"), built));
        EXPECT_TRUE(a == b) << name;
        EXPECT_TRUE(a == built) << name << " differs from the build's copy";
    }
    const std::string song = tt::sourcePath("sound/bgm_boss.song");
    // One run is enough for the song, since equality with the build's copy already compares two
    // separate runs.
    ASSERT_TRUE(tt::run(std::string(SOUNDGEN_EXE) + " song " + song + " " + dir + "/s.mp3"));
    std::string s, built;
    ASSERT_TRUE(tt::readFile(dir + "/s.mp3", s));
    ASSERT_TRUE(tt::readFile(tt::assetPath("sound/bgm_boss.mp3"), built));
    EXPECT_TRUE(s == built);
    // A broken recipe fails the run and leaves no file behind.
    std::ofstream(dir + "/bad.sfx") << "length 1\nlayer wave=nope\n";
    // The wave name does not exist, so the tool must return an error code, and the check after it
    // makes sure that no partial MP3 could be picked up as a finished sound.
    EXPECT_FALSE(tt::run(std::string(SOUNDGEN_EXE) + " effect " + dir + "/bad.sfx " + dir + "/bad.mp3 2>/dev/null"));
    EXPECT_FALSE(tt::fileExists(dir + "/bad.mp3"));
    std::filesystem::remove_all(dir);
}
