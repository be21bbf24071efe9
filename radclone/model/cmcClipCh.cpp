/*
 * Runs the clipboard popup commands on the items of a sheet. Command works out the range to act
 * on, from the selection or the cursor clipped to the bounds, and hands a Target holding that
 * range, the image and the ClipUi to one Do method. The methods that change the image call Changed
 * and redraw the sheet through the request's refresh callback; most also report a selection range
 * or move the cursor so the sheet follows the items. Copy and paste go through the datClipCh this
 * class extends.
 */
#include "radclone/model/cmcClipCh.h"

#include <algorithm>
#include <vector>

#include "radclone/core/MemoryMap.h"
#include "radclone/model/BankTable.h"
#include "radclone/model/datItem.h"
#include "radclone/sheet/EventNumbers.h"
#include "radclone/sheet/cmcCellCapsule.h"
#include "radclone/sheet/cmcCellObj.h"

namespace {

void Report(cmcCellObj& r, int32_t low, int32_t high) {
    r.rangeBits |= cmcCellObj::kSelectRange;
    r.rangeLow = low;
    r.rangeHigh = high;
}

// To the same column of another line: the cursor follows the lines a command moved.
void MoveCursor(cmcCellObj& r, int32_t index) {
    r.moveRequest = 1;
    r.moveCategory = r.capsule->category;
    r.moveLabel = r.capsule->label;
    r.moveIndex = index;
}

void Redraw(cmcCellObj& r) {
    if (r.refresh) r.refresh(r.sheet, r, cmcCellObj::kAnyLabelled);
}

// Reports whether any item of first..last, inclusive, is in use; an empty range gives false.
bool AnyInUse(cmcEeprom& image, int kind, int32_t first, int32_t last) {
    datItem item(image);
    for (int32_t n = first; n <= last; ++n) {
        item.LoadItem(kind, n);
        if (item.InUse()) return true;
    }
    return false;
}

}  // namespace

void cmcClipCh::Command(cmcCellObj& r, int32_t command, int kind, ItemRange bounds, cmcEeprom& image, cmcEeprom& blank,
                        ClipUi& ui) {
    if (!r.capsule || kind == kItemNone) return;
    const int32_t current = r.capsule->index;
    // An empty bank has an empty range, and every command works on the items around the cursor.
    if (!bounds.Contains(current)) return;
    int32_t low = current, high = current;
    if (r.rangeBits & cmcCellObj::kRangeActive) {
        low = std::min(r.rangeLow, r.rangeHigh);
        high = std::max(r.rangeLow, r.rangeHigh);
    }
    // A selection partly outside the bounds is clipped. One wholly outside leaves low above high
    // and falls back to the cursor's item. Example: bounds 0..9 and selection 12..15 give 12 and
    // 9, so only current is used.
    low = std::max(low, bounds.first);
    high = std::min(high, bounds.last);
    if (low > high) low = high = current;
    Target t{r, kind, bounds, {low, high}, current, image, ui};
    switch (command) {
        case kCopy:
            Copy(image, kind, low, high - low + 1);
            Report(r, low, high);
            ui.Status("GI_AppMess_S_Copy");
            break;
        case kPaste:
            DoPaste(t);
            break;
        case kCarryUp:
        case kCarryDown:
            DoCarry(t, command == kCarryUp);
            break;
        case kClear:
            DoClear(t, blank);
            break;
        case kDelete:
            DoDelete(t);
            break;
        case kInsert:
            DoInsert(t);
            break;
        default:
            break;
    }
}

void cmcClipCh::DoPaste(Target& t) {
    if (!CanPaste(t.kind)) return;
    // Paste starts at the cursor, not at the selection, and is cut at the end of the bounds.
    // Example: with 5 items copied, the cursor at 8 and the bounds ending at 9, count is 2.
    const int32_t d = t.current;
    const int32_t count = std::min(Count(), t.bounds.last - d + 1);
    // The overwrite question is asked only when a target item is in use.
    if (AnyInUse(t.image, t.kind, d, d + count - 1) && !t.ui.Confirm("GI_AppMess_Conv_Overwrite")) return;
    Paste(t.image, t.kind, d, count);
    t.ui.Changed();
    Redraw(t.r);
    Report(t.r, d, d + count - 1);
    t.ui.Status("GI_AppMess_S_Paste");
}

