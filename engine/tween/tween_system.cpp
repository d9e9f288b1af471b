#include "engine/tween/tween_system.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/bit_cast.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace eng {

// Ids are unique in the process, so that a handle kept past its engine never resolves in
// a later one (on this thread or another).
std::atomic<uint32_t> TweenSystem::nextId_{1};

struct TweenSystem::BusyScope {
    BusyScope(TweenSystem& system, uint32_t index) : BusyScope(system, index, system.Slot(index)) {}
    BusyScope(TweenSystem& system, uint32_t index, Tween& tween)
        : system_(system), index_(index), tween_(tween) {
        ++tween_.busy;
    }
    ~BusyScope() {
        // Slots never move, so the reference still names this slot.
        if (--tween_.busy == 0 && tween_.state == State::Finished) system_.Release(index_);
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

    TweenSystem& system_;
    uint32_t index_;
    Tween& tween_;
};

TweenSystem::TweenSystem() {
    do id_ = nextId_.fetch_add(1, std::memory_order_relaxed);
    while (id_ == 0);  // 0 never names a system
    context_ = EngineContext::Current();
    if (context_) context_->tweens = this;
}

TweenSystem::~TweenSystem() {
    Clear();
    if (context_ && context_->tweens == this) context_->tweens = nullptr;
}

// ---- Slots ----

TweenSystem::Tween* TweenSystem::Resolve(uint32_t index, uint32_t generation) {
    if (index >= slotCount_) return nullptr;
    Tween& t = Slot(index);
    return t.generation == generation && t.state != State::Free ? &t : nullptr;
}

const TweenSystem::Tween* TweenSystem::Resolve(uint32_t index, uint32_t generation) const {
    if (index >= slotCount_) return nullptr;
    const Tween& t = Slot(index);
    return t.generation == generation && t.state != State::Free ? &t : nullptr;
}

inline bool TweenSystem::OwnerAlive(const Tween& t) {
    return !t.owner || ObjectTable::IsAlive(t.ownerId);
}

bool TweenSystem::IsRunning(const Tween& t) const {
    return t.state == State::Running && OwnerAlive(t);
}

uint32_t TweenSystem::AddSlot() {
    if (slotCount_ == chunks_.size() * kChunkSlots) {
        chunks_.push_back(std::make_unique<Tween[]>(kChunkSlots));
        // Room to free every slot, so that releasing tweens never allocates.
        freeSlots_.reserve(chunks_.size() * kChunkSlots);
    }
    return slotCount_++;
}

TweenSystem::SlotRef TweenSystem::Allocate(Kind kind, const Object* owner, const void* target) {
    uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = AddSlot();
    }
    Tween& slot = Slot(index);
    Tween fresh;
    fresh.generation = slot.generation;
    slot = std::move(fresh);
    // Shakes and sequences take a buffer given up by an earlier one, so they stop
    // allocating once as many have run at once as ever will.
    if (kind == Kind::Shake) TakeSpare(sparePoints_, slot.points);
    if (kind == Kind::Sequence) {
        // With none left, several are made at once: the number of sequences alive at a
        // time creeps up over a long run, and each step up would otherwise allocate.
        if (spareEntries_.empty()) {
            timelinesMade_ += kSpareBatch;
            spareEntries_.reserve(timelinesMade_);  // room to take every one back
            for (size_t i = 0; i < kSpareBatch; ++i)
                spareEntries_.emplace_back().reserve(kSequenceRoom);
        }
        TakeSpare(spareEntries_, slot.entries);
        // Room for a typical timeline, so a spare rarely has to grow for the next one.
        if (slot.entries.capacity() < kSequenceRoom) slot.entries.reserve(kSequenceRoom);
    }
    slot.state = State::Running;
    slot.kind = kind;
    slot.owner = owner;
    slot.ownerId = owner ? owner->id() : ObjectId{};
    slot.target = target ? target : static_cast<const void*>(owner);
    SlotRef ref{index, slot.generation};
    topLevel_.push_back({&slot, slot.generation, index});
    return ref;
}

