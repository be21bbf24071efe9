/*
 * Holds copies of a run of items for a later paste. Copy and CopyBlanks fill the list, and Paste
 * writes it into an image when the kind matches, pointing each item at that image before storing
 * it.
 */
#include "radclone/model/datClipCh.h"

#include <algorithm>

#include "radclone/core/MemoryMap.h"

void datClipCh::Copy(cmcEeprom& image, int kind, int32_t first, int32_t count) {
    items_.clear();
    kind_ = kind;
    first_ = first;
    for (int32_t n = first; n < first + count; ++n) {
        items_.emplace_back(image);
        items_.back().LoadItem(kind, n);
    }
}

void datClipCh::CopyBlanks(cmcEeprom& blank, int kind, int32_t first, int32_t count) {
    Copy(blank, kind, first, count);
    if (!IsChannelKind(kind)) return;
    // Every channel blank is channel 127 of the blank image, whatever its number.
    for (datItem& item : items_) item.LoadItem(kind, memmap::kChannelCount - 1);
}

int32_t datClipCh::Paste(cmcEeprom& image, int kind, int32_t first, int32_t count) {
    if (!CanPaste(kind)) return 0;
    const int32_t n = std::min(count, Count());
    datItem place(image);
    for (int32_t i = 0; i < n; ++i) {
        // The item is taken by value, so the clipboard keeps its copy for further pastes.
        datItem item = items_[static_cast<size_t>(i)];
        if (wholeItemPaste) {
            place.LoadItem(kind, first + i);
            // The replaced item's references, off bits and trunking bit stay where they were.
            item.attr = place.attr;
        }
        item.SetImage(image);
        item.StoreItem(kind, first + i);
    }
    return n;
}
