/*
 * Shows one memory-channel bank as a sheet. SetParameter picks the bank from "Bank N", and
 * ReadBank pulls the bank's first channel, channel count and trunking flag from the radio image.
 * Layout then repeats the channel block at the LoopFrom directive once per channel. LayoutRows
 * limits selection to channel rows, FillCells hides some columns for trunking banks, and Layout
 * prepares spare rows so AppendChannelRow and RemoveLastRow can grow or shrink the sheet while
 * editing. Event-manager callbacks answer the bank query and route title and row events to these
 * methods.
 */
#include "radclone/model/iuiSh_ChBank.h"

#include <algorithm>
#include <cstdio>

#include "platform/StrictNumber.h"
#include "radclone/core/ModelRules.h"
#include "radclone/core/cmcGTex.h"
#include "radclone/model/BankTable.h"
#include "radclone/sheet/CellSyntax.h"
#include "radclone/sheet/EventNumbers.h"
#include "radclone/sheet/cmcEvMan.h"

namespace {

// Measures the formatted length with a null buffer first, then writes into a string of exactly
// that length; size() + 1 lets snprintf put its terminator in the string's own terminating slot.
std::string Format(const char* format, auto... args) {
    int n = std::snprintf(nullptr, 0, format, args...);
    std::string s(static_cast<size_t>(n), '\0');
    std::snprintf(s.data(), s.size() + 1, format, args...);
    return s;
}

}  // namespace

iuiSh_ChBank::iuiSh_ChBank(cmcGTex& overlay, const platform::TextMeasurer& measurer, const datSheetEnv& env)
    : cuiSheet(overlay, measurer, env) {
    // The sheet itself is the callback context, and the destructor removes the same pair, so the
    // manager keeps no pointer to a destroyed sheet.
    if (env_.events) env_.events->Subscribe(&iuiSh_ChBank::OnEvent, this);
}

iuiSh_ChBank::~iuiSh_ChBank() {
    if (env_.events) env_.events->Unsubscribe(&iuiSh_ChBank::OnEvent, this);
}

// context is the sheet passed at subscription; event types other than these four are ignored.
void iuiSh_ChBank::OnEvent(void* context, const cmcEvent& event) {
    auto* sheet = static_cast<iuiSh_ChBank*>(context);
    switch (event.type) {
        case EvNo::QueryBankFirstChannel:
            sheet->env_.events->Answer(sheet->bank_, sheet->bankFirst_);
            break;
        case EvNo::ChannelSheetTitle:
            sheet->RefreshTitle();
            break;
        case EvNo::ChannelSheetAppendRow:
            sheet->AppendChannelRow();
            break;
        case EvNo::ChannelSheetRemoveRow:
            sheet->RemoveLastRow();
            break;
        default:
            break;
    }
}

// A parameter that names no bank keeps the previous bank_ (0 on a new sheet), but ReadBank runs
// either way so the counts follow the current image.
std::string iuiSh_ChBank::SetParameter(const std::string& text) {
    cuiSheet::SetParameter(text);
    int32_t bank = 0;
    if (ParseBank(text, bank)) bank_ = bank;
    ReadBank();
    return parameter_;
}

// Banks are zero-based, up to kBanks - 1: for "Bank 3,x" the word before the blank is "Bank", the
// value is cut at the comma to "3", and bank becomes 3. Text with no blank compares whole, so the
// npos test is what rejects a bare "Bank".
bool iuiSh_ChBank::ParseBank(const std::string& parameter, int32_t& bank) {
    size_t blank = parameter.find(' ');
    if (parameter.substr(0, blank) != "Bank" || blank == std::string::npos) return false;
    std::string_view value = std::string_view(parameter).substr(blank + 1);
    value = value.substr(0, value.find(','));
    const std::optional<uint32_t> n = platform::ParseDigits(value, banktable::kBanks - 1);
    if (!n) return false;
    bank = static_cast<int32_t>(*n);
    return true;
}

void iuiSh_ChBank::ReadBank() {
    if (!env_.image) {
        bankFirst_ = bankCount_ = 0;
        smarTrunk_ = false;
        return;
    }
    // With First 120 and Count 20 the clamp below gives 8 rows; a first channel at or past
    // kChannels gives 0.
    bankFirst_ = banktable::First(*env_.image, bank_);
    // An image whose counts pass the 128 channels (a damaged file) shows only channels that exist.
    bankCount_ = std::min(banktable::Count(*env_.image, bank_), std::max(0, banktable::kChannels - bankFirst_));
    smarTrunk_ = banktable::Trunking(*env_.image, bank_);
}

void iuiSh_ChBank::Build() {
    cuiSheet::Build();
    // With an event manager, the title refresh goes out as an event that comes back through
    // OnEvent to RefreshTitle; without one, the title is refreshed directly.
    if (env_.events) {
        env_.events->SendEvent(EvNo::ChannelSheetTitle);
    } else {
        RefreshTitle();
    }
}

void iuiSh_ChBank::DirectiveItem(std::string_view item) {
    if (item != "LoopFrom") {
        cuiSheet::DirectiveItem(item);
        return;
    }
    loopFrom_ = currentLine_;
    // On screen a non-trunking bank gets one extra repetition for the new-channel row, so 5
    // channels repeat 6 times; the printer and trunking banks repeat exactly bankCount_ times.
    loopCount_ = ForPrinter() || smarTrunk_ ? bankCount_ : bankCount_ + 1;
    blockLines_.clear();
    // The row below the bank's last channel (the new-channel row, or for a trunking bank the row
    // after the block) never joins a selection: a range reaching it would run into the next bank.
    if (!ForPrinter()) RowAttrAt(rowCount_ + bankCount_).selectable = false;
    // Only the first LoopFrom after LayoutRows resets it to -1 sets the first channel row.
    if (firstChannelRow_ < 0) firstChannelRow_ = rowCount_;
}