template <class Buffer>
void TweenSystem::TakeSpare(std::vector<Buffer>& spares, Buffer& into) {
    if (spares.empty()) return;
    into = std::move(spares.back());
    spares.pop_back();
}

template <class Buffer>
void TweenSystem::GiveSpare(std::vector<Buffer>& spares, Buffer& from) {
    if (from.capacity() == 0) return;
    from.clear();
    spares.push_back(std::move(from));
    from = Buffer{};
}

void TweenSystem::Release(uint32_t index) {
    Tween& t = Slot(index);
    t.state = State::Free;
    if (++t.generation == 0) t.generation = 1;
    t.accessor = {};
    t.onComplete = nullptr;
    t.onKill = nullptr;
    GiveSpare(sparePoints_, t.points);
    GiveSpare(spareEntries_, t.entries);
    t.owner = nullptr;
    t.target = nullptr;
    freeSlots_.push_back(index);
}

void TweenSystem::ReleaseIfIdle(uint32_t index) {
    Tween& t = Slot(index);
    if (t.state == State::Finished && t.busy == 0) Release(index);
}

void TweenSystem::Stop(Tween& t) {
    t.state = State::Finished;
    topLevelStale_ = true;
}

void TweenSystem::Clear() {
    for (uint32_t i = 0; i < slotCount_; ++i) {
        Tween& t = Slot(i);
        if (t.state == State::Free) continue;
        Stop(t);
        ReleaseIfIdle(i);  // a slot whose callback is running goes when it returns
    }
    // A step under way walks the list by index: it is pruned when that step ends.
    if (stepDepth_ == 0) topLevel_.clear();
}

// ---- Creation ----

TweenHandle TweenSystem::CreateTween(const Object* owner, const void* target, Accessor accessor,
                                     const glm::vec4& end, float duration) {
    SlotRef ref = Allocate(Kind::Value, owner, target);
    Tween& t = Slot(ref.index);
    t.accessor = std::move(accessor);
    t.end = end;
    t.duration = std::max(0.0f, duration);
    return TweenHandle(id_, ref.index, ref.generation);
}

TweenHandle TweenSystem::CreateShake(const Object* owner, const void* target, Accessor accessor,
                                     float duration, float strength, int vibrato, float randomness,
                                     bool snapping, bool fadeOut) {
    SlotRef ref = Allocate(Kind::Shake, owner, target);
    Tween& t = Slot(ref.index);
    t.accessor = std::move(accessor);
    t.duration = std::max(0.0f, duration);
    t.strength = std::abs(strength);
    t.vibrato = std::max(1, vibrato);
    t.randomness = std::clamp(randomness, 0.0f, 180.0f);
    t.snapping = snapping;
    t.fadeOut = fadeOut;
    t.ease = Ease::Linear;  // the turning points are met at an even pace
    return TweenHandle(id_, ref.index, ref.generation);
}

SequenceHandle TweenSystem::CreateSequence(const Object* owner) {
    SlotRef ref = Allocate(Kind::Sequence, owner, nullptr);
    return SequenceHandle(id_, ref.index, ref.generation);
}

// ---- Options ----

float TweenSystem::DurationOf(uint32_t index, uint32_t generation) const {
    const Tween* t = Resolve(index, generation);
    if (!t) return 0.0f;
    return static_cast<float>(t->kind == Kind::Sequence ? t->length : t->duration);
}

void TweenSystem::SetEase(uint32_t index, uint32_t generation, Ease ease) {
    Tween* t = Resolve(index, generation);
    if (t && t->state == State::Running && t->kind == Kind::Value) t->ease = ease;
}

void TweenSystem::SetDelay(uint32_t index, uint32_t generation, float delay) {
    Tween* t = Resolve(index, generation);
    if (!t || t->state != State::Running) return;
    if (t->inSequence) {
        Log::Warning("tween: the delay of a tween placed in a sequence is fixed");
        return;
    }
    t->delay = std::max(0.0f, delay);
}

void TweenSystem::SetLoops(uint32_t index, uint32_t generation, int loops, LoopType type) {
    Tween* t = Resolve(index, generation);
    if (!t || t->state != State::Running) return;
    if (t->inSequence) {
        Log::Warning("tween: the loops of a tween placed in a sequence are fixed");
        return;
    }
    t->loops = loops < 0 ? -1 : std::max(1, loops);
    t->loopType = type;
}

