/*
 * Keeps one trace observer per running engine and hands it each note at once, on the caller's
 * thread; while none is set, notes are dropped.
 */
#include "game/ads/ads_interface.h"
#include "engine/core/engine_context.h"

#include <utility>

namespace spinhole {
namespace {

AdsTrace::Observer& CurrentObserver() {  // the running engine's
    struct Tag;
    return eng::PerEngine<Tag, AdsTrace::Observer>();
}

}  // namespace

void AdsTrace::SetObserver(Observer observer) {
    CurrentObserver() = std::move(observer);
}

void AdsTrace::Notify(const Note& note) {
    if (const Observer& observer = CurrentObserver()) observer(note);
}

}  // namespace spinhole
