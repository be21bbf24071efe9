/*
 * Renders a laid-out sheet as tab-separated text, one row per line, skipping zero-width columns.
 * Cells bound to a label carry a binding prefix, and can show the value their codec reads in place
 * of their own text.
 */
#include "radclone/sheet/SheetText.h"

#include "radclone/sheet/CellNames.h"
#include "radclone/sheet/cuiSheet.h"

namespace {

// Empty for unbound cells; otherwise "{Cat.Lab[3]}" with a category, or "{Lab[3]}" without one.
std::string Binding(const cmcCellCapsule& capsule) {
    std::string s;
    if (capsule.label != kNoLabel) {
        s = "{";
        if (capsule.category != kNoCategory) s += std::string(CategoryName(capsule.category)) + ".";
        s += LabelName(capsule.label);
        s += "[" + std::to_string(capsule.index) + "]}";
    }
    return s;
}

// Tabs and newlines become spaces so a cell cannot break the grid's columns or lines.
std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\t') c = ' ';
    }
    return text;
}

}  // namespace

std::string CellGridText(const cmcCellCapsule& capsule) {
    return Binding(capsule) + OneLine(capsule.CellText());
}

std::string CellValueText(const cuiSheet& sheet, int32_t col, int32_t row) {
    cmcCellObj request;
    request.capsule = &sheet.CapsuleAt(col, row);
    request.sheet = const_cast<cuiSheet*>(&sheet);
    // A read request (the default command) with refresh not allowed; the answer is ignored and
    // only outputText is used.
    sheet.Codec(request, false);
    return OneLine(request.outputText);
}

int32_t ShownColumn(const cuiSheet& sheet, int32_t n) {
    for (int32_t c = 0; c < sheet.ColCount(); ++c) {
        if (sheet.ColWidth(c) == 0) continue;
        // Counts down over shown columns only: n = 0 is the first shown column, and n past the
        // last, or negative, gives -1.
        if (n-- == 0) return c;
    }
    return -1;
}

std::string SheetGridText(const cuiSheet& sheet, bool withValues) {
    std::string out;
    for (int32_t r = 0; r < sheet.RowCount(); ++r) {
        bool first = true;
        for (int32_t c = 0; c < sheet.ColCount(); ++c) {
            if (sheet.ColWidth(c) == 0) continue;
            if (!first) out += '\t';
            first = false;
            const cmcCellCapsule& capsule = sheet.CapsuleAt(c, r);
            // Values replace the cell text only for bound cells; unbound cells keep their own
            // text.
            out += withValues && capsule.label != kNoLabel ? Binding(capsule) + CellValueText(sheet, c, r)
                                                           : CellGridText(capsule);
        }
        out += '\n';
    }
    return out;
}