void TweenSystem::SetOnComplete(uint32_t index, uint32_t generation, TweenCallback fn) {
    Tween* t = Resolve(index, generation);
    if (t && t->state == State::Running) t->onComplete = std::move(fn);
}

void TweenSystem::SetOnKill(uint32_t index, uint32_t generation, TweenCallback fn) {
    Tween* t = Resolve(index, generation);
    if (t && t->state == State::Running) t->onKill = std::move(fn);
}

// ---- Sequence building ----

namespace {
// Keeps entries in start order; equal starts stay in placement order.
template <class Entries, class Entry>
void InsertByStart(Entries& entries, Entry entry) {
    auto at = std::upper_bound(entries.begin(), entries.end(), entry.start,
                               [](double start, const Entry& e) { return start < e.start; });
    entries.insert(at, std::move(entry));
}
}  // namespace

double TweenSystem::EndOf(uint32_t seqIndex, uint32_t seqGeneration) const {
    const Tween* s = Resolve(seqIndex, seqGeneration);
    return s ? s->length : 0.0;
}

double TweenSystem::LastPlacedOf(uint32_t seqIndex, uint32_t seqGeneration) const {
    const Tween* s = Resolve(seqIndex, seqGeneration);
    return s ? s->lastPlaced : 0.0;
}

namespace {
bool CanBuild(bool running, bool started) {
    if (!running) return false;
    if (started) {
        Log::Warning("tween: a sequence that has started playing cannot be changed");
        return false;
    }
    return true;
}
}  // namespace

void TweenSystem::Place(uint32_t seqIndex, uint32_t seqGeneration, double start, TweenHandle tween,
                        bool updateLastPlaced) {
    Tween* s = Resolve(seqIndex, seqGeneration);
    if (!s || s->kind != Kind::Sequence || !CanBuild(s->state == State::Running, s->started))
        return;
    Tween* c = tween.system_ == id_ ? Resolve(tween.index_, tween.generation_) : nullptr;
    if (!c || c->state != State::Running) {
        Log::Warning("tween: a tween that is not running cannot be placed in a sequence");
        return;
    }
    if (c->kind == Kind::Sequence) {
        Log::Warning("tween: sequences cannot be placed in sequences");
        return;
    }
    if (c->inSequence) {
        Log::Warning("tween: the tween is already placed in a sequence");
        return;
    }
    if (c->loops < 0) {
        Log::Warning("tween: an endless tween placed in a sequence plays once");
        c->loops = 1;
    }
    c->inSequence = true;
    topLevelStale_ = true;  // the sequence drives it from now on
    c->elapsed = -1;
    c->started = false;

    Entry entry;
    entry.start = start;
    entry.span = SpanOf(*c);
    entry.tween = {tween.index_, tween.generation_};
    s->length = std::max(s->length, start + entry.span);
    if (updateLastPlaced) s->lastPlaced = start;
    if (!s->owner && c->owner) {
        s->owner = c->owner;
        s->ownerId = c->ownerId;
        s->target = c->owner;
    }
    InsertByStart(s->entries, std::move(entry));
}

void TweenSystem::PlaceCallback(uint32_t seqIndex, uint32_t seqGeneration, double start,
                                TweenCallback fn) {
    Tween* s = Resolve(seqIndex, seqGeneration);
    if (!s || s->kind != Kind::Sequence || !CanBuild(s->state == State::Running, s->started))
        return;
    Entry entry;
    entry.start = start;
    entry.callback = std::move(fn);
    s->length = std::max(s->length, start);
    InsertByStart(s->entries, std::move(entry));
}

void TweenSystem::AppendInterval(uint32_t seqIndex, uint32_t seqGeneration, double seconds) {
    Tween* s = Resolve(seqIndex, seqGeneration);
    if (!s || s->kind != Kind::Sequence || !CanBuild(s->state == State::Running, s->started))
        return;
    s->length += std::max(0.0, seconds);
}

