/*
 * Writes and reads the byte form of a recorded run. ReplayWriter appends a header in begin and one
 * record for each event in add, and keeps a running hash of all it has appended; finish and
 * finishInto add an end record and the checksum without changing the writer, so recording can go
 * on afterwards. decodeReplay reads the same fields in the same order and checks each value before
 * it is used. Writer and reader share the limits and helpers below, so a change to the layout has
 * to be made on both sides.
 */
#include "app/ReplayFile.h"

#include "engine/ui/FocusNavigator.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace {

// The start value and multiplier of 64-bit FNV-1a.
constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;
constexpr uint8_t kEventTag = 1;
constexpr uint8_t kEndTag = 0;
// The header limits serve both sides: the writer cuts a field to its limit, and the reader refuses
// a longer one.
constexpr size_t kMaxVersion = 64;
constexpr size_t kMaxRandomState = 16384;
constexpr size_t kMaxGameInfo = 1024;
constexpr size_t kSaveSlack = 16; // as the profile's own reader: far larger is not a save
constexpr float kMaxCoordinate = 1e6f;
constexpr int kMaxTouchId = 1 << 20;

// Continues the hash h over n more bytes. Hashing two pieces in turn gives the same value as
// hashing them joined, which lets the writer keep its checksum as it goes while the reader
// computes it in one pass.
uint64_t fnv(uint64_t h, const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * kFnvPrime;
    return h;
}

// Decides the shape of an event's payload: touches carry an id and a position, other kinds a
// single byte. add and decodeReplay both ask it, so they agree on how many bytes follow the kind.
bool isTouch(eng::InputEvent::Kind k) {
    using K = eng::InputEvent::Kind;
    return k == K::TouchBegan || k == K::TouchMoved || k == K::TouchEnded || k == K::TouchCancelled;
}

// Folds the sign into the lowest bit so that small negative numbers stay short in putVar: 0, -1,
// 1, -2 become 0, 1, 2, 3. Without it -1 would take ten bytes.
uint64_t zigzag(int64_t v) { return (uint64_t(v) << 1) ^ uint64_t(v >> 63); }
int64_t unzigzag(uint64_t v) { return int64_t(v >> 1) ^ -int64_t(v & 1); }

/// Reads the file front to back; every read says whether the bytes were there.
struct Reader {
    const std::vector<uint8_t>& b;
    size_t at = 0;
    bool take(void* out, size_t n) {
        // at never passes the end, so the subtraction cannot wrap. A failed read leaves at where
        // it was.
        if (b.size() - at < n) return false;
        std::memcpy(out, b.data() + at, n);
        at += n;
        return true;
    }
    bool u8(uint8_t& v) { return take(&v, 1); }
    bool u32(uint32_t& v) {
        uint8_t x[4];
        if (!take(x, 4)) return false;
        // Put together byte by byte, lowest first, so the file reads the same whatever the byte
        // order of the machine.
        v = uint32_t(x[0]) | uint32_t(x[1]) << 8 | uint32_t(x[2]) << 16 | uint32_t(x[3]) << 24;
        return true;
    }
    bool i32(int& v) {
        uint32_t u;
        if (!u32(u)) return false;
        v = std::bit_cast<int32_t>(u);
        return true;
    }
    bool u64(uint64_t& v) {
        uint32_t lo, hi;
        if (!u32(lo) || !u32(hi)) return false;
        v = uint64_t(lo) | uint64_t(hi) << 32;
        return true;
    }
    /// False for a missing byte or a number longer than 64 bits.
    bool var(uint64_t& v) {
        v = 0;
        // Seven bits a byte, lowest group first, with the top bit meaning that more follow: AC 02
        // gives 44 + (2 << 7) = 300. The shift passes 63 after ten bytes, and a tenth byte that
        // still asks for more is refused.
        for (int shift = 0; shift < 64; shift += 7) {
            uint8_t x;
            if (!u8(x)) return false;
            v |= uint64_t(x & 0x7f) << shift;
            if (!(x & 0x80)) return true;
        }
        return false;
    }
    /// A length-prefixed run of bytes of at most `max`; `tooLong` tells that case apart.
    bool blob(std::vector<uint8_t>& out, size_t max, bool& tooLong) {
        uint32_t n;
        tooLong = false;
        if (!u32(n)) return false;
        // The limit is tested before the bytes left, so a damaged length is reported as too long
        // and not as a truncated file, and no memory is taken for it.
        if (n > max) {
            tooLong = true;
            return false;
        }
        if (b.size() - at < n) return false;
        out.assign(b.begin() + long(at), b.begin() + long(at + n));
        at += n;
        return true;
    }
};

} // namespace

