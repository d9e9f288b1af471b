/*
 * Turns a replay into a compact byte string and back. The layout is a magic, a version byte, the
 * header, the save files, the events and a checksum over all that precedes it. Encoder and decoder
 * walk the same fields in the same order and keep the same running state, the last frame and the
 * last pointer position, so a change to one needs its match in the other. The decoder checks the
 * checksum first, then still tests each field's range, and hands out a result only when the whole
 * input has been used up.
 */
#include "game/replay/replay_data.h"

#include <cmath>

#include "engine/core/bit_cast.h"

namespace spinhole::replay {
namespace {

constexpr std::string_view kMagic = "SPRP";
constexpr uint8_t kFormatVersion = 1;
// On a pointer event's kind byte: the position is the previous pointer event's.
constexpr uint8_t kSamePosition = 0x80;
// No replay holds more than this of anything; a larger count is a broken file, not a
// reason to reserve gigabytes.
constexpr uint64_t kMaxCount = 1u << 24;

uint32_t Fnv1a32(std::string_view bytes) {
    uint32_t hash = 2166136261u;
    // The bytes are taken as unsigned, since a sign-extended char would give another hash on some
    // platforms. The product wraps at 32 bits by design.
    for (unsigned char c : bytes) hash = (hash ^ c) * 16777619u;
    return hash;
}

bool IsPointer(ReplayEventKind kind) {
    return kind == ReplayEventKind::PointerDown || kind == ReplayEventKind::PointerUp;
}

class Writer {
public:
    void Byte(uint8_t b) { out_.push_back(static_cast<char>(b)); }
    // Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes AC 02
    // in hex.
    void Varint(uint64_t v) {
        while (v >= 0x80) {
            Byte(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        Byte(static_cast<uint8_t>(v));
    }
    // Folds the sign into the lowest bit so that small negative numbers stay short: 0, -1, 1, -2
    // become 0, 1, 2, 3.
    void Signed(int64_t v) {
        Varint((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63));
    }
    // Shifting, rather than copying memory, puts the low byte first whatever the host's byte
    // order.
    void Fixed(uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) Byte(static_cast<uint8_t>(v >> (8 * i)));
    }
    void Float(float f) { Fixed(eng::BitCast<uint32_t>(f), 4); }
    void Text(std::string_view s) {
        Varint(s.size());
        out_.append(s);
    }
    std::string& bytes() { return out_; }

private:
    std::string out_;
};

class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}
    bool Byte(uint8_t& b) {
        if (pos_ >= in_.size()) return false;
        b = static_cast<uint8_t>(in_[pos_++]);
        return true;
    }
    bool Varint(uint64_t& v) {
        v = 0;
        // Shifts run from 0 to 63, so a number has at most ten bytes; a tenth that still announces
        // another is refused.
        for (int shift = 0; shift < 64; shift += 7) {
            uint8_t b;
            if (!Byte(b)) return false;
            v |= static_cast<uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return true;
        }
        return false;
    }
    bool Signed(int64_t& v) {
        uint64_t u;
        if (!Varint(u)) return false;
        // Undoes the folding: 3 gives 1 ^ -1 = -2.
        v = static_cast<int64_t>(u >> 1) ^ -static_cast<int64_t>(u & 1);
        return true;
    }
    bool Int32(int32_t& v) {
        int64_t wide;
        // A value too wide for the field fails the read instead of being cut down to a wrong
        // number.
        if (!Signed(wide) || wide < INT32_MIN || wide > INT32_MAX) return false;
        v = static_cast<int32_t>(wide);
        return true;
    }
    bool Fixed(uint64_t& v, int bytes) {
        v = 0;
        for (int i = 0; i < bytes; ++i) {
            uint8_t b;
            if (!Byte(b)) return false;
            v |= static_cast<uint64_t>(b) << (8 * i);
        }
        return true;
    }
    bool Float(float& f) {
        uint64_t bits;
        if (!Fixed(bits, 4)) return false;
        f = eng::BitCast<float>(static_cast<uint32_t>(bits));
        return true;
    }
    bool Text(std::string& s) {
        uint64_t size;
        // Compared with what is left, not by adding the size to the position, since a huge size
        // could wrap that sum.
        if (!Varint(size) || size > in_.size() - pos_) return false;
        s.assign(in_.substr(pos_, size));
        pos_ += size;
        return true;
    }
    // Each counted item takes at least one byte, so a count above the bytes left cannot be true.
    // This bounds the resize a caller does before it reads the items.
    bool Count(uint64_t& n) { return Varint(n) && n <= kMaxCount && n <= in_.size() - pos_; }
    bool AtEnd() const { return pos_ == in_.size(); }

private:
    std::string_view in_;
    size_t pos_ = 0;
};

}  // namespace