void iuiSh_ChBank::Layout() {
    // ReadBank runs before the base layout so the loop count and row limits use the image's
    // current bank contents.
    ReadBank();
    cuiSheet::Layout();
    // Rows from the laid-out count up to the allocated rows become copies of the row above, with
    // the cell index advanced by Successor. Each row is built from the one just filled, so
    // AppendChannelRow only has to reveal a prepared row.
    for (int32_t r = rowCount_; r < allocatedRows_; ++r) {
        for (int32_t c = 0; c < colCount_; ++c) {
            CellSlot& slot = CellAt(c, r);
            slot = CellAt(c, r - 1);
            slot.capsule.index = cellsyntax::Successor(slot.capsule.index);
        }
        rowHeights_[r] = rowHeights_[r - 1];
    }
}

void iuiSh_ChBank::LayoutRows(const std::string& record) {
    // Both are reset before the base layout, which calls DirectiveItem and RowHook. A sheet with
    // no LoopFrom therefore leaves firstChannelRow_ at -1 and skips the selection limits below.
    recordSelectOn_ = false;
    firstChannelRow_ = -1;
    cuiSheet::LayoutRows(record);
    // Only channel lines make a range: the heads, the bank's summary row and the new-channel row
    // never join one.
    if (firstChannelRow_ < 0) return;
    // With the first channel at row 3 and 5 channels, rows 3 to 7 stay selectable and all others
    // are cleared.
    for (int32_t r = 0; r < rowCount_; ++r)
        if (r < firstChannelRow_ || r >= firstChannelRow_ + bankCount_) RowAttrAt(r).selectable = false;
}

void iuiSh_ChBank::RowHook(int32_t row) {
    // Counter 0 is seeded with the bank's first channel when the first channel row is reached.
    if (row == firstChannelRow_) counters_[0] = bankFirst_;
}

void iuiSh_ChBank::FillCells(const std::string& record) {
    cuiSheet::FillCells(record);
    if (smarTrunk_) HideSmarTrunkColumns();
}

void iuiSh_ChBank::HideSmarTrunkColumns() {
    for (int32_t c = 0; c < colCount_; ++c) {
        for (int32_t r = 0; r < rowCount_; ++r) {
            int32_t l = CapsuleAt(c, r).label;
            // A column is hidden if any of its rows carries the lockout label or one in the Form
            // to Pos range. The column to its left is hidden with it unless that is column 0 or 1,
            // and the break stops at the first match.
            if (l == label::kMchLockout || (l >= label::kMchForm && l <= label::kMchPos)) {
                colWidths_[c] = 0;
                if (c - 1 >= 2) colWidths_[c - 1] = 0;
                break;
            }
        }
    }
    // This pass makes every zero-width column unselectable in every row, including any column that
    // was already zero before this call.
    for (int32_t c = 0; c < colCount_; ++c) {
        if (colWidths_[c] != 0) continue;
        for (int32_t r = 0; r < rowCount_; ++r) CapsuleAt(c, r).Set(cmcCellCapsule::kSelectable, false);
    }
}

std::string iuiSh_ChBank::SmarTrunkSuffix() const {
    return smarTrunk_ ? overlay_.GetText("GI_AppInd_MchSheet_Printer_SmarTrunk") : std::string();
}

std::string iuiSh_ChBank::BankName() const {
    return env_.image ? model::BankName(*env_.image, bank_) : "";
}

void iuiSh_ChBank::RefreshTitle() {
    // Remaining channels count across all banks, so with 100 of 128 channels used the title ends
    // "(Left CH - 28)". The bank is shown one-based, and trunking banks pass a different colour
    // value.
    int32_t used = env_.image ? banktable::UsedAll(*env_.image) : 0;
    SetTitleText(Format("%s %d: %s %s (Left CH - %d)", titleString_.value_or(std::string()).c_str(), bank_ + 1,
                        BankName().c_str(), SmarTrunkSuffix().c_str(), banktable::kChannels - used),
                 smarTrunk_ ? 0x00FFFF00 : 0x0000FFFF);
}

bool iuiSh_ChBank::AppendChannelRow() {
    // Needs an existing last row to copy its height from, and a prepared row inside the allocated
    // rows.
    if (rowCount_ < 1 || rowCount_ >= allocatedRows_) return false;
    for (int32_t c = 0; c < colCount_; ++c) {
        // The old last row, until now the new-channel row, becomes selectable, and the revealed
        // row takes its place as the unselectable one.
        CellAt(c, rowCount_ - 1).inSelectableRow = true;
        CellAt(c, rowCount_).inSelectableRow = false;
    }
    rowHeights_[rowCount_] = rowHeights_[rowCount_ - 1];
    RowAttrAt(rowCount_);
    ++rowCount_;
    RowCountChanged();
    return true;
}

bool iuiSh_ChBank::RemoveLastRow() {
    // At least one row always stays; after the decrement the new last row is marked unselectable
    // as the new-channel row.
    if (rowCount_ < 2) return false;
    --rowCount_;
    for (int32_t c = 0; c < colCount_; ++c) CellAt(c, rowCount_ - 1).inSelectableRow = false;
    RowCountChanged();
    return true;
}

std::string iuiSh_ChBank::PrintTitle() const {
    return Format("%s %d: %s %s", overlay_.GetText("GI_AppInd_MchSheet_Printer_Head").c_str(), bank_ + 1,
                  BankName().c_str(), SmarTrunkSuffix().c_str());
}

// An empty bank is never printable.
bool iuiSh_ChBank::IsPrintable() const {
    return !noPrint_ && bankCount_ > 0;
}