// ---- writing ----

void ReplayWriter::put(const void* p, size_t n) {
    // Bytes and hash grow together here, so hash_ stays the hash of bytes_. An append that went
    // round this method would make the final checksum wrong.
    const auto* b = static_cast<const uint8_t*>(p);
    bytes_.insert(bytes_.end(), b, b + n);
    hash_ = fnv(hash_, b, n);
}

void ReplayWriter::putU32(uint32_t v) {
    const uint8_t x[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    put(x, 4);
}

void ReplayWriter::putU64(uint64_t v) {
    putU32(uint32_t(v));
    putU32(uint32_t(v >> 32));
}

void ReplayWriter::putVar(uint64_t v) {
    // 64 bits in groups of seven need at most ten bytes. The loop body runs at least once, so 0 is
    // written as one zero byte.
    uint8_t x[10];
    size_t n = 0;
    do {
        x[n] = uint8_t(v & 0x7f);
        v >>= 7;
        if (v) x[n] |= 0x80;
        ++n;
    } while (v);
    put(x, n);
}

void ReplayWriter::putBlob(const void* p, size_t n) {
    putU32(uint32_t(n));
    put(p, n);
}

// Also starts over: an earlier recording in this writer is dropped. The order of the fields is the
// one decodeReplay reads.
void ReplayWriter::begin(const Replay& h) {
    bytes_.clear();
    hash_ = kFnvOffset;
    lastFrame_ = 0;
    events_ = 0;
    started_ = true;
    put(Replay::kMagic, sizeof Replay::kMagic);
    putU32(Replay::kFormat);
    putBlob(h.programVersion.data(), std::min(h.programVersion.size(), kMaxVersion));
    putU8(uint8_t(h.start));
    putU32(uint32_t(h.level));
    putU32(uint32_t(h.mode));
    putU32(h.seed);
    putU32(uint32_t(h.date.year));
    putU32(uint32_t(h.date.month));
    putU32(uint32_t(h.date.day));
    for (size_t i = 0; i < h.saves.size(); ++i) {
        const auto& s = h.saves[i];
        // The flag byte keeps a missing save apart from an empty one; the length and bytes follow
        // only when it is 1.
        putU8(s.has_value());
        if (s) putBlob(s->data(), std::min(s->size(), Replay::kSaveSizes[i] * kSaveSlack));
    }
    putBlob(h.randomState.data(), std::min(h.randomState.size(), kMaxRandomState));
    putBlob(h.gameInfo.data(), std::min(h.gameInfo.size(), kMaxGameInfo));
}

void ReplayWriter::add(uint64_t frame, const eng::InputEvent& e) {
    // Events before begin or past the limit are dropped silently; decodeReplay would refuse a file
    // with more.
    if (!started_ || events_ >= Replay::kMaxEvents) return;
    // Frames never run backwards within a run; an event stamped earlier stays in its place.
    if (frame < lastFrame_) frame = lastFrame_;
    putU8(kEventTag);
    // Frames are stored as the distance from the previous event: events at 100 and 103 store 100
    // and 3, one byte each.
    putVar(frame - lastFrame_);
    lastFrame_ = frame;
    putU8(uint8_t(e.kind));
    if (isTouch(e.kind)) {
        putVar(zigzag(e.id));
        // The float's exact bits are stored, so playback gets the same position without rounding.
        putU32(std::bit_cast<uint32_t>(e.location.x));
        putU32(std::bit_cast<uint32_t>(e.location.y));
    } else if (e.kind == eng::InputEvent::Kind::Focus) {
        putU8(uint8_t(e.id));
    } else {
        putU8(uint8_t(e.key));
    }
    ++events_;
}

// Writes 1 + 8 + 1 + 8 + 8 = 26 bytes, within kTrailerMax. The caller puts them straight after
// bytes().
size_t ReplayWriter::finishInto(uint8_t* out, uint64_t endFrame) const {
    // The same layout as finish() without a digest, built without allocating.
    size_t n = 0;
    auto u8 = [&](uint8_t v) { out[n++] = v; };
    auto u64 = [&](uint64_t v) {
        for (int i = 0; i < 8; ++i) u8(uint8_t(v >> (8 * i)));
    };
    u8(kEndTag);
    // The end frame is raised to the last event's frame if need be, since decodeReplay refuses
    // events after the end.
    u64(std::max(endFrame, lastFrame_));
    u8(0);
    u64(0);
    // Carries on from the hash of bytes_, so the checksum covers the whole file up to itself. It
    // has to be taken before its own bytes are appended.
    const uint64_t h = fnv(hash_, out, n);
    u64(h);
    return n;
}

std::vector<uint8_t> ReplayWriter::finish(uint64_t endFrame, std::optional<uint64_t> digest) const {
    std::vector<uint8_t> out = bytes_;
    std::vector<uint8_t> tail;
    auto u8 = [&](uint8_t v) { tail.push_back(v); };
    auto u64 = [&](uint64_t v) {
        for (int i = 0; i < 8; ++i) u8(uint8_t(v >> (8 * i)));
    };
    u8(kEndTag);
    u64(std::max(endFrame, lastFrame_));
    u8(digest.has_value());
    // Without a digest a zero fills its place and the flag before it says so, which keeps the end
    // record at one length.
    u64(digest.value_or(0));
    const uint64_t h = fnv(hash_, tail.data(), tail.size());
    u64(h);
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

// ---- reading ----

bool decodeReplay(const std::vector<uint8_t>& bytes, const std::string& expectedVersion, Replay& out,
                  std::string& error) {
    // out is reset first and filled as the reading goes, so after a failure it holds a partial
    // recording that must not be played.
    out = Replay{};
    Reader r{bytes};
    auto fail = [&](const std::string& why) {
        error = why;
        return false;
    };
    auto truncated = [&] { return fail("it is truncated (it ends before its end mark)"); };
    if (bytes.size() > Replay::kMaxFileBytes) return fail("it is far larger than any recording");
    char magic[8];
    if (!r.take(magic, 8) || std::memcmp(magic, Replay::kMagic, 8) != 0) return fail("it is not a Skarnwell recording");
    uint32_t format;
    if (!r.u32(format)) return truncated();
    // Checked before anything else is read, because the fields that follow have this layout only
    // in this format.
    if (format != Replay::kFormat)
        return fail("it is in recording format " + std::to_string(format) + "; this program reads format " +
                    std::to_string(Replay::kFormat));
    std::vector<uint8_t> blob;
    bool tooLong = false;
    if (!r.blob(blob, kMaxVersion, tooLong)) return tooLong ? fail("it is damaged (its version is too long)") : truncated();
    out.programVersion.assign(blob.begin(), blob.end());
    // Only the build that recorded a run plays it the same way again.
    if (out.programVersion != expectedVersion)
        return fail("it was recorded by skarnwell " + out.programVersion + " and this is skarnwell " + expectedVersion +
                    "; a recording plays back only on the version that made it");
    uint8_t start;
    if (!r.u8(start) || !r.i32(out.level) || !r.i32(out.mode)) return truncated();
    // The raw byte is compared before the cast, so an unknown value never becomes a Start.
    if (start > uint8_t(Replay::Start::BattleSnapshot)) return fail("it is damaged (unknown start)");
    out.start = Replay::Start(start);
    if (out.mode != 1 && out.mode != 2) return fail("it is damaged (unknown game mode)");
    // Level 0 passes for a title start or a challenge; a story battle needs 1 to 25.
    if (out.level < 0 || out.level > 25 || (out.start != Replay::Start::Title && out.mode == 1 && out.level == 0))
        return fail("it is damaged (level out of range)");
    if (!r.u32(out.seed) || !r.i32(out.date.year) || !r.i32(out.date.month) || !r.i32(out.date.day)) return truncated();
    if (out.date.year < 1900 || out.date.year > 9999 || out.date.month < 1 || out.date.month > 12 || out.date.day < 1 ||
        out.date.day > 31)
        return fail("it is damaged (date out of range)");
    for (size_t i = 0; i < out.saves.size(); ++i) {
        uint8_t present;
        if (!r.u8(present)) return truncated();
        if (present > 1) return fail("it is damaged (save file flag)");
        if (!present) continue;
        if (!r.blob(blob, Replay::kSaveSizes[i] * kSaveSlack, tooLong))
            return tooLong ? fail(std::string("it is damaged (") + Replay::kSaveNames[i] + " too large)") : truncated();
        // A copy, because blob is used again for the next field.
        out.saves[i] = blob;
    }
    if (!r.blob(blob, kMaxRandomState, tooLong)) return tooLong ? fail("it is damaged (generator state too large)") : truncated();
    out.randomState.assign(blob.begin(), blob.end());
    if (!r.blob(out.gameInfo, kMaxGameInfo, tooLong)) return tooLong ? fail("it is damaged (battle record too large)") : truncated();
    const bool snapshot = out.start == Replay::Start::BattleSnapshot;
    // A battle snapshot must have both the generator state and the battle record, and the other
    // starts must have neither.
    if (snapshot != !out.randomState.empty() || snapshot != !out.gameInfo.empty())
        return fail("it is damaged (battle snapshot)");

    uint64_t frame = 0;
    for (;;) {
        uint8_t tag;
        if (!r.u8(tag)) return truncated();
        if (tag == kEndTag) break;
        if (tag != kEventTag) return fail("it is damaged (unknown record)");
        if (out.events.size() >= Replay::kMaxEvents) return fail("it is damaged (too many events)");
        uint64_t delta;
        uint8_t kind;
        if (!r.var(delta) || !r.u8(kind)) return truncated();
        // Written as a subtraction because frame + delta could wrap for a huge delta. frame never
        // passes 2^40, so the right side cannot wrap either.
        if (delta > (uint64_t(1) << 40) - frame) return fail("it is damaged (frame out of range)");
        frame += delta;
        if (kind > uint8_t(eng::InputEvent::Kind::Focus)) return fail("it is damaged (unknown event)");
        Replay::Event ev;
        ev.frame = frame;
        ev.input.kind = eng::InputEvent::Kind(kind);
        if (isTouch(ev.input.kind)) {
            uint64_t id;
            uint32_t x, y;
            if (!r.var(id) || !r.u32(x) || !r.u32(y)) return truncated();
            const int64_t sid = unzigzag(id);
            const float fx = std::bit_cast<float>(x), fy = std::bit_cast<float>(y);
            if (sid < -kMaxTouchId || sid > kMaxTouchId) return fail("it is damaged (touch id out of range)");
            // The finite test is needed beside the range: a NaN compares false with everything and
            // would pass the limits.
            if (!std::isfinite(fx) || !std::isfinite(fy) || std::abs(fx) > kMaxCoordinate || std::abs(fy) > kMaxCoordinate)
                return fail("it is damaged (touch position out of range)");
            ev.input.id = int(sid);
            ev.input.location = {fx, fy};
        } else {
            uint8_t v;
            if (!r.u8(v)) return truncated();
            if (ev.input.kind == eng::InputEvent::Kind::Focus) {
                if (!eng::ui::isFocusAction(v)) return fail("it is damaged (unknown focus action)");
                ev.input.id = v;
            } else {
                if (v > uint8_t(eng::KeyCode::Other)) return fail("it is damaged (unknown key)");
                ev.input.key = eng::KeyCode(v);
            }
        }
        out.events.push_back(ev);
    }
    uint8_t hasDigest;
    uint64_t digest;
    if (!r.u64(out.endFrame) || !r.u8(hasDigest) || !r.u64(digest)) return truncated();
    // r.at now stands just before the checksum, so the hash covers what the writer hashed. After
    // the next read it would take in the checksum itself.
    const uint64_t expected = fnv(kFnvOffset, bytes.data(), r.at);
    uint64_t checksum;
    if (!r.u64(checksum)) return truncated();
    if (checksum != expected) return fail("it is damaged (its checksum does not match)");
    if (r.at != bytes.size()) return fail("it is damaged (bytes after its end mark)");
    if (hasDigest > 1) return fail("it is damaged (digest flag)");
    if (frame > out.endFrame) return fail("it is damaged (events after its last frame)");
    // endDigest stays empty when the flag is 0, whatever bytes fill the digest's place.
    if (hasDigest) out.endDigest = digest;
    return true;
}
