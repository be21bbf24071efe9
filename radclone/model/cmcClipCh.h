#pragma once

#include <cstdint>
#include <string>

#include "radclone/model/ItemKind.h"
#include "radclone/model/datClipCh.h"

class cmcEeprom;
struct cmcCellObj;

// What the clipboard commands ask of the program: questions, messages, the status line and the
// channel events whose handlers shift channels and adjust the bank counts.
class ClipUi {
public:
    virtual ~ClipUi() = default;
    // A warning with OK and Cancel; true for OK.
    virtual bool Confirm(const std::string& key) = 0;
    virtual void Message(const std::string& key) = 0;
    virtual void Status(const std::string& key) = 0;
    // Event 28 (insert) or 29 (delete) for channel in bank; false when nothing was done.
    virtual bool ChannelEvent(uint8_t event, int bank, int32_t channel) = 0;
    // The image has changed.
    virtual void Changed() = 0;
};

// The program's item clipboard and the popup commands 62..68 on it: copy, paste, carry up,
// carry down, clear, delete, insert.
class cmcClipCh final : public datClipCh {
public:
    static constexpr int32_t kCopy = 62, kPaste = 63, kCarryUp = 64, kCarryDown = 65, kClear = 66, kDelete = 67,
                             kInsert = 68;

    // The command on the request's selection (or its current item) within bounds, the item range
    // of the kind (for channels: the current bank's channels).
    void Command(cmcCellObj& r, int32_t command, int kind, ItemRange bounds, cmcEeprom& image, cmcEeprom& blank,
                 ClipUi& ui);

private:
    struct Target {
        cmcCellObj& r;
        int kind;
        ItemRange bounds;
        ItemRange range;
        int32_t current;
        cmcEeprom& image;
        ClipUi& ui;
    };
    void DoPaste(Target& t);
    void DoCarry(Target& t, bool up);
    void DoClear(Target& t, cmcEeprom& blank);
    void DoDelete(Target& t);
    void DoInsert(Target& t);
};
