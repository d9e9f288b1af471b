/*
 * Keeps the one process-wide trace observer in a function-local static, built on first use; while
 * none is set, notes are dropped.
 */
#include "game/ads/ads_interface.h"

#include <utility>

namespace spinhole {
namespace {

AdsTrace::Observer& CurrentObserver() {
    static AdsTrace::Observer observer;
    return observer;
}

}  // namespace

void AdsTrace::SetObserver(Observer observer) {
    CurrentObserver() = std::move(observer);
}

void AdsTrace::Notify(const Note& note) {
    if (const Observer& observer = CurrentObserver()) observer(note);
}

}  // namespace spinhole