// The block moves one place; the displaced neighbour takes the vacated end. Bits 5 and 6 of the
// attributes (reference C enable, trunking) stay with the position.
void cmcClipCh::DoCarry(Target& t, bool up) {
    const int32_t e = t.range.first, d = t.range.last;
    // A block already at the edge it would move towards is left alone.
    if (up ? e <= t.bounds.first : d >= t.bounds.last) return;
    const int32_t step = up ? -1 : 1;
    const int32_t neighbour = up ? e - 1 : d + 1;
    const int32_t vacated = up ? d : e;
    // Every item of the block, and the neighbour, is loaded before any store, because the stores
    // overwrite positions that are still to be read. Example: range 3..5 carried up stores those
    // items at 2..4 and the old item 2 at 5.
    std::vector<datItem> items;
    for (int32_t n = e; n <= d; ++n) {
        items.emplace_back(t.image);
        items.back().LoadItem(t.kind, n);
    }
    datItem displaced(t.image), place(t.image);
    displaced.LoadItem(t.kind, neighbour);
    auto store = [&](datItem item, int32_t at) {
        constexpr uint8_t kPositional = datItem::kAttrOffC | datItem::kAttrTrunking;
        place.LoadItem(t.kind, at);
        // The item is taken by value, so only this copy gets the positional bits of the place it
        // lands on.
        item.attr = static_cast<uint8_t>((item.attr & ~kPositional) | (place.attr & kPositional));
        item.StoreItem(t.kind, at);
    };
    for (size_t i = 0; i < items.size(); ++i) store(items[i], e + static_cast<int32_t>(i) + step);
    store(displaced, vacated);
    t.ui.Changed();
    Redraw(t.r);
    Report(t.r, e + step, d + step);
    MoveCursor(t.r, t.current + step);
}

void cmcClipCh::DoClear(Target& t, cmcEeprom& blank) {
    if (!IsChannelKind(t.kind) && t.kind != kItemCustomChar) return;
    if (!t.ui.Confirm("GI_AppMess_Conv_Clear")) return;
    // Blank items are copied from the blank image into a local clipboard, so the user's clipboard
    // is left unchanged.
    datClipCh blanks;
    blanks.CopyBlanks(blank, t.kind, t.range.first, t.range.last - t.range.first + 1);
    blanks.Paste(t.image, t.kind, t.range.first, blanks.Count());
    t.ui.Changed();
    Redraw(t.r);
    t.ui.Status("GI_AppMess_S_Clear");
}

void cmcClipCh::DoDelete(Target& t) {
    if (!IsChannelKind(t.kind)) return;
    const int32_t e = t.range.first, d = t.range.last;
    if (AnyInUse(t.image, t.kind, e, d) && !t.ui.Confirm("GI_AppMess_Conv_Delete")) return;
    // A reference to a deleted channel is switched off rather than left pointing at another one.
    datItem item(t.image);
    for (int32_t n = e; n <= d; ++n) {
        item.LoadItem(t.kind, n);
        const uint8_t refs = item.attr & (datItem::kAttrRefA | datItem::kAttrRefB | datItem::kAttrRefC);
        if (refs == 0) continue;
        // Sets the bit one above each reference bit that is set.
        item.attr |= static_cast<uint8_t>(refs << 1);
        item.StoreItem(t.kind, n);
    }
    const int bank = banktable::BankOf(t.image, e);
    // Each of the d - e + 1 events names channel e, the first of the range, with the bank found
    // for it before any event ran.
    for (int32_t n = e; n <= d; ++n) t.ui.ChannelEvent(EvNo::DeleteChannel, bank, e);
    t.ui.Changed();
    Redraw(t.r);
    MoveCursor(t.r, e);
    t.ui.Status("GI_AppMess_S_Delete");
}

void cmcClipCh::DoInsert(Target& t) {
    if (!IsChannelKind(t.kind)) return;
    const int32_t e = t.range.first, d = t.range.last;
    const int bank = banktable::BankOf(t.image, e);
    bool changed = false;
    for (int32_t n = e; n <= d; ++n) {
        // The channel total is checked before each insert, so a range that would pass the limit is
        // inserted only in part, and the message is shown once.
        if (banktable::Total(t.image) >= memmap::kChannelCount) {
            t.ui.Message("GI_AppMess_ChErr_Overflow");
            break;
        }
        changed = t.ui.ChannelEvent(EvNo::InsertChannel, bank, e) || changed;
    }
    if (!changed) return;
    t.ui.Changed();
    Redraw(t.r);
    Report(t.r, e, d);
    t.ui.Status("GI_AppMess_S_Insert");
}
