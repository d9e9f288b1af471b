#pragma once
// The tweening facility: timed changes of values (positions, scales, alphas, volumes,
// material properties) and sequences of them, advanced once per frame on game time.
//
// Tweens live in a pool of reused slots and keep their callbacks and accessors inline, so
// once the pool has grown to the busiest moment, creating and running tweens allocates
// nothing. Each tween is bound to an owner
// object: when the owner is destroyed the tween stops silently (no callbacks), since the
// callbacks usually reach into that owner. Each tween also has a target key (the owner,
// a transform, a material) through which KillTarget finds it.
//
// Within a Step: a tween created by a callback starts advancing on the next Step; kills
// from callbacks are safe at any point.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/tween/tween.h"

namespace eng {

class TweenSystem {
public:
    TweenSystem();
    ~TweenSystem();
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // The system handles resolve to (the running engine's).
    static TweenSystem* Current() {
        EngineContext* context = EngineContext::Current();
        return context ? context->tweens : nullptr;
    }

    // Advances every running tween by `dt` seconds of game time.
    void Step(float dt);
    // Forgets every tween without running callbacks (engine shut-down).
    void Clear();

    // How a tween reads and writes its value: up to four floats (a float uses x, a
    // position xyz, a colour rgba).
    struct Accessor {
        // Room for a wrapped facade accessor (see Tweens::To) besides plain captures.
        InlineFunction<glm::vec4(), 64> get;
        InlineFunction<void(const glm::vec4&), 64> set;
    };

    // Creation; game code uses the Tweens facade. `owner` may be null (the tween then
    // lives until it ends or is killed). `target` null means the owner.
    TweenHandle CreateTween(const Object* owner, const void* target, Accessor accessor,
                            const glm::vec4& end, float duration);
    // Random offsets around the start value (xyz), `vibrato` of them over the duration,
    // each at most `strength` away, fading out when asked; ends at the start value.
    TweenHandle CreateShake(const Object* owner, const void* target, Accessor accessor,
                            float duration, float strength, int vibrato, float randomness,
                            bool snapping, bool fadeOut);
    // A sequence made without an owner takes the owner of the first tween placed in it.
    SequenceHandle CreateSequence(const Object* owner);

    // Stops every top-level tween and sequence whose owner or target is `target`; with
    // `complete` the values jump to their end and OnComplete runs. Returns how many.
    int KillTarget(const Object* target, bool complete = false);
    // Stops the tweens whose target key is `target` (a transform, a material...).
    int KillTarget(const void* target, bool complete = false);
    int KillAll(bool complete = false);

    // Running top-level tweens and sequences.
    int ActiveCount() const;
    // Slots in the pool, used and free (for benchmarks).
    size_t poolSize() const { return slotCount_; }

private:
    // Stops the running top-level tweens for which match(tween) holds.
    template <class Match>
    int KillMatching(Match match, bool complete);
    friend class TweenHandle;
    friend class SequenceHandle;

    enum class Kind : uint8_t { Value, Shake, Sequence };
    enum class State : uint8_t { Free, Running, Finished };

    struct SlotRef {
        uint32_t index = 0;
        uint32_t generation = 0;
    };

    // One placement on a sequence's timeline: a tween or a callback.
    struct Entry {
        double start = 0;
        double span = 0;
        SlotRef tween;  // generation 0: a callback entry
        TweenCallback callback;
        bool done = false;  // callback fired / tween completed in this repetition
    };

    struct Tween {
        uint32_t generation = 1;
        State state = State::Free;
        Kind kind = Kind::Value;
        bool started = false;  // start value captured
        bool inSequence = false;
        int busy = 0;  // callbacks running: release waits
        ObjectId ownerId;
        const Object* owner = nullptr;
        const void* target = nullptr;

        // Seconds, set as floats and kept as the doubles that the time arithmetic uses.
        double duration = 0;
        double delay = 0;
        int loops = 1;  // -1: for ever, otherwise at least 1
        LoopType loopType = LoopType::Restart;
        Ease ease = kDefaultEase;
        // Top level: seconds since creation. In a sequence: local time on its timeline
        // (negative until reached in the current repetition).
        double elapsed = 0;

        Accessor accessor;
        glm::vec4 start{0.0f};
        glm::vec4 end{0.0f};

        // Shake.
        float strength = 0;
        float randomness = 0;
        int vibrato = 0;
        bool snapping = false;
        bool fadeOut = true;
        std::vector<glm::vec3> points;  // offsets of the shake's turning points

        // Sequence.
        std::vector<Entry> entries;
        double length = 0;      // timeline length
        double lastPlaced = 0;  // start of the last placed tween (for Join)
        int repetition = 0;

        TweenCallback onComplete;
        TweenCallback onKill;
    };

