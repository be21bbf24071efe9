#pragma once

#include <cstdint>
#include <string_view>

#include "platform/Font.h"

namespace platform {

struct TextExtent {
    int32_t width = 0;
    int32_t height = 0;
};

// Measures one line of text (bytes of the overlay's code page) in a font, in pixels.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual TextExtent Measure(const Font& font, std::string_view line) const = 0;
};

// A measurer that needs no display: every byte is half the font's height wide (at least 1) and a
// line is as high as the font. Used by the command-line tool and the tests.
class FixedWidthTextMeasurer final : public TextMeasurer {
public:
    TextExtent Measure(const Font& font, std::string_view line) const override;
    static int32_t CharWidth(const Font& font);
    static int32_t LineHeight(const Font& font);
};

}  // namespace platform
