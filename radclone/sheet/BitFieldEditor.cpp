/*
 * Runs the bit-field dialog's sheet logic. The constructor copies the opener's request with its
 * rectangle and cell, and may fill a private store with generated sheet lines. Codec then serves
 * the check cells, toggling and drawing bits of value_, and passes every other cell to the
 * opener's codec. Commit or Cancel ends the session, after which Commit does nothing. Commit sends
 * value_ as decimal text in a popup-choice read request to the opener's codec.
 */
#include "radclone/sheet/BitFieldEditor.h"

#include <algorithm>

#include "radclone/core/TextFormat.h"
#include "radclone/sheet/CellNames.h"
#include "radclone/sheet/cmcCellCapsule.h"
#include "radclone/sheet/cuiSheet.h"

namespace {

// Resolved on first use and kept in a function-local static, so later calls skip the name lookup.
int32_t LabelFBits() {
    static const int32_t label = ResolveLabel("CL_FBits");
    return label;
}

std::string Piece(const std::string& format, int64_t n) {
    return FormatText(format, {n});
}

}  // namespace

// last_ is raised to first when smaller, so the generated sheet always has at least one column; an
// empty sheetName selects the built-in sheet and the private store.
BitFieldEditor::BitFieldEditor(const cmcCellObj& opener, int32_t value, int32_t first, int32_t last,
                               uint8_t headerStyle, uint8_t markStyle, const std::string& sheetName)
    : opener_(opener),
      ownStore_(sheetName.empty()),
      sheetName_(sheetName.empty() ? kBuiltInSheet : sheetName),
      value_(value),
      first_(first),
      last_(std::max(first, last)),
      headerStyle_(headerStyle),
      markStyle_(markStyle) {
    // The opener's request is short-lived: keep its rectangle with the copy.
    if (opener.rect) openerRect_ = *opener.rect;
    // The copy's rect always points at openerRect_, which stays default-constructed when the
    // opener had no rectangle.
    opener_.rect = &openerRect_;
    // So is its cell: the sheet may be laid out again while the dialog is open.
    if (opener.capsule) {
        openerCapsule_ = *opener.capsule;
        opener_.capsule = &openerCapsule_;
    }
    // The copied link is dropped; Commit attaches its own choice for each request it sends.
    opener_.link = nullptr;
    if (ownStore_) store_.SetLines(GeneratedLines(first_, last_, headerStyle_));
}

// The header row gets one cell per value from first to last, and its text follows headerStyle.
// Style 1 shows hex, style 2 shows decimal with 10 shown as 0, style 3 shows letters for 1 to 3
// only, style 4 counts down, and any other style shows plain decimal. Example: first 1, last 4
// with style 4 gives B3, B2, B1, B0.
std::vector<std::string> BitFieldEditor::GeneratedLines(int32_t first, int32_t last, uint8_t headerStyle) {
    std::string header;
    for (int32_t a = first; a <= last; ++a) {
        switch (headerStyle) {
            case 1:
                header += Piece("|{($iChI)}%X|", a);
                break;
            case 2:
                header += Piece("|{($iChI)}%d|", a == 10 ? 0 : a);
                break;
            case 3:
                if (a >= 1 && a <= 3) header += std::string("|{($iChI)}") + "OGP"[a - 1] + "|";
                break;
            case 4:
                header += Piece("|{($iChI)}B%d|", last - a);
                break;
            default:
                header += Piece("|{($iChI)}%d|", a);
                break;
        }
    }
    std::string checks;
    const int32_t n = last - first + 1;
    for (int32_t i = 1; i <= n; ++i) {
        // Check cells are numbered from 1 whatever first is, so with first 5 and last 8 the cells
        // 1 to 4 map to bits 25 to 22 in Codec.
        checks += std::string("|{($eWh)^(%CL_FBits") + Piece("[%d])}9|", i);
        if (i < n) checks += "{($iQp)}";
    }
    return {"#GI_Sheet_FBitsR_Style",
            "(FixedCols=1)(FixedRows=1)",
            "#GI_Sheet_FBitsR_BasicCell",
            "{($Basic)(PopupMenu=GI_PMenu_NoItem)}",
            "#GI_Sheet_FBitsR_Cells",
            "",
            header,
            "",
            checks,
            "",
            "",
            "#",
            "#CellModel_iChI",
            "^-WH(Color=clGray)(Font=,,clWhite,,,fsBold,)",
            "#CellModel_eWh",
            "S<_WHB",
            "#CellModel_iQp",
            "(%CT_Null.CL_Misc_QuarterPillar)",
            "#CellModel_Basic",
            "<-(Color=clWindow)(Font=DEFAULT_CHARSET,,clWindowText,-17,,,)(PopupMenu=GI_PMenu_Edit)",
            "#GI_PMenu_NoItem_BasicCell",
            "{($Basic)}",
            "#GI_PMenu_NoItem_Body",
            "+No item\t{(%CT_PopupMenu.CL_PMenu_NoItem)}",
            "#",
            "#GI_PMenu_Edit_BasicCell",
            "{($Basic)(%CT_PopupMenu.)}",
            "#GI_PMenu_Edit_Body",
            "+Edit...\t{(%CT_PopupMenu.CL_PMenu_Edit:Enter)}",
            "#",
            "#End_Of_Ovl",
            ""};
}

