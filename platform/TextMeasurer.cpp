/*
 * Sizes text without a display, from the font's height alone: each byte has one fixed width and
 * each line is one font height tall.
 */
#include "platform/TextMeasurer.h"

#include <cstdlib>

namespace platform {

int32_t FixedWidthTextMeasurer::CharWidth(const Font& font) {
    // Half the height rounded up, whatever its sign: a height of -15 gives 8.
    int32_t w = (std::abs(font.height) + 1) / 2;
    return w < 1 ? 1 : w;
}

int32_t FixedWidthTextMeasurer::LineHeight(const Font& font) {
    int32_t h = std::abs(font.height);
    return h < 1 ? 1 : h;
}

TextExtent FixedWidthTextMeasurer::Measure(const Font& font, std::string_view line) const {
    return {static_cast<int32_t>(line.size()) * CharWidth(font), LineHeight(font)};
}

}  // namespace platform
