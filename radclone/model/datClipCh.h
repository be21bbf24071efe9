#pragma once

#include <cstdint>
#include <vector>

#include "radclone/model/ItemKind.h"
#include "radclone/model/datItem.h"

class cmcEeprom;

// A list of unpacked items of one kind taken from an image: what the item clipboard holds. The
// items are full records, so a paste works after the source items changed.
class datClipCh {
public:
    int Kind() const { return kind_; }
    int32_t First() const { return first_; }
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }

    void Copy(cmcEeprom& image, int kind, int32_t first, int32_t count);
    // Blank items: channel 127 of the blank image for channels, the item of the same number otherwise.
    void CopyBlanks(cmcEeprom& blank, int kind, int32_t first, int32_t count);
    bool CanPaste(int kind) const { return !items_.empty() && kind == kind_; }
    // Writes min(count, Count()) items from first on; with the whole-item flag each keeps the
    // attribute bits of the item it replaces. Returns the number written.
    int32_t Paste(cmcEeprom& image, int kind, int32_t first, int32_t count);

    bool wholeItemPaste = true;

protected:
    int kind_ = kItemNone;
    int32_t first_ = 0;
    std::vector<datItem> items_;
};
