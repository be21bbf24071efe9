/*
 * Draws one cell of a cuiSheet on a screen or printer canvas. Draw first walks left over joined
 * cells, so the cell they join is drawn across the widened rectangle, and works out whether it is
 * highlighted, counting trailing cells that follow a highlighted selectable cell. It then picks
 * the background, bottom line and font. For a labelled cell it hands a cmcCellObj request to the
 * sheet's Codec, whose output text, paint callback and mark flags drive the rest. Text lines are
 * measured and placed by the capsule's alignment, and error or warning marks come last through
 * DrawMark, as images on screen and as polygons on paper.
 */
#include "radclone/sheet/CellPainter.h"

#include <vector>

#include "radclone/sheet/CellNames.h"
#include "radclone/sheet/cmcCellObj.h"
#include "radclone/sheet/cuiSheet.h"

using platform::Box;
using platform::Point;

namespace {

// Always returns at least one line and strips one '\r' per line: "" gives one empty line, and
// "a\r\n" gives "a" and "".
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (;;) {
        const size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (nl == std::string_view::npos) return lines;
        text.remove_prefix(nl + 1);
    }
}

// These two colours count as plain paper; any other cell colour prints grey and gets white lines
// and text.
bool IsWhiteOrWindow(uint32_t color) {
    return color == kClWindow || color == kClWhite;
}

// The trailing cell's highlight follows the selectable cell it trails.
bool TrailsHighlighted(const cuiSheet& sheet, int32_t col, int32_t row) {
    // Only the cursor's row can carry a trailed highlight.
    if (row != sheet.Row()) return false;
    int32_t c = col;
    // Steps left past trailing cells that are not selectable, stopping at column 0 or at the first
    // cell that is selectable or not trailing.
    while (c > 0 && sheet.CapsuleAt(c, row).Has(cmcCellCapsule::kTrailing) && !sheet.CapsuleAt(c, row).IsSelectable())
        --c;
    // c != col demands at least one step: col 5 and col 4 trailing and col 3 selectable and
    // highlighted gives true, while a selectable trailing cell never trails itself.
    return c != col && sheet.CapsuleAt(c, row).IsSelectable() && sheet.IsHighlighted(c, row);
}

}  // namespace

