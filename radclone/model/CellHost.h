#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "radclone/model/ItemKind.h"

struct cmcCellObj;

// What the field codecs ask of the program around them. The main controller implements it;
// tools and tests take the defaults, which leave the program's state alone.
class CellHost {
public:
    // Menu and toolbar states, reported in the request's aux field.
    enum MenuState : int32_t { kChecked = 1, kHidden = 2, kDisabled = 4, kCaptionReplaced = 8 };

    virtual ~CellHost() = default;
    virtual uint8_t ModelType() const { return 0; }
    // A cell has changed the current image: track the change and restart the deferred data check.
    virtual void CellChanged() {}
    // One line for the status bar; empty clears it.
    virtual void StatusMessage(const std::string&) {}
    // A message box with the text of an overlay record, captioned with the program's title.
    virtual void MessageBox(const std::string&) {}
    // Enter on a menu, toolbar or tree cell; sheetName is the cell's text for CallSheet.
    virtual void MenuCommand(int32_t /*label*/, int32_t /*index*/, const std::string& /*sheetName*/) {}
    // kChecked, kHidden, kDisabled, kCaptionReplaced (then caption holds the caption).
    virtual int32_t MenuState(int32_t /*label*/, int32_t /*index*/, std::string& /*caption*/) { return 0; }
    // The 52 bytes of the radio's identity from the last clone connection; empty before one.
    virtual std::vector<uint8_t> CloneIdentity() const { return {}; }
    // Popup commands 62..68 (copy, paste, carry up, carry down, clear, delete, insert) on the
    // items [range.first, range.last] of kind; the item clipboard serves them.
    virtual void ClipboardCommand(cmcCellObj&, int32_t /*command*/, int /*kind*/, ItemRange /*range*/) {}
    // Adds a blank channel at channel in bank; false when the program could not.
    virtual bool InsertChannel(int32_t /*bank*/, int32_t /*channel*/) { return false; }
};
