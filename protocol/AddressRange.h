#pragma once

#include <cstdint>
#include <vector>

// An inclusive run of image addresses. Lists of them end with a pair whose last address lies
// below its first (conventionally {1, 0}); readers also stop at the end of the vector.
struct AddressRange {
    int32_t first;
    int32_t last;
    bool IsEnd() const { return last < first; }
};

using AddressRanges = std::vector<AddressRange>;

inline constexpr AddressRange kRangeEnd{1, 0};