uint64_t MaxReplayFrames(float dt) {
    // Written as a negation so that a NaN step is refused too.
    if (!(dt > 0.0f)) return 0;
    // A step stored as a float is a little off its intended value (1/120 a little long):
    // a day of such steps still counts as a day.
    const double frames = std::floor(kMaxReplaySeconds / static_cast<double>(dt) * (1.0 + 1e-6));
    // Compared as doubles before the cast, because converting a double too large for the integer
    // type is undefined.
    return frames >= static_cast<double>(kMaxReplayFrames) ? kMaxReplayFrames
                                                           : static_cast<uint64_t>(frames);
}

std::string EncodeReplay(const Replay& replay) {
    Writer w;
    w.bytes().append(kMagic);
    w.Byte(kFormatVersion);
    w.Text(replay.gameVersion);
    w.Fixed(replay.contentChecksum, 8);
    w.Fixed(replay.seed, 8);
    w.Float(replay.dt);
    w.Byte(replay.managersBeforeRun ? 1 : 0);
    w.Signed(replay.outcome.score);
    w.Signed(replay.outcome.round);
    w.Signed(replay.outcome.level);
    w.Varint(replay.outcome.frames);

    w.Varint(replay.saves.size());
    for (const ReplaySaveFile& save : replay.saves) {
        w.Text(save.name);
        w.Text(save.text);
    }

    w.Varint(replay.events.size());
    uint32_t lastFrame = 0;
    float lastX = 0, lastY = 0;
    bool hadPointer = false;
    for (const ReplayEvent& e : replay.events) {
        // Frames 10, 10, 25 are stored as 10, 0, 15. An earlier frame after a later one would wrap
        // to a huge step, which the decoder refuses.
        w.Varint(e.frame - lastFrame);  // recorded in frame order
        lastFrame = e.frame;
        uint8_t kind = static_cast<uint8_t>(e.kind);
        if (IsPointer(e.kind)) {
            // Compared by bits, so 0.0 and -0.0 count as different and the position read back is
            // exact. Without hadPointer, a first event at 0, 0 would refer to a predecessor that
            // does not exist.
            bool same = hadPointer &&
                        eng::BitCast<uint32_t>(e.x) == eng::BitCast<uint32_t>(lastX) &&
                        eng::BitCast<uint32_t>(e.y) == eng::BitCast<uint32_t>(lastY);
            // The flag shares the byte with the kind, so the kinds' values must stay below 0x80.
            w.Byte(same ? kind | kSamePosition : kind);
            if (!same) {
                w.Float(e.x);
                w.Float(e.y);
            }
            lastX = e.x;
            lastY = e.y;
            hadPointer = true;
        } else if (e.kind == ReplayEventKind::ScreenPress) {
            w.Byte(kind);
            w.Text(e.text);
        } else {
            w.Byte(kind);
            w.Signed(e.a);
            w.Signed(e.b);
        }
    }
    // The hash is computed before its own four bytes are appended, so it covers everything from
    // the magic on.
    w.Fixed(Fnv1a32(w.bytes()), 4);
    return std::move(w.bytes());
}