// ---- Kills ----

void TweenSystem::Kill(uint32_t index, uint32_t generation, bool complete) {
    Tween* t = Resolve(index, generation);
    if (!t || !IsRunning(*t)) return;
    Finish(index, complete ? FinishHow::Completed : FinishHow::Killed);
}

void TweenSystem::KillSilently(uint32_t index) {
    Tween& t = Slot(index);
    if (t.state != State::Running) return;
    Stop(t);
    if (t.kind == Kind::Sequence) {
        for (const Entry& e : t.entries)
            if (e.tween.generation != 0 && Resolve(e.tween.index, e.tween.generation))
                KillSilently(e.tween.index);
    }
    ReleaseIfIdle(index);
}

void TweenSystem::Finish(uint32_t index, FinishHow how) {
    Tween& t = Slot(index);
    if (t.state != State::Running) return;
    Stop(t);  // from here on the handle reads inactive; a second kill is a no-op
    BusyScope busy(*this, index);
    if (how == FinishHow::Completed) JumpToEnd(index);
    if (how != FinishHow::Killed && t.onComplete) t.onComplete();
    if (t.onKill) t.onKill();
    if (t.kind == Kind::Sequence) {
        // Entries cannot change any more (the sequence is not running), so indices hold.
        for (size_t i = 0; i < t.entries.size(); ++i) {
            SlotRef child = t.entries[i].tween;
            if (child.generation == 0) continue;
            if (Tween* c = Resolve(child.index, child.generation)) {
                if (OwnerAlive(*c))
                    Finish(child.index, FinishHow::Killed);
                else
                    KillSilently(child.index);
            }
        }
    }
}

template <class Match>
int TweenSystem::KillMatching(Match match, bool complete) {
    int killed = 0;
    const size_t count = topLevel_.size();  // tweens made by the callbacks are left alone
    for (size_t i = 0; i < count && i < topLevel_.size(); ++i) {
        const TopLevel ref = topLevel_[i];
        Tween* t = Resolve(ref.index, ref.generation);
        if (!t || t->state != State::Running || t->inSequence || !match(*t)) continue;
        if (!OwnerAlive(*t)) {
            KillSilently(ref.index);
            continue;
        }
        Finish(ref.index, complete ? FinishHow::Completed : FinishHow::Killed);
        ++killed;
    }
    return killed;
}

int TweenSystem::KillTarget(const Object* target, bool complete) {
    if (!target) return 0;
    return KillMatching(
        [target](const Tween& t) {
            return t.owner == target || t.target == static_cast<const void*>(target);
        },
        complete);
}

int TweenSystem::KillTarget(const void* target, bool complete) {
    if (!target) return 0;
    return KillMatching([target](const Tween& t) { return t.target == target; }, complete);
}

int TweenSystem::KillAll(bool complete) {
    return KillMatching([](const Tween&) { return true; }, complete);
}

int TweenSystem::ActiveCount() const {
    int count = 0;
    for (const TopLevel& ref : topLevel_) {
        const Tween* t = Resolve(ref.index, ref.generation);
        if (t && !t->inSequence && IsRunning(*t)) ++count;
    }
    return count;
}

// ---- Time ----

double TweenSystem::SpanOf(const Tween& t) const {
    const double loops = t.loops < 0 ? 1.0 : std::max(1, t.loops);
    const double one = t.kind == Kind::Sequence ? t.length : t.duration;
    return t.delay + one * loops;
}

inline float TweenSystem::FinalFraction(const Tween& t) {
    // An even number of yoyo loops comes back to the start.
    return t.loopType == LoopType::Yoyo && t.loops > 0 && t.loops % 2 == 0 ? 0.0f : 1.0f;
}

inline TweenSystem::LoopPosition TweenSystem::LoopAt(double loops) {
    // In [0, 2^62) a 64-bit integer holds the whole part exactly and truncating is the
    // floor, so the cast gives the loop and its parity just as floor and fmod(2) do, without
    // fmod's library call (some 50 instructions a step). Doubles that are not negative
    // order like their bit patterns, and negative ones and NaNs have larger patterns than
    // 2^62, so one unsigned comparison finds that range; the rest takes floor and fmod.
    if (BitCast<uint64_t>(loops) < BitCast<uint64_t>(0x1p62)) {
        const auto whole = static_cast<int64_t>(loops);
        return {static_cast<double>(whole), (whole & 1) != 0};
    }
    const double whole = std::floor(loops);
    return {whole, std::fmod(whole, 2.0) == 1.0};
}

