/*
 * Start stores the duration and the current tick; Remaining compares ticks elapsed since then and
 * clears running_ once the duration passes.
 */
#include "radclone/pump/cmcTick.h"

#include "platform/TickCount.h"

void cmcTick::Start(uint32_t durationMs) {
    duration_ = durationMs;
    start_ = platform::TickCount();
    running_ = true;
}

uint32_t cmcTick::Remaining() {
    if (!running_) return 0;
    const uint32_t elapsed = platform::TickCount() - start_;
    if (elapsed < duration_) return duration_ - elapsed;
    running_ = false;
    return 0;
}
