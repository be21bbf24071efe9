#pragma once

#include <cstdint>

// A millisecond count-down on the system tick count.
class clsCmcTick final {
public:
    // Starts the count-down of ms milliseconds from now.
    void counter(uint32_t ms);
    // Milliseconds left, 0 once expired. A tick count that went backwards (it wrapped) or jumped
    // by 2^31 or more ends the count-down rather than yielding a bogus remainder.
    uint32_t counter();
    bool Running() const { return running_; }

private:
    uint32_t start_ = 0;
    uint32_t length_ = 0;
    bool running_ = false;
};