void CellPainter::Draw(cuiSheet& sheet, platform::Canvas& canvas, int32_t col, int32_t row, Box rect,
                       const View& view) {
    // An empty sheet or an out-of-range column or row draws nothing.
    if (sheet.ColCount() == 0 || sheet.RowCount() == 0 || col >= sheet.ColCount() || row >= sheet.RowCount()) return;
    // Columns or rows of width or height below 1 are hidden.
    if (sheet.ColWidth(col) < 1 || sheet.RowHeight(row) < 1) return;
    const bool printing = sheet.ForPrinter();

    // A joined cell draws the cell it joins, stretched over both.
    int32_t drawn = col;
    // Each step widens rect leftward by the column it moves onto: if cols 3 and 2 join left,
    // rect.left drops by the widths of cols 2 and 1 and cell 1 is drawn.
    while (drawn > 0 && sheet.CapsuleAt(drawn, row).Has(cmcCellCapsule::kJoinLeft)) {
        --drawn;
        rect.left -= sheet.ColWidth(drawn);
    }
    const cmcCellCapsule& cap = sheet.CapsuleAt(drawn, row);
    // Printed pages never show a highlight.
    const bool highlighted = !printing && (sheet.IsHighlighted(drawn, row) || (cap.Has(cmcCellCapsule::kTrailing) &&
                                                                               TrailsHighlighted(sheet, drawn, row)));

    std::string text = cap.CellText();
    if (text.empty() && cap.label != kNoLabel) text = " ";

    uint32_t background;
    bool whiteText = false;
    // Paper: coloured cells print kPrintGrey with white text. Screen: the cell's own colour unless
    // highlighted with the editor closed, then the highlight colour when focused or in popup mode,
    // button face otherwise.
    if (printing) {
        whiteText = !IsWhiteOrWindow(cap.color);
        background = whiteText ? kPrintGrey : kClWhite;
    } else if (!highlighted || view.editorVisible) {
        background = cap.color;
    } else {
        background = view.focused || sheet.PopupMode() ? kClHighlight : kClBtnFace;
    }
    // A white background is not filled; the canvas shows through.
    if (background != kClWhite) canvas.Fill(rect, background);
    if (cap.Has(cmcCellCapsule::kBottomLine)) {
        // White on coloured cells, black on paper, kScreenLine grey on screen.
        const uint32_t line = !IsWhiteOrWindow(cap.color) ? kClWhite : printing ? kBlack : kScreenLine;
        canvas.Line(Point{rect.left, rect.bottom - 1}, Point{rect.right, rect.bottom - 1}, line);
    }

    platform::Font font = EffectiveFont(cap, &sheet.BasicCell());
    // Highlight text only where the fill really is the highlight colour, so button-face highlights
    // keep the cell's font colour.
    if (highlighted && background == kClHighlight && !view.editorVisible) font.color = kClHighlightText;
    canvas.SetFont(font);

    // Declared outside the branch because paint, the mark flags and markPos are read afterwards
    // for every cell.
    cmcCellObj request;
    if (cap.label != kNoLabel) {
        request.link = sheet.Link();
        request.capsule = &cap;
        request.canvas = &canvas;
        request.rect = &rect;
        request.sheet = &sheet;
        request.Set(cmcCellObj::kIsCurrent, highlighted);
        request.Set(cmcCellObj::kPrinting, printing);
        sheet.Codec(request, false);
        // The codec's output replaces the cell text entirely, including the placeholder space.
        text = request.outputText;
    }
    // Set after the codec so paper always gets black, or white on grey, whatever colour the codec
    // chose.
    if (printing) {
        canvas.SetFontColor(whiteText ? kClWhite : kBlack);
    } else if (highlighted && background == kClBtnFace) {
        const uint32_t c = canvas.CurrentFont().color;
        if (c == kClBtnFace || c == kClSilver || c == kClGrayText) canvas.SetFontColor(kClWindow);
    }

    // Text placement: lines measured one by one, the block placed by the cell's alignment.
    const int32_t margin = sheet.Margin();
    std::vector<std::string_view> lines = Lines(text);
    std::vector<platform::TextExtent> extents;
    int32_t total = 0;
    for (std::string_view line : lines) {
        extents.push_back(canvas.Extent(line));
        total += extents.back().height;
    }
    int32_t y = rect.top + margin;
    // VAlign 0 is top plus margin, 1 centred, 2 bottom minus margin; top 10, bottom 29 and total
    // 12 give y = 10 + (20 - 12) / 2 = 14.
    if (cap.VAlign() == 1) y = rect.top + (rect.bottom - rect.top + 1 - total) / 2;
    if (cap.VAlign() == 2) y = rect.bottom - total - margin;
    int32_t lastEnd = rect.left;
    // A codec paint callback replaces text drawing; clearing lines skips the loop, so lastEnd
    // stays at rect.left.
    if (request.paint) {
        request.paint(canvas, rect);
        lines.clear();
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        // Horizontal padding is four margins; HAlign 1 centres, 2 right-aligns.
        int32_t x = rect.left + 4 * margin;
        if (cap.HAlign() == 1) x = rect.left + (rect.right - rect.left + 1 - extents[i].width) / 2;
        if (cap.HAlign() == 2) x = rect.right - extents[i].width - 4 * margin + 1;
        // Empty lines are not drawn but still advance y.
        if (!lines[i].empty()) canvas.Text(x, y, lines[i]);
        // The end of the last line lets a position-3 mark sit right after the text.
        lastEnd = x + extents[i].width;
        y += extents[i].height;
    }

    const bool error = request.Has(cmcCellObj::kErrorMark), warning = request.Has(cmcCellObj::kWarningMark);
    if ((error || warning) && (view.hasImages || printing)) {
        // Mark size e is half the row height on paper and the image width on screen; f is an
        // eighth of it.
        const int32_t e = printing ? sheet.RowHeight(row) / 2 : canvas.ImageSize().width;
        const int32_t f = e / 8;
        int32_t pos = request.markPos;
        // Position 0 defaults to 1 (left) for right-aligned text and to 3 otherwise; with right
        // 199 and e 16, position 3 gives x 182, moved to 120 when the text ends at 120.
        if (pos == 0) pos = cap.HAlign() == 2 ? 1 : 3;
        int32_t x = pos == 1 ? rect.left + f : rect.right - e - 1;
        if (pos == 3 && lastEnd < x) x = lastEnd;
        DrawMark(canvas, error, x, rect, sheet.RowHeight(row), printing);
    }
}

// On screen the image is bottom-aligned one pixel above rect.bottom; on paper the mark is drawn in
// an e-by-e box from x, raised by f above the bottom.
void CellPainter::DrawMark(platform::Canvas& canvas, bool error, int32_t x, const Box& rect, int32_t rowHeight,
                           bool printing) {
    if (!printing) {
        canvas.Image(error ? kErrorImage : kWarningImage, x, rect.bottom - canvas.ImageSize().height - 1);
        return;
    }
    // Row height 32 gives e 16, f 2, g 8, h 15: g is the box centre and h its far edge.
    const int32_t e = rowHeight / 2, f = e / 8, g = e / 2, h = e - 1;
    const int32_t ox = x, oy = rect.bottom - e - f;
    auto at = [&](std::initializer_list<Point> pts) {
        std::vector<Point> out;
        for (Point p : pts) out.push_back({ox + p.x, oy + p.y});
        return out;
    };
    if (error) {
        // A twelve-point X with arms f thick, filled black.
        canvas.Polygon(at({{f, 0},
                           {g, g - f},
                           {h - f, 0},
                           {h, f},
                           {g + f, g},
                           {h, h - f},
                           {h - f, h},
                           {g, g + f},
                           {f, h},
                           {0, h - f},
                           {g - f, g},
                           {0, f}}),
                       kBlack, kBlack);
        return;
    }
    // Warning triangle outlined black over white with a pen e/16 + 1 wide, then a tapering bar and
    // a dot for the exclamation mark.
    canvas.Polygon(at({{g, 0}, {h, h}, {0, h}}), kBlack, kClWhite, e / 16 + 1);
    canvas.Polygon(at({{g - f, e / 3}, {g + f, e / 3}, {g + e / 10, 2 * e / 3}, {g - e / 10, 2 * e / 3}}), kBlack,
                   kBlack);
    canvas.Polygon(at({{g - e / 10, 3 * e / 4},
                       {g + e / 10, 3 * e / 4},
                       {g + e / 10, 3 * e / 4 + e / 6},
                       {g - e / 10, 3 * e / 4 + e / 6}}),
                   kBlack, kBlack);
}
