#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/Font.h"
#include "platform/TextMeasurer.h"

namespace platform {

struct Point {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const Point&) const = default;
};

// A rectangle as grids and printers hand it out: right and bottom are one past the last pixel.
struct Box {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool operator==(const Box&) const = default;
};

// Where a cell is drawn: the screen, a printer page or a recording double. Colours are the
// definitions' 32-bit values (0x00BBGGRR, system colours 0x80000000 + index), resolved only by
// the canvas that paints them.
class Canvas {
public:
    virtual ~Canvas() = default;

    virtual void SetFont(const Font& font) = 0;
    virtual const Font& CurrentFont() const = 0;
    void SetFontColor(uint32_t color) {
        Font f = CurrentFont();
        f.color = color;
        SetFont(f);
    }
    virtual TextExtent Extent(std::string_view text) const = 0;
    // Text in the current font and its colour, on a transparent background; (x, y) is its top left.
    virtual void Text(int32_t x, int32_t y, std::string_view text) = 0;
    virtual void Fill(const Box& box, uint32_t color) = 0;
    virtual void Line(Point from, Point to, uint32_t color, int32_t width = 1) = 0;
    virtual void Polygon(const std::vector<Point>& points, uint32_t pen, uint32_t brush, int32_t penWidth = 1) = 0;
    // Image `index` of the image list the canvas was given; nothing without one.
    virtual void Image(int32_t index, int32_t x, int32_t y) = 0;
    virtual TextExtent ImageSize() const = 0;
    // The pixels per inch of the device, for sizes that follow the font.
    virtual int32_t Dpi() const { return Font::kPixelsPerInch; }
    // Drawing stays inside box from now on; nullptr draws everywhere again.
    virtual void Clip(const Box* box) { (void)box; }
};

}  // namespace platform
