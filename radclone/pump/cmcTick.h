#pragma once

#include <cstdint>

// A millisecond countdown on the system tick count. Elapsed time is computed in unsigned 32-bit
// arithmetic, so a wrap of the counter during the countdown does no harm.
class cmcTick final {
public:
    void Start(uint32_t durationMs);
    // Milliseconds left; 0 when not running. Reaching 0 stops the countdown.
    uint32_t Remaining();
    bool IsRunning() const { return running_; }

private:
    uint32_t duration_ = 0;
    uint32_t start_ = 0;
    bool running_ = false;
};
