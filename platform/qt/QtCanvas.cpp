/*
 * Draws definitions through a QPainter. Colour codes become palette or RGB QColors, text bytes are
 * read as Latin-1, and fonts are sized as screen points or as device dots. The canvas keeps its
 * current font and pushes it into the painter on each SetFont, so Extent and Text both measure and
 * draw with the painter's font. The two measurers give the widths a screen or device canvas would,
 * without needing a canvas.
 */
#include "platform/qt/QtCanvas.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QPolygon>

#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtFont.h"

namespace platform {

namespace {

// The Windows system colour indexes the definitions use, as palette roles.
QColor SystemColor(uint32_t index) {
    // The palette is read on each call, so a palette change shows on the next paint.
    const QPalette p = QApplication::palette();
    switch (index) {
        case 5:  // window
            return p.color(QPalette::Base);
        case 8:  // window text
            return p.color(QPalette::Text);
        case 13:  // highlight
            return p.color(QPalette::Active, QPalette::Highlight);
        case 14:  // highlight text
            return p.color(QPalette::Active, QPalette::HighlightedText);
        case 15:  // button face
            return p.color(QPalette::Button);
        case 16:  // button shadow
            return p.color(QPalette::Mid);
        case 17:  // grey text
            return p.color(QPalette::Disabled, QPalette::Text);
        case 18:  // button text
            return p.color(QPalette::ButtonText);
        case 20:  // button highlight
            return p.color(QPalette::Light);
        case 24:  // info background
            return p.color(QPalette::ToolTipBase);
        case 23:  // info text
            return p.color(QPalette::ToolTipText);
        default:
            return p.color(QPalette::Window);
    }
}

QString Latin1(std::string_view text) {
    // Each byte becomes one character, so no byte string is rejected.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QColor ToQColor(uint32_t color) {
    // With the high bit set, the low byte is a system index: 0x80000005 gives the palette's Base
    // colour. Otherwise 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
    if (color & 0x80000000u) return SystemColor(color & 0xFF);
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

QtCanvas::QtCanvas(QPainter& painter, const std::vector<QPixmap>* images, int32_t dpi, FontUnits units)
    : painter_(painter), images_(images), dpi_(dpi), units_(units) {
    // Pushes the default font into the painter, so Extent and Text work before any SetFont call.
    SetFont(font_);
}

void QtCanvas::SetFont(const Font& font) {
    font_ = font;
    // DeviceDots takes the height as pixels of the painted device. ScreenPixels uses ToQFont's
    // point size.
    painter_.setFont(units_ == FontUnits::DeviceDots ? ToQFontInDots(font) : ToQFont(font));
}

TextExtent QtCanvas::Extent(std::string_view text) const {
    // Uses the painter's own font and device, so the width matches what Text draws there.
    QFontMetrics m(painter_.font(), painter_.device());
    return {static_cast<int32_t>(m.horizontalAdvance(Latin1(text))), static_cast<int32_t>(m.height())};
}

void QtCanvas::Text(int32_t x, int32_t y, std::string_view text) {
    // The text colour comes from the current font, and this pen stays set on the painter
    // afterwards.
    painter_.setPen(ToQColor(font_.color));
    QFontMetrics m(painter_.font(), painter_.device());
    // Qt draws text from its baseline, so adding the ascent makes y the top of the line.
    painter_.drawText(x, y + m.ascent(), Latin1(text));
}

void QtCanvas::Fill(const Box& box, uint32_t color) {
    painter_.fillRect(QRect(box.left, box.top, box.Width(), box.Height()), ToQColor(color));
}

void QtCanvas::Line(Point from, Point to, uint32_t color, int32_t width) {
    painter_.setPen(QPen(ToQColor(color), width));
    // The end x is pulled in by one: a line from x 0 to x 10 is drawn from 0 to 9.
    painter_.drawLine(from.x, from.y, to.x - 1, to.y);
}

void QtCanvas::Polygon(const std::vector<Point>& points, uint32_t pen, uint32_t brush, int32_t penWidth) {
    QPolygon polygon;
    for (Point p : points) polygon << QPoint(p.x, p.y);
    painter_.setPen(QPen(ToQColor(pen), penWidth));
    painter_.setBrush(ToQColor(brush));
    painter_.drawPolygon(polygon);
    // The brush is cleared afterwards, so later drawing is not filled with this colour.
    painter_.setBrush(Qt::NoBrush);
}

void QtCanvas::Image(int32_t index, int32_t x, int32_t y) {
    // With no list, or an index out of range, nothing is drawn.
    if (!images_ || index < 0 || static_cast<size_t>(index) >= images_->size()) return;
    painter_.drawPixmap(x, y, (*images_)[static_cast<size_t>(index)]);
}

void QtCanvas::Clip(const Box* box) {
    if (box)
        painter_.setClipRect(QRect(box->left, box->top, box->Width(), box->Height()));
    else
        painter_.setClipping(false);
}

TextExtent QtCanvas::ImageSize() const {
    // With no images, the size 16 by 16 is reported.
    if (!images_ || images_->empty()) return {16, 16};
    const QPixmap& p = images_->front();
    // Only the first image is measured, in logical pixels: a 64-pixel-wide pixmap at ratio 2 gives
    // 32.
    return {static_cast<int32_t>(p.width() / p.devicePixelRatio()),
            static_cast<int32_t>(p.height() / p.devicePixelRatio())};
}

TextExtent QtTextMeasurer::Measure(const Font& font, std::string_view line) const {
    // Built without a device, so the metrics are those of the screen.
    QFontMetrics m(ToQFont(font));
    return {static_cast<int32_t>(m.horizontalAdvance(Latin1(line))), static_cast<int32_t>(m.height())};
}

TextExtent QtDeviceTextMeasurer::Measure(const Font& font, std::string_view line) const {
    // Uses the same dot-sized font and the same device as a DeviceDots canvas, so widths match
    // printed text.
    QFontMetrics m(ToQFontInDots(font), device_);
    return {static_cast<int32_t>(m.horizontalAdvance(Latin1(line))), static_cast<int32_t>(m.height())};
}

}  // namespace platform
