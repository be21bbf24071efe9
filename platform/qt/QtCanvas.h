#pragma once

#include <QColor>
#include <QPixmap>
#include <vector>

#include "platform/Canvas.h"

class QPainter;
class QPaintDevice;

namespace platform {

// A definition colour as the desktop paints it: system colours (0x80000000 + index) from the
// application palette, others as 0x00BBGGRR.
QColor ToQColor(uint32_t color);

// How a canvas reads font heights: as pixels of a 96-dpi screen (sized in points, so the desktop's
// scaling applies), or as dots of the device painted on (a printer page).
enum class FontUnits { ScreenPixels, DeviceDots };

// The canvas of a QPainter: a widget's or a printer's. Images come from the list given.
class QtCanvas final : public Canvas {
public:
    explicit QtCanvas(QPainter& painter, const std::vector<QPixmap>* images = nullptr, int32_t dpi = 96,
                      FontUnits units = FontUnits::ScreenPixels);

    void SetFont(const Font& font) override;
    const Font& CurrentFont() const override { return font_; }
    TextExtent Extent(std::string_view text) const override;
    void Text(int32_t x, int32_t y, std::string_view text) override;
    void Fill(const Box& box, uint32_t color) override;
    void Line(Point from, Point to, uint32_t color, int32_t width) override;
    void Polygon(const std::vector<Point>& points, uint32_t pen, uint32_t brush, int32_t penWidth) override;
    void Image(int32_t index, int32_t x, int32_t y) override;
    TextExtent ImageSize() const override;
    int32_t Dpi() const override { return dpi_; }
    void Clip(const Box* box) override;

private:
    QPainter& painter_;
    const std::vector<QPixmap>* images_;
    int32_t dpi_;
    FontUnits units_;
    Font font_;
};

// Measures text as the screen draws it.
class QtTextMeasurer final : public TextMeasurer {
public:
    TextExtent Measure(const Font& font, std::string_view line) const override;
};

// Measures text as a canvas with FontUnits::DeviceDots draws it on device (not owned).
class QtDeviceTextMeasurer final : public TextMeasurer {
public:
    explicit QtDeviceTextMeasurer(QPaintDevice* device) : device_(device) {}
    TextExtent Measure(const Font& font, std::string_view line) const override;

private:
    QPaintDevice* device_;
};

}  // namespace platform