    Tween* Resolve(uint32_t index, uint32_t generation);
    const Tween* Resolve(uint32_t index, uint32_t generation) const;
    bool IsRunning(const Tween& t) const;
    SlotRef Allocate(Kind kind, const Object* owner, const void* target);
    void Release(uint32_t index);
    template <class Buffer>
    static void TakeSpare(std::vector<Buffer>& spares, Buffer& into);
    template <class Buffer>
    static void GiveSpare(std::vector<Buffer>& spares, Buffer& from);
    void ReleaseIfIdle(uint32_t index);

    // Handle operations.
    void Kill(uint32_t index, uint32_t generation, bool complete);
    void KillSilently(uint32_t index);
    float DurationOf(uint32_t index, uint32_t generation) const;
    void SetEase(uint32_t index, uint32_t generation, Ease ease);
    void SetDelay(uint32_t index, uint32_t generation, float delay);
    void SetLoops(uint32_t index, uint32_t generation, int loops, LoopType type);
    void SetOnComplete(uint32_t index, uint32_t generation, TweenCallback fn);
    void SetOnKill(uint32_t index, uint32_t generation, TweenCallback fn);
    void Place(uint32_t seqIndex, uint32_t seqGeneration, double start, TweenHandle tween,
               bool updateLastPlaced);
    void PlaceCallback(uint32_t seqIndex, uint32_t seqGeneration, double start, TweenCallback fn);
    void AppendInterval(uint32_t seqIndex, uint32_t seqGeneration, double seconds);
    double EndOf(uint32_t seqIndex, uint32_t seqGeneration) const;
    double LastPlacedOf(uint32_t seqIndex, uint32_t seqGeneration) const;

    // Stepping.
    enum class FinishHow { Killed, Completed, Ended };  // Completed: jump to the end first
    static bool OwnerAlive(const Tween& t);
    // A tween's time, `sinceStart` seconds after its delay: whether its last loop has run
    // out, and else the time fraction within the current loop (yoyo already mirrored).
    static bool RanOut(const Tween& t, double sinceStart);
    static float LoopFraction(const Tween& t, double sinceStart);
    static float FractionAt(const Tween& t, double sinceStart);
    static float FinalFraction(const Tween& t);
    // Whole loops run at `loops` (a count of loops, never negative) and whether that
    // number is odd.
    struct LoopPosition {
        double whole;
        bool odd;
    };
    static LoopPosition LoopAt(double loops);
    double SpanOf(const Tween& t) const;
    void Advance(uint32_t index, Tween& t, double dt);
    void AdvanceValue(uint32_t index, Tween& t, double dt);  // a value tween or a shake
    void AdvanceSequence(uint32_t index, double dt);
    // Plays the sequence's timeline up to `position` of the current repetition; false when
    // a callback stopped the sequence.
    bool PlaySequenceTo(uint32_t index, double position, bool forward);
    void RewindSequence(uint32_t index);
    // Applies a placed tween at `local` seconds of its own time (delay included).
    void ApplyAt(uint32_t index, double local);
    void ApplyFraction(Tween& t, float fraction);
    static void ApplyValue(Tween& t, float fraction);
    static void ApplyShake(Tween& t, float fraction);
    void CaptureStart(Tween& t);
    void BuildShake(Tween& t);
    void JumpToEnd(uint32_t index);
    void Finish(uint32_t index, FinishHow how);
    // Marks a running tween finished (its handle reads inactive from here on).
    void Stop(Tween& t);
    // Keeps a slot from being released while user code runs on its behalf.
    struct BusyScope;
    struct StepScope;

    static std::atomic<uint32_t> nextId_;
    EngineContext* context_;  // the engine that made it

    uint32_t id_;
    // Slots live in fixed chunks: references stay valid while callbacks create tweens, and
    // the pool grows by one allocation per chunk.
    static constexpr uint32_t kChunkSlots = 64;
    static constexpr size_t kSequenceRoom = 8;  // timeline entries reserved per sequence
    static constexpr size_t kSpareBatch = 8;    // sequence timelines made at once
    Tween& Slot(uint32_t index) { return chunks_[index / kChunkSlots][index % kChunkSlots]; }
    const Tween& Slot(uint32_t index) const {
        return chunks_[index / kChunkSlots][index % kChunkSlots];
    }
    uint32_t AddSlot();
    std::vector<std::unique_ptr<Tween[]>> chunks_;
    uint32_t slotCount_ = 0;
    std::vector<uint32_t> freeSlots_;
    // A tween or sequence the system drives, with its slot's address (slots never move) so
    // that a step reaches it without the chunk look-up.
    struct TopLevel {
        Tween* tween;
        uint32_t generation;
        uint32_t index;
    };
    std::vector<TopLevel> topLevel_;
    // Some entry of topLevel_ may have stopped or gone into a sequence since the list was
    // last pruned; steady steps, where none has, skip the pruning pass.
    bool topLevelStale_ = false;
    std::vector<std::vector<glm::vec3>> sparePoints_;  // emptied shake buffers
    std::vector<std::vector<Entry>> spareEntries_;     // emptied sequence timelines
    size_t timelinesMade_ = 0;                         // spare timelines ever made
    int stepDepth_ = 0;                                // steps under way
};

}  // namespace eng