// Without an opener sheet, the request goes to PlaceholderCodec instead.
int BitFieldEditor::OpenerCodec(cmcCellObj& request, bool allowRefresh) {
    return opener_.sheet ? opener_.sheet->Codec(request, allowRefresh) : PlaceholderCodec(request, allowRefresh);
}

int BitFieldEditor::Codec(cmcCellObj& request, bool allowRefresh) {
    // Cells other than check cells go to the opener with refresh disallowed, so only check cells
    // can trigger a repaint from here.
    if (!request.capsule || request.capsule->label != LabelFBits()) return OpenerCodec(request, false);
    const int32_t n = request.capsule->index;
    // Indices outside 1..26 leave value_ alone; this also keeps the shift below between 0 and 25.
    if (n < 1 || n > 26) return cmcCellObj::kNothing;
    // Index 1 gives mask 1 << 25; index 26 gives mask 1.
    const int32_t mask = 1 << (26 - n);
    if (request.command == cmcCellObj::kSpace || request.command == cmcCellObj::kDoubleClick) {
        value_ ^= mask;
        if (allowRefresh && request.refresh) request.refresh(request.sheet, request, cmcCellObj::kSameLabelAndIndex);
    }
    const bool set = (value_ & mask) != 0;
    // Cleared on every call, so a clear bit shows as an empty cell.
    request.outputText.clear();
    if (markStyle_ == kLetterO) {
        if (set) request.outputText = "o";
    } else if (set && request.canvas && request.rect) {
        const platform::Box& r = *request.rect;
        const double d = std::min(r.Width(), r.Height()), side = 0.7 * d;
        const double ox = r.left + (r.Width() - side) / 2, oy = r.top + (r.Height() - side) / 2;
        static const double kMark[][2] = {{0, 0.4}, {0, 0.6}, {0.4, 1.0}, {1.0, 0.35}, {1.0, 0.15}, {0.4, 0.7}};
        std::vector<platform::Point> points;
        for (const auto& p : kMark)
            points.push_back({static_cast<int32_t>(ox + p[0] * side), static_cast<int32_t>(oy + p[1] * side)});
        // Outline and fill both take the current font colour, so the mark matches the cell's text
        // colour.
        const uint32_t color = request.canvas->CurrentFont().color;
        request.canvas->Polygon(points, color, color);
    }
    return cmcCellObj::kNothing;
}

void BitFieldEditor::Commit() {
    // A second Commit, or one after Cancel, sends nothing.
    if (Done()) return;
    committed_ = true;
    cmcCellCapsule flex;
    flex.label = label::kFlex0;
    cmcCellObj choice;
    choice.capsule = &flex;
    choice.inputKind = cmcCellObj::kPopupChoice;
    choice.command = cmcCellObj::kRead;
    // The set travels as decimal text; a value with only bit 25 set becomes "33554432".
    choice.inputText = std::to_string(value_);
    cmcCellObj request = opener_;
    request.link = &choice;
    request.inputKind = cmcCellObj::kPopupChoice;
    request.command = cmcCellObj::kRead;
    request.inputText = choice.inputText;
    OpenerCodec(request, true);
}
