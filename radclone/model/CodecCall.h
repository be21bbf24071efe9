#pragma once

#include <cstdint>
#include <string>

#include "radclone/sheet/cmcCellObj.h"

class cmcGTex;
class cmcFCache;

// One request on its way through a codec: the request, where the codec finds its texts and
// lists, and what it answers besides the request's own fields.
struct CodecCall {
    cmcCellObj& r;
    cmcGTex& overlay;
    cmcFCache& lists;
    int answer = cmcCellObj::kNothing;
    // The overlay line (key, line) that says why typed text was not taken; empty when it was.
    std::string rejectKey{};
    int rejectLine = 0;

    int32_t Command() const { return r.command; }
    bool Committing() const { return r.inputKind == cmcCellObj::kEditorText; }
    bool Choosing() const { return r.inputKind == cmcCellObj::kPopupChoice && r.link && r.link->capsule; }
    void Reject(const char* key, int line) {
        rejectKey = key;
        rejectLine = line;
    }
    // Starts the in-place editor with text, the caret at selStart and selLength characters selected.
    void OpenEditor(std::string text, int32_t selStart, int32_t selLength) {
        r.outputText = std::move(text);
        r.selStart = selStart;
        r.selLength = selLength;
        answer = cmcCellObj::kOpenEditor;
    }
    bool EditorOpened() const { return answer == cmcCellObj::kOpenEditor; }
};

// Lines of the overlay record the codecs take their rejection texts from.
namespace reject {
inline constexpr char kKey[] = "GI_AppMess_InputErr";
enum Line : int {
    kNotANumber = 0,
    kOffRaster = 1,
    kOutOfRange = 2,
    kNoTone = 3,
    kNoCode = 4,
    kEmpty = 5,
    kNotADigit = 6,
    kNoChannelRoom = 7,
    kUnchanged = 8,
    kChannelUnused = 9,
    kNotWhole = 10,
    kNoOff = 11,
};
}  // namespace reject
