#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// A count or index typed by a person on a command line or in a descriptor: decimal digits only
// (no sign, blank, fraction or trailing text) and not above max. Anything else, and numbers too
// large for any type, give nothing.
std::optional<uint32_t> ParseDigits(std::string_view text, uint32_t max);

}  // namespace platform
