/*
 * Gives a millisecond tick from the monotonic clock, or a fixed value that tests set.
 */
#include "platform/TickCount.h"

#include <ctime>

namespace platform {

namespace {
std::optional<uint32_t> gTestTick;
}

uint32_t TickCount() {
    if (gTestTick) return *gTestTick;
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Summed in 64 bits, so the only wrap comes from the final 32-bit cast.
    const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

void SetTestTickCount(std::optional<uint32_t> now) {
    gTestTick = now;
}

}  // namespace platform
