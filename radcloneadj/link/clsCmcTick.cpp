/*
 * Counts down from a start tick saved by counter(ms); counter() reports what is left and stops
 * itself on expiry.
 */
#include "radcloneadj/link/clsCmcTick.h"

#include "platform/TickCount.h"

void clsCmcTick::counter(uint32_t ms) {
    start_ = platform::TickCount();
    length_ = ms;
    running_ = true;
}

uint32_t clsCmcTick::counter() {
    if (!running_) return 0;
    const uint32_t now = platform::TickCount();
    // Halving both ticks keeps the subtraction from wrapping; a half-difference of 2^30 means
    // about 2^31 ms elapsed.
    if (now < start_ || (now >> 1) - (start_ >> 1) >= (1u << 30)) {
        running_ = false;
        return 0;
    }
    const uint32_t elapsed = now - start_;
    if (elapsed >= length_) {
        running_ = false;
        return 0;
    }
    return length_ - elapsed;
}