// SetLoops keeps `loops` at -1 (for ever) or at least 1.
inline bool TweenSystem::RanOut(const Tween& t, double sinceStart) {
    if (t.loops < 0) return false;
    return t.duration <= 0 || sinceStart >= t.duration * t.loops;
}

inline float TweenSystem::LoopFraction(const Tween& t, double sinceStart) {
    const double d = t.duration;
    if (d <= 0) return 1.0f;  // endless and instant: held at the end
    const LoopPosition loop = LoopAt(sinceStart / d);
    double f = (sinceStart - loop.whole * d) / d;
    if (t.loopType == LoopType::Yoyo && loop.odd) f = 1.0 - f;
    return static_cast<float>(f);
}

float TweenSystem::FractionAt(const Tween& t, double sinceStart) {
    return RanOut(t, sinceStart) ? FinalFraction(t) : LoopFraction(t, sinceStart);
}

void TweenSystem::CaptureStart(Tween& t) {
    t.started = true;
    t.start = t.accessor.get();
    if (t.kind == Kind::Shake) BuildShake(t);
}

void TweenSystem::BuildShake(Tween& t) {
    // Turning points: each roughly opposite the previous one, turned by up to `randomness`
    // degrees about a random axis; the path runs 0 -> p1 -> ... -> pN -> 0.
    t.points.clear();
    glm::vec3 direction = Random::Direction();
    for (int i = 0; i < t.vibrato; ++i) {
        if (i > 0) {
            glm::vec3 axis = glm::cross(direction, Random::Direction());
            const float len = glm::length(axis);
            const float angle = glm::radians(Random::Range(-t.randomness, t.randomness));
            direction = -direction;
            if (len > 1e-4f) direction = glm::angleAxis(angle, axis / len) * direction;
        }
        const float fade = t.fadeOut ? static_cast<float>(t.vibrato - i) / t.vibrato : 1.0f;
        t.points.push_back(glm::normalize(direction) * (t.strength * fade));
    }
}

[[gnu::always_inline]] inline void TweenSystem::ApplyValue(Tween& t, float fraction) {
    glm::vec4 value;
    if (fraction >= 1.0f)
        value = t.end;
    else if (fraction > 0.0f)
        value = t.start + (t.end - t.start) * EaseBetween(t.ease, fraction);
    else if (fraction <= 0.0f)
        value = t.start;
    else  // a NaN (an infinite step into an endless tween), eased as EaseValue has it
        value = t.start + (t.end - t.start) * EaseValue(t.ease, fraction);
    t.accessor.set(value);
}

void TweenSystem::ApplyShake(Tween& t, float fraction) {
    glm::vec3 offset(0.0f);
    const int segments = static_cast<int>(t.points.size()) + 1;
    if (fraction > 0.0f && fraction < 1.0f && !t.points.empty()) {
        const float s = fraction * static_cast<float>(segments);
        const int segment = std::min(static_cast<int>(s), segments - 1);
        const float u = s - static_cast<float>(segment);
        const glm::vec3 a = segment == 0 ? glm::vec3(0.0f) : t.points[segment - 1];
        const glm::vec3 b = segment == segments - 1 ? glm::vec3(0.0f) : t.points[segment];
        offset = a + (b - a) * u;
    }
    glm::vec4 value = t.start + glm::vec4(offset, 0.0f);
    if (t.snapping) value = glm::round(value);
    t.accessor.set(value);
}

void TweenSystem::ApplyFraction(Tween& t, float fraction) {
    if (t.kind == Kind::Shake)
        ApplyShake(t, fraction);
    else
        ApplyValue(t, fraction);
}

