/*
 * Draws every program image as a vector drawing on demand through a QIconEngine, so nothing is
 * stored as a bitmap. TreeDrawing and ToolDrawing turn an index into a drawing function in 16 x 16
 * grid coordinates; an unknown index draws nothing. The public functions wrap one or two such
 * functions in a PaintedIcon. That engine scales the grid to the requested rectangle and paints
 * the layers in order, so a later layer, such as a mark, lies over an earlier one.
 */
#include "radclone/ui/ProgramIcons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <functional>
#include <utility>

namespace programicons {
namespace {

using Draw = std::function<void(QPainter&)>;

// Paints a drawing of the 16 x 16 grid at whatever size and pixel ratio is asked for.
class PaintedIcon final : public QIconEngine {
public:
    explicit PaintedIcon(std::vector<Draw> layers) : layers_(std::move(layers)) {}
    // The painter state is saved and restored so that the transform, opacity and pens don't leak
    // into the caller's painter. For example, a 32 x 32 rectangle gives a scale of 2, so grid
    // point (8,8) lands 16 pixels in from the rectangle's corner. Only Disabled mode looks
    // different, at 35 % opacity; the state is ignored.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        painter->scale(rect.width() / 16.0, rect.height() / 16.0);
        if (mode == QIcon::Disabled) painter->setOpacity(0.35);
        for (const Draw& d : layers_) d(*painter);
        painter->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }
    // Example: a 16 x 16 request at scale 2.0 paints a 32 x 32 pixmap and marks it with ratio 2,
    // so it displays at 16 x 16 logical pixels. The painter lives in its own block so it has
    // finished painting before the ratio is set and the pixmap is returned.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        QPixmap pm(size * scale);
        pm.fill(Qt::transparent);
        {
            QPainter p(&pm);
            paint(&p, QRect(QPoint(0, 0), pm.size()), mode, state);
        }
        pm.setDevicePixelRatio(scale);
        return pm;
    }
    // Copies the layer list; each drawing is a plain function or a lambda capturing at most an
    // int.
    QIconEngine* clone() const override { return new PaintedIcon(layers_); }

private:
    std::vector<Draw> layers_;
};

// Round joins and caps keep the thin strokes smooth at small sizes.
QPen Pen(const QColor& c, qreal w = 1.0) {
    QPen p(c, w);
    p.setJoinStyle(Qt::RoundJoin);
    p.setCapStyle(Qt::RoundCap);
    return p;
}

const QColor kInk(0x33, 0x3b, 0x45);
const QColor kBlue(0x2a, 0x6f, 0xc9);
const QColor kGreen(0x2e, 0x8b, 0x57);
const QColor kPaper(0xfb, 0xfb, 0xf8);
const QColor kFolder(0xe8, 0xb8, 0x4a);

// The handset: an antenna line, a rounded body, a green display, and a 2 x 3 grid of keys spaced
// 1.8 units apart horizontally and 1.9 units vertically.
void Radio(QPainter& p) {
    p.setPen(Pen(kInk, 1.2));
    p.drawLine(QPointF(11.5, 1.5), QPointF(11.5, 5));
    p.setBrush(QColor(0x4a, 0x52, 0x5c));
    p.drawRoundedRect(QRectF(4.5, 4.5, 8, 10.5), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x9f, 0xd8, 0xa6));
    p.drawRect(QRectF(6, 6, 5, 3));
    p.setBrush(QColor(0xd0, 0xd4, 0xd8));
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) p.drawRect(QRectF(6 + c * 1.8, 10.2 + r * 1.9, 1.2, 1.2));
}

// The back panel with its tab is drawn 10 % darker. The front is either a flat rectangle (closed)
// or a slanted shape reaching out to x 15.5 (open).
void Folder(QPainter& p, bool open) {
    p.setPen(Pen(QColor(0x9a, 0x6e, 0x14)));
    p.setBrush(kFolder.darker(110));
    p.drawPolygon(QPolygonF({QPointF(1.5, 3.5), QPointF(6, 3.5), QPointF(7.5, 5), QPointF(14.5, 5), QPointF(14.5, 13.5),
                             QPointF(1.5, 13.5)}));
    p.setBrush(kFolder);
    if (open) {
        QPolygonF front({QPointF(3.5, 7.5), QPointF(15.5, 7.5), QPointF(13.5, 13.5), QPointF(1.5, 13.5)});
        p.drawPolygon(front);
    } else {
        p.drawRect(QRectF(1.5, 6.5, 13, 7));
    }
}

