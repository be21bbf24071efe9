#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// The system's millisecond tick count: CLOCK_MONOTONIC truncated to 32 bits, so it wraps about
// every 49.7 days and callers compare ticks with unsigned subtraction.
uint32_t TickCount();

// Tests: while a value is set, TickCount() answers it instead of the clock; nullopt restores the
// clock. ManualTimerService sets it as it advances.
void SetTestTickCount(std::optional<uint32_t> now);

}  // namespace platform