void TweenSystem::ApplyAt(uint32_t index, double local) {
    Tween& t = Slot(index);
    const double sinceStart = local - t.delay;
    if (sinceStart < 0) {
        if (t.started) ApplyFraction(t, 0.0f);
        return;
    }
    if (!t.started) CaptureStart(t);
    if (t.state != State::Running) return;
    ApplyFraction(t, FractionAt(t, sinceStart));
}

void TweenSystem::JumpToEnd(uint32_t index) {
    Tween& t = Slot(index);
    if (t.kind == Kind::Sequence) {
        if (FinalFraction(t) == 0.0f) {
            // An even number of yoyo loops ends where the timeline began: every tween that
            // has started goes back to its start value, back to front as in a rewind.
            for (size_t i = t.entries.size(); i-- > 0;) {
                const Entry& e = t.entries[i];
                if (e.tween.generation == 0) continue;
                Tween* c = Resolve(e.tween.index, e.tween.generation);
                if (!c || c->state != State::Running || !OwnerAlive(*c) || !c->started) continue;
                BusyScope busy(*this, e.tween.index);
                c->elapsed = 0;
                ApplyFraction(*c, 0.0f);
            }
            return;
        }
        for (size_t i = 0; i < t.entries.size(); ++i) {
            const Entry& e = t.entries[i];
            if (e.tween.generation == 0) continue;
            Tween* c = Resolve(e.tween.index, e.tween.generation);
            if (!c || c->state != State::Running || !OwnerAlive(*c)) continue;
            BusyScope busy(*this, e.tween.index);
            const double span = e.span;
            c->elapsed = span;
            ApplyAt(e.tween.index, span);
        }
        return;
    }
    if (!t.started) CaptureStart(t);
    ApplyFraction(t, FinalFraction(t));
}

// ---- Stepping ----

// Counts the steps under way (a callback may step the system again).
struct TweenSystem::StepScope {
    explicit StepScope(int& depth) : depth_(++depth) {}
    ~StepScope() { --depth_; }
    StepScope(const StepScope&) = delete;
    StepScope& operator=(const StepScope&) = delete;
    int& depth_;
};

void TweenSystem::Step(float dt) {
    {
        StepScope stepping(stepDepth_);
        // The list only grows while a step is under way (pruning waits for the outermost
        // step to end), so the tweens made by callbacks lie past `count` and start
        // advancing on the next step.
        const size_t count = topLevel_.size();
        const double seconds = dt;
        for (size_t i = 0; i < count; ++i) {
            const TopLevel ref = topLevel_[i];
            Tween& t = *ref.tween;
            // A released slot has a new generation, so this also passes over a freed one.
            if (t.generation != ref.generation || t.state != State::Running || t.inSequence)
                continue;
            Advance(ref.index, t, seconds);
        }
    }
    if (stepDepth_ > 0 || !topLevelStale_) return;
    topLevelStale_ = false;
    std::erase_if(topLevel_, [](const TopLevel& ref) {
        const Tween& t = *ref.tween;
        return t.generation != ref.generation || t.state != State::Running || t.inSequence;
    });
}

// Advance, AdvanceValue and ApplyValue run for every tween in every step and are kept
// inside the step's loop: left to itself the compiler calls them, which costs about a
// tenth of a tween's step.
[[gnu::always_inline]] inline void TweenSystem::Advance(uint32_t index, Tween& t, double dt) {
    if (!OwnerAlive(t)) {
        KillSilently(index);
        return;
    }
    if (t.kind != Kind::Sequence) {
        AdvanceValue(index, t, dt);
        return;
    }
    BusyScope busy(*this, index, t);
    AdvanceSequence(index, dt);
}

[[gnu::always_inline]] inline void TweenSystem::AdvanceValue(uint32_t index, Tween& t, double dt) {
    t.elapsed += dt;
    if (t.elapsed < t.delay) return;
    // The accessor and the callbacks may kill the tween: its slot waits until they return.
    BusyScope busy(*this, index, t);
    if (!t.started) {
        CaptureStart(t);
        if (t.state != State::Running) return;
    }
    const double sinceStart = t.elapsed - t.delay;
    if (RanOut(t, sinceStart)) {
        ApplyFraction(t, FinalFraction(t));
        Finish(index, FinishHow::Ended);
    } else if (t.kind == Kind::Value) {
        ApplyValue(t, LoopFraction(t, sinceStart));
    } else {
        ApplyShake(t, LoopFraction(t, sinceStart));
    }
}