bool DecodeReplay(std::string_view bytes, Replay& out, std::string& problem) {
    auto fail = [&](const char* why) {
        problem = why;
        return false;
    };
    // The shortest input let through is 4 + 1 + 4 = 9 bytes, which keeps the version index and the
    // checksum split below in range.
    if (bytes.size() < kMagic.size() + 1 + 4 || bytes.substr(0, kMagic.size()) != kMagic)
        return fail("not a replay file");
    // Tested before the checksum, so another format is reported as such and not as damage.
    if (static_cast<uint8_t>(bytes[kMagic.size()]) != kFormatVersion)
        return fail("a replay format this version does not read");
    std::string_view body = bytes.substr(0, bytes.size() - 4);
    uint32_t stored = 0;
    for (int i = 0; i < 4; ++i)  // little-endian, as written
        stored |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[body.size() + i])) << (8 * i);
    if (stored != Fnv1a32(body)) return fail("the replay file is truncated or damaged");

    Reader r(body.substr(kMagic.size() + 1));
    Replay replay;
    uint64_t frames = 0, count = 0;
    uint8_t flags = 0;
    // The chain stops at the first failed read, and its order has to mirror the encoder's. The
    // flag byte may only be 0 or 1, the two values the encoder writes.
    if (!r.Text(replay.gameVersion) || !r.Fixed(replay.contentChecksum, 8) ||
        !r.Fixed(replay.seed, 8) || !r.Float(replay.dt) || !r.Byte(flags) || flags > 1 ||
        !r.Int32(replay.outcome.score) || !r.Int32(replay.outcome.round) ||
        !r.Int32(replay.outcome.level) || !r.Varint(frames) || frames > UINT32_MAX)
        return fail("the replay header is damaged");
    replay.outcome.frames = static_cast<uint32_t>(frames);
    replay.managersBeforeRun = flags == 1;
    // The negated form turns away NaN along with zero, negative and overlong steps.
    if (!(replay.dt > 0.0f && replay.dt <= 1.0f))
        return fail("the replay's time step is not usable");
    if (frames > MaxReplayFrames(replay.dt))
        return fail("the replay's run is longer than a day of play");

    if (!r.Count(count)) return fail("the replay's save files are damaged");
    replay.saves.resize(count);
    for (ReplaySaveFile& save : replay.saves)
        if (!r.Text(save.name) || !r.Text(save.text))
            return fail("the replay's save files are damaged");

    if (!r.Count(count)) return fail("the replay's events are damaged");
    replay.events.resize(count);
    uint64_t frame = 0;
    float lastX = 0, lastY = 0;
    bool hadPointer = false;
    for (ReplayEvent& e : replay.events) {
        uint64_t delta;
        uint8_t kind;
        if (!r.Varint(delta) || !r.Byte(kind)) return fail("the replay's events are damaged");
        frame += delta;
        // An event may fall one frame past the count: with 100 frames, 101 passes and 102 fails.
        // The step is also bounded by itself, since one near the 64-bit limit could wrap the sum
        // back to a small frame.
        if (delta > UINT32_MAX || frame > frames + 1)
            return fail("the replay holds events after the run's end");
        e.frame = static_cast<uint32_t>(frame);
        bool same = kind & kSamePosition;
        e.kind = static_cast<ReplayEventKind>(kind & ~kSamePosition);
        // Relies on PointerDown being the lowest kind and ScreenPress the highest; a kind added
        // outside that range would be refused here.
        if (e.kind < ReplayEventKind::PointerDown || e.kind > ReplayEventKind::ScreenPress)
            return fail("the replay holds an unknown event");
        if (IsPointer(e.kind)) {
            // A repeated position needs an earlier pointer event to repeat.
            if (same && !hadPointer) return fail("the replay's events are damaged");
            if (same) {
                e.x = lastX;
                e.y = lastY;
            } else if (!r.Float(e.x) || !r.Float(e.y)) {
                return fail("the replay's events are damaged");
            }
            lastX = e.x;
            lastY = e.y;
            hadPointer = true;
        } else if (same) {
            // The encoder sets the flag on pointer events only, so on another kind it means
            // damage.
            return fail("the replay's events are damaged");
        } else if (e.kind == ReplayEventKind::ScreenPress) {
            if (!r.Text(e.text)) return fail("the replay's events are damaged");
        } else if (!r.Int32(e.a) || !r.Int32(e.b)) {
            return fail("the replay's events are damaged");
        }
    }
    if (!r.AtEnd()) return fail("the replay file has bytes after its end");
    // The caller's replay is assigned only here, so a failed decode leaves it as it was.
    out = std::move(replay);
    return true;
}

}  // namespace spinhole::replay
