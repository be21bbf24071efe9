#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Canvas.h"

class cmcCellCapsule;
class cuiSheet;
struct cmcCellObj;

// What a codec may open on the screen for the cell it serves: the window of an interactive grid
// provides it; printing, the command line and tests without windows do not.
class CellPopups {
public:
    virtual ~CellPopups() = default;
    // A list to pick the cell's value from: the sheet `recordBase` in popup mode, the cursor on the
    // cell with seekLabel and seekIndex; the choice comes back to the codec with inputKind 2.
    virtual void OpenSelectionPopup(const cmcCellObj& request, int32_t seekLabel, int32_t seekIndex,
                                    const std::string& recordBase) = 0;
    // The check-box dialog of a set of digits; the edited set comes back to the codec as the
    // decimal text of value with inputKind 2 and link->capsule labelled Flex0.
    virtual void OpenBitFieldDialog(const cmcCellObj& request, int32_t value, int32_t first, int32_t last,
                                    uint8_t headerStyle, uint8_t markStyle, const std::string& sheetName) = 0;
    // The text editor of a display text (`text` in escape notation, the field `length` bytes
    // long); the edited text comes back to the codec as link->inputText with inputKind 2. False
    // when no editor could be opened.
    virtual bool OpenSegmentTextEditor(const cmcCellObj& request, const std::string& text, int32_t length) {
        (void)request, (void)text, (void)length;
        return false;
    }
    // The pattern editor of a user-defined character; the new pattern comes back to the codec as
    // decimal text with inputKind 1. False when no editor could be opened.
    virtual bool OpenPatternEditor(const cmcCellObj& request, uint16_t pattern) {
        (void)request, (void)pattern;
        return false;
    }
};

// The one request between the sheet engine and the field codecs: the sheet fills it for a cell,
// the codec answers in it. Reset before each use; a copy is deep.
struct cmcCellObj {
    enum Command : int32_t {
        kRead = 0,
        kBackspace = 8,
        kEnter = 13,
        kSpace = 32,
        kDoubleClick = 256,
        kLeftAtEdge = 0x2500,
        kRightAtEdge = 0x2700,
        kF1 = 0x7000,  // F1 to F12: 0x7000 to 0x7B00
    };
    enum Status : uint8_t { kIsCurrent = 1, kPrinting = 2, kWarningMark = 4, kErrorMark = 8 };
    enum InputKind : uint8_t { kCommandInput = 0, kEditorText = 1, kPopupChoice = 2 };
    enum RangeBit : uint8_t { kRangeActive = 1, kSelectRange = 2 };
    // Refresh bits: which cells of the view a change touches (R = this request's cell, C = a cell).
    enum RefreshBit : uint32_t {
        kSameLabelAndIndex = 1 << 0,  // C.label = R.label and C.index = R.index
        kSameCategory = 1 << 1,
        kSameLabel = 1 << 2,
        kSameIndex = 1 << 3,       // labelled C with R.index, R categorised
        kNeighbourIndex = 1 << 4,  // labelled C of R's category with |C.index - R.index| <= 1
        kAnyLabelled = 1 << 5,
        kIndexAtLeast = 1 << 6,
        kIndexAtMost = 1 << 7,
    };
    // Codec answers for a sheet command.
    enum Answer : int { kNothing = 0, kPopupOpened = 1, kOpenEditor = 2 };

    cmcCellObj* link = nullptr;
    const void* grid = nullptr;  // the grid or menu owner asking; absent for display only
    const void* focusGrid = nullptr;
    const cmcCellCapsule* capsule = nullptr;
    platform::Canvas* canvas = nullptr;
    const void* images = nullptr;
    const platform::Box* rect = nullptr;
    int32_t selStart = 0;
    int32_t selLength = 0;
    int32_t command = kRead;
    int32_t argument = 0;
    std::string inputText;
    std::string outputText;
    uint8_t status = 0;
    uint8_t markPos = 0;
    uint8_t inputKind = kCommandInput;
    int32_t moveRequest = 0;
    int32_t moveCategory = 0;
    int32_t moveLabel = 0;
    int32_t moveIndex = 0;
    int32_t repeatCommand = 0;
    // Menu and toolbar cells: the item's state as the codec answers it (bit 0 checked, 1 hidden,
    // 2 disabled, 3 caption replaced by outputText).
    int32_t aux = 0;
    cuiSheet* sheet = nullptr;
    uint8_t rangeBits = 0;
    int32_t rangeLow = 0;
    int32_t rangeHigh = 0;
    // Redraws the cells of the sheet that `bits` relate to this request.
    std::function<void(cuiSheet*, const cmcCellObj&, uint32_t bits)> refresh;
    // Opens the in-place editor on the sheet's current cell.
    std::function<void(cuiSheet*, const cmcCellObj&, int flag)> openEditor;
    CellPopups* popups = nullptr;
    // A cell that draws itself (segment text): the painter calls it, once colours are settled, in
    // place of writing outputText; outputText stays the cell's text for everything else.
    std::function<void(platform::Canvas&, const platform::Box&)> paint;

    void Reset() { *this = cmcCellObj(); }
    bool Has(Status s) const { return (status & s) != 0; }
    void Set(Status s, bool on) { status = on ? (status | s) : (status & ~s); }
};

// A field codec: serves one request and answers kNothing, kPopupOpened or kOpenEditor for sheet
// commands (for reads its answer is ignored). allowRefresh is true only for commands executed on a
// sheet cell; only then may the codec call request.refresh.
using CellCodec = std::function<int(cmcCellObj& request, bool allowRefresh)>;

// The codec of labels nobody serves: "<label number> *Yet*", every key ignored.
int PlaceholderCodec(cmcCellObj& request, bool allowRefresh);
