#include "engine/tween/tween_system.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"

namespace eng {

TweenSystem* TweenSystem::current_ = nullptr;
uint32_t TweenSystem::nextId_ = 1;

struct TweenSystem::BusyScope {
    BusyScope(TweenSystem& system, uint32_t index) : system_(system), index_(index) {
        ++system_.Slot(index_).busy;
    }
    ~BusyScope() {
        --system_.Slot(index_).busy;
        system_.ReleaseIfIdle(index_);
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

    TweenSystem& system_;
    uint32_t index_;
};

TweenSystem::TweenSystem() : id_(nextId_++) {
    if (nextId_ == 0) nextId_ = 1;  // 0 never names a system
    current_ = this;
}

TweenSystem::~TweenSystem() {
    Clear();
    if (current_ == this) current_ = nullptr;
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

bool TweenSystem::OwnerAlive(const Tween& t) const {
    return !t.owner || ObjectTable::Lookup(t.ownerId) != nullptr;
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
    slot.bornStep = stepSerial_;
    slot.owner = owner;
    slot.ownerId = owner ? owner->id() : ObjectId{};
    slot.target = target ? target : static_cast<const void*>(owner);
    SlotRef ref{index, slot.generation};
    topLevel_.push_back(ref);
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

void TweenSystem::Clear() {
    for (uint32_t i = 0; i < slotCount_; ++i) {
        Tween& t = Slot(i);
        if (t.state == State::Free) continue;
        t.state = State::Finished;
        ReleaseIfIdle(i);  // a slot whose callback is running goes when it returns
    }
    topLevel_.clear();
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
    return t->kind == Kind::Sequence ? static_cast<float>(t->length) : t->duration;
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
    t.state = State::Finished;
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
    t.state = State::Finished;  // from here on the handle reads inactive; a second kill is a no-op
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
        SlotRef ref = topLevel_[i];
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
    for (const SlotRef& ref : topLevel_) {
        const Tween* t = Resolve(ref.index, ref.generation);
        if (t && !t->inSequence && IsRunning(*t)) ++count;
    }
    return count;
}

// ---- Time ----

double TweenSystem::SpanOf(const Tween& t) const {
    const double loops = t.loops < 0 ? 1.0 : std::max(1, t.loops);
    const double one = t.kind == Kind::Sequence ? t.length : static_cast<double>(t.duration);
    return t.delay + one * loops;
}

float TweenSystem::FinalFraction(const Tween& t) const {
    // An even number of yoyo loops comes back to the start.
    return t.loopType == LoopType::Yoyo && t.loops > 0 && t.loops % 2 == 0 ? 0.0f : 1.0f;
}

TweenSystem::Progress TweenSystem::Evaluate(const Tween& t, double sinceStart) const {
    const int loops = t.loops < 0 ? -1 : std::max(1, t.loops);
    if (t.duration <= 0.0f) return {FinalFraction(t), loops > 0};
    const double d = t.duration;
    if (loops > 0 && sinceStart >= d * loops) return {FinalFraction(t), true};
    const double done = std::floor(sinceStart / d);
    double f = (sinceStart - done * d) / d;
    if (t.loopType == LoopType::Yoyo && std::fmod(done, 2.0) == 1.0) f = 1.0 - f;
    return {static_cast<float>(f), false};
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

void TweenSystem::ApplyFraction(Tween& t, float fraction) {
    glm::vec4 value;
    if (t.kind == Kind::Shake) {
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
        value = t.start + glm::vec4(offset, 0.0f);
        if (t.snapping) value = glm::round(value);
    } else if (fraction >= 1.0f) {
        value = t.end;
    } else if (fraction <= 0.0f) {
        value = t.start;
    } else {
        value = t.start + (t.end - t.start) * EaseValue(t.ease, fraction);
    }
    t.accessor.set(value);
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
    ApplyFraction(t, Evaluate(t, sinceStart).fraction);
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

void TweenSystem::Step(float dt) {
    ++stepSerial_;
    const size_t count = topLevel_.size();
    for (size_t i = 0; i < count && i < topLevel_.size(); ++i) {
        SlotRef ref = topLevel_[i];
        Tween* t = Resolve(ref.index, ref.generation);
        if (!t || t->state != State::Running || t->inSequence) continue;
        if (t->bornStep == stepSerial_) continue;  // made during this step
        Advance(ref.index, dt);
    }
    std::erase_if(topLevel_, [this](const SlotRef& ref) {
        const Tween* t = Resolve(ref.index, ref.generation);
        return !t || t->state != State::Running || t->inSequence;
    });
}

void TweenSystem::Advance(uint32_t index, float dt) {
    Tween& t = Slot(index);
    if (!OwnerAlive(t)) {
        KillSilently(index);
        return;
    }
    BusyScope busy(*this, index);
    if (t.kind == Kind::Sequence) {
        AdvanceSequence(index, dt);
        return;
    }
    t.elapsed += dt;
    if (t.elapsed < t.delay) return;
    if (!t.started) CaptureStart(t);
    if (t.state != State::Running) return;
    const Progress p = Evaluate(t, t.elapsed - t.delay);
    ApplyFraction(t, p.fraction);
    if (p.finished) Finish(index, FinishHow::Ended);
}

void TweenSystem::AdvanceSequence(uint32_t index, float dt) {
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
