#include "radclone/sheet/SheetText.h"

#include "radclone/sheet/CellNames.h"
#include "radclone/sheet/cuiSheet.h"

std::string CellGridText(const cmcCellCapsule& capsule) {
    std::string s;
    if (capsule.label != kNoLabel) {
        s = "{";
        if (capsule.category != kNoCategory) s += std::string(CategoryName(capsule.category)) + ".";
        s += LabelName(capsule.label);
        s += "[" + std::to_string(capsule.index) + "]}";
    }
    std::string text = capsule.CellText();
    for (char& c : text) {
        if (c == '\n' || c == '\t') c = ' ';
    }
    return s + text;
}

std::string SheetGridText(const cuiSheet& sheet) {
    std::string out;
    for (int32_t r = 0; r < sheet.RowCount(); ++r) {
        bool first = true;
        for (int32_t c = 0; c < sheet.ColCount(); ++c) {
            if (sheet.ColWidth(c) == 0) continue;
            if (!first) out += '\t';
            first = false;
            out += CellGridText(sheet.CapsuleAt(c, r));
        }
        out += '\n';
    }
    return out;
}