// A page with a cut top-right corner and four accent lines at y 6, 8.2, 10.4 and 12.6.
void Sheet(QPainter& p, const QColor& accent) {
    p.setPen(Pen(kInk));
    p.setBrush(kPaper);
    p.drawPolygon(
        QPolygonF({QPointF(3.5, 1.5), QPointF(10, 1.5), QPointF(12.5, 4), QPointF(12.5, 14.5), QPointF(3.5, 14.5)}));
    p.setPen(Pen(accent, 1.0));
    for (int i = 0; i < 4; ++i) p.drawLine(QPointF(5.5, 6 + i * 2.2), QPointF(10.5, 6 + i * 2.2));
}

// The cards are drawn back to front (i = 2, 1, 0), each one 1 unit right and 2.5 units down from
// the next. When filled, the lightness runs 150, 125, 100 percent, so the front card keeps the
// plain colour. The trunk adds a T mark.
void Bank(QPainter& p, const QColor& colour, bool filled, bool trunk) {
    for (int i = 2; i >= 0; --i) {
        QRectF card(2.5 + i * 1.0, 3.5 + i * 2.5, 10, 5);
        p.setPen(Pen(colour.darker(130)));
        p.setBrush(filled ? colour.lighter(100 + i * 25) : kPaper);
        p.drawRoundedRect(card, 1, 1);
    }
    if (trunk) {
        p.setPen(Pen(filled ? Qt::white : colour.darker(130), 1.4));
        p.drawLine(QPointF(6.5, 10.8), QPointF(11.5, 10.8));
        p.drawLine(QPointF(9, 10.8), QPointF(9, 14));
    }
}

// Drawn in the lower-right corner around x 12, so it can be laid over a tree image as a mark.
void Warning(QPainter& p) {
    p.setPen(Pen(QColor(0x8a, 0x6d, 0x00)));
    p.setBrush(QColor(0xff, 0xcc, 0x1a));
    p.drawPolygon(QPolygonF({QPointF(12, 7.5), QPointF(16, 15.5), QPointF(8, 15.5)}));
    p.setPen(Pen(Qt::black, 1.2));
    p.drawLine(QPointF(12, 10.2), QPointF(12, 12.8));
    p.drawPoint(QPointF(12, 14.4));
}

// Also centred at (12,12) in the corner, for the same overlay use as the warning mark.
void Error(QPainter& p) {
    p.setPen(Pen(QColor(0x7a, 0x0a, 0x0a)));
    p.setBrush(QColor(0xd9, 0x22, 0x22));
    p.drawEllipse(QPointF(12, 12), 3.8, 3.8);
    p.setPen(Pen(Qt::white, 1.4));
    p.drawLine(QPointF(10.4, 10.4), QPointF(13.6, 13.6));
    p.drawLine(QPointF(13.6, 10.4), QPointF(10.4, 13.6));
}

void NewPage(QPainter& p) {
    Sheet(p, QColor(0xdd, 0xdd, 0xdd));
    p.setPen(Pen(QColor(0xe0, 0xa0, 0x00), 1.3));
    p.drawLine(QPointF(12.5, 9.5), QPointF(12.5, 15));
    p.drawLine(QPointF(9.8, 12.2), QPointF(15.2, 12.2));
}

void Save(QPainter& p) {
    p.setPen(Pen(QColor(0x1d, 0x3d, 0x73)));
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 1, 1);
    p.setBrush(kPaper);
    p.drawRect(QRectF(4.5, 2.5, 7, 4));
    p.setBrush(QColor(0xd0, 0xd8, 0xe4));
    p.drawRect(QRectF(4.5, 9, 7, 4.5));
}

// The 7-pixel font size is in grid units, so it scales with the icon like the shapes do.
void Port(QPainter& p, int n) {
    p.setPen(Pen(kInk));
    p.setBrush(QColor(0xc8, 0xcc, 0xd2));
    p.drawPolygon(QPolygonF({QPointF(1.5, 2.5), QPointF(14.5, 2.5), QPointF(13, 8.5), QPointF(3, 8.5)}));
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    for (int i = 0; i < 4; ++i) p.drawEllipse(QPointF(4.2 + i * 2.5, 5.2), 0.7, 0.7);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(7);
    f.setBold(true);
    p.setFont(f);
    p.setPen(kBlue.darker(120));
    p.drawText(QRectF(0, 8.5, 16, 7.5), Qt::AlignCenter, QString::number(n));
}