void TweenSystem::AdvanceSequence(uint32_t index, double dt) {
    Tween& s = Slot(index);
    s.elapsed += dt;
    if (s.elapsed < s.delay) return;
    s.started = true;
    const int loops = s.loops < 0 ? -1 : std::max(1, s.loops);
    const bool yoyo = s.loopType == LoopType::Yoyo;

    if (s.length <= 0) {
        // Nothing to wait for: one repetition per step.
        if (!PlaySequenceTo(index, 0.0, true)) return;
        ++s.repetition;
        if (loops > 0 && s.repetition >= loops)
            Finish(index, FinishHow::Ended);
        else
            RewindSequence(index);
        return;
    }

    const double time = s.elapsed - s.delay;
    while (s.state == State::Running) {
        const bool forward = !(yoyo && s.repetition % 2 == 1);
        const double repetitionStart = s.repetition * s.length;
        if (time < repetitionStart + s.length) {
            const double p = time - repetitionStart;
            PlaySequenceTo(index, forward ? p : s.length - p, forward);
            return;
        }
        // This repetition ends within the step.
        if (!PlaySequenceTo(index, forward ? s.length : 0.0, forward)) return;
        if (loops > 0 && s.repetition + 1 >= loops) {
            Finish(index, FinishHow::Ended);
            return;
        }
        ++s.repetition;
        if (yoyo) {
            for (Entry& e : s.entries) e.done = false;
        } else {
            RewindSequence(index);
        }
    }
}

bool TweenSystem::PlaySequenceTo(uint32_t index, double position, bool forward) {
    Tween& s = Slot(index);
    // The entries cannot change while the sequence plays (placing is refused once started).
    // They are met in the order of play: playing back, the later placements come first, so
    // that where several tweens drive one value the earliest is applied last and wins, as
    // it does at that point going forward.
    const size_t count = s.entries.size();
    for (size_t n = 0; n < count; ++n) {
        Entry& e = s.entries[forward ? n : count - 1 - n];
        if (e.tween.generation == 0) {
            const bool reached = forward ? position >= e.start : position <= e.start;
            if (e.done || !reached) continue;
            e.done = true;
            if (e.callback) e.callback();
            if (s.state != State::Running) return false;
            continue;
        }
        Tween* c = Resolve(e.tween.index, e.tween.generation);
        if (!c || c->state != State::Running) continue;
        double local = position - e.start;
        if (local < 0) {
            if (c->elapsed < 0) continue;  // not reached in this repetition: untouched
            local = 0;
        }
        local = std::min(local, e.span);
        // Nothing changed since the last step (the usual case for all but one entry), or
        // its owner has gone.
        if (local == c->elapsed || !OwnerAlive(*c)) continue;
        c->elapsed = local;
        {
            BusyScope busy(*this, e.tween.index);
            ApplyAt(e.tween.index, local);
            if (s.state != State::Running) return false;
            if (forward && local >= e.span && !e.done && c->state == State::Running) {
                e.done = true;
                if (c->onComplete) c->onComplete();
                if (s.state != State::Running) return false;
            }
        }
    }
    return true;
}

void TweenSystem::RewindSequence(uint32_t index) {
    // Back to front, so that where several tweens drive one value the earliest start wins.
    Tween& s = Slot(index);
    for (size_t i = s.entries.size(); i-- > 0;) {
        Entry& e = s.entries[i];
        e.done = false;
        if (e.tween.generation == 0) continue;
        Tween* c = Resolve(e.tween.index, e.tween.generation);
        if (!c || c->state != State::Running || !OwnerAlive(*c)) continue;
        if (c->started) {
            BusyScope busy(*this, e.tween.index);
            ApplyFraction(*c, 0.0f);
            if (s.state != State::Running) return;
        }
        c->elapsed = -1;
    }
}

}  // namespace eng
