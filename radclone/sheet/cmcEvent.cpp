/*
 * Cuts a payload at its first zero byte, keeping all bytes when no byte is zero.
 */
#include "radclone/sheet/cmcEvent.h"

#include <algorithm>

std::string_view cmcEvent::TextOf(const std::vector<uint8_t>& bytes) {
    const auto end = std::find(bytes.begin(), bytes.end(), uint8_t{0});
    return {reinterpret_cast<const char*>(bytes.data()), static_cast<size_t>(end - bytes.begin())};
}