// The radio with an arrow to its left. Going down, the shaft runs from y 7 and the head starts at
// y 12 and points down to 15.5. The head spans x -0.8 to 5.8, with its tip at x 2.5.
void Arrow(QPainter& p, bool down, const QColor& colour) {
    Radio(p);
    p.setPen(Pen(colour.darker(130)));
    p.setBrush(colour);
    const qreal y0 = down ? 7 : 15.5, y1 = down ? 15.5 : 7;
    const qreal dir = down ? 1 : -1;
    p.drawPolygon(QPolygonF({QPointF(1, y0), QPointF(4, y0), QPointF(4, y1 - dir * 3.5), QPointF(5.8, y1 - dir * 3.5),
                             QPointF(2.5, y1), QPointF(-0.8, y1 - dir * 3.5), QPointF(1, y1 - dir * 3.5)}));
}

void Info(QPainter& p) {
    p.setPen(Pen(kBlue.darker(140)));
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
    p.setPen(Pen(Qt::white, 1.8));
    p.drawLine(QPointF(8, 7.2), QPointF(8, 11.8));
    p.drawPoint(QPointF(8, 4.6));
}

void PenTool(QPainter& p) {
    p.setPen(Pen(kInk));
    p.setBrush(kFolder);
    p.drawPolygon(QPolygonF({QPointF(11, 2), QPointF(14, 5), QPointF(6, 13), QPointF(3, 13.5), QPointF(3.5, 10.5)}));
}

void Fill(QPainter& p) {
    p.setPen(Pen(kInk));
    p.setBrush(kPaper);
    p.drawPolygon(QPolygonF({QPointF(7, 2.5), QPointF(12.5, 8), QPointF(8, 12.5), QPointF(2.5, 7)}));
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(13.5, 12.5), 1.5, 2);
}

void Slider(QPainter& p) {
    p.setPen(Pen(kInk, 1.2));
    p.drawLine(QPointF(2, 8), QPointF(14, 8));
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(6.5, 4, 3, 8), 1, 1);
}

// Banks 4 to 7: bit 0 selects filled (5 and 7) and an index of 6 or more selects green with the
// trunk mark. For example, 7 gives green, filled, with the trunk.
Draw TreeDrawing(int index) {
    switch (index) {
        case 0:
            return Radio;
        case 1:
            return [](QPainter& p) { Folder(p, false); };
        case 2:
            return [](QPainter& p) { Sheet(p, kBlue); };
        case 3:
            return [](QPainter& p) { Sheet(p, kGreen); };
        case 4:
        case 5:
        case 6:
        case 7:
            return [index](QPainter& p) { Bank(p, index >= 6 ? kGreen : kBlue, index & 1, index >= 6); };
        case 8:
            return Warning;
        case 9:
            return Error;
        default:
            return [](QPainter&) {};
    }
}

Draw ToolDrawing(int index) {
    switch (index) {
        case 0:
            return NewPage;
        case 1:
            return [](QPainter& p) { Folder(p, true); };
        case 2:
            return Save;
        case 3:
        case 4:
        case 5:
        case 6:
            // Indexes 3 to 6 draw ports numbered 1 to 4.
            return [index](QPainter& p) { Port(p, index - 2); };
        case 7:
            return [](QPainter& p) { Arrow(p, true, kGreen); };
        case 8:
            return [](QPainter& p) { Arrow(p, false, QColor(0xd0, 0x60, 0x20)); };
        case 9:
            return Info;
        case 10:
            return PenTool;
        case 11:
            return Fill;
        case 12:
            return Slider;
        default:
            return [](QPainter&) {};
    }
}

}  // namespace

QIcon TreeIcon(int index) {
    return QIcon(new PaintedIcon({TreeDrawing(index)}));
}

// The mark is another tree index, drawn as a second layer over the image.
QIcon MarkedTreeIcon(int index, int mark) {
    if (mark < 0) return TreeIcon(index);
    return QIcon(new PaintedIcon({TreeDrawing(index), TreeDrawing(mark)}));
}

QIcon ToolIcon(int index) {
    return QIcon(new PaintedIcon({ToolDrawing(index)}));
}

// The radio tree image, index 0.
QIcon ApplicationIcon() {
    return TreeIcon(0);
}

}  // namespace programicons
