#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "radclone/core/TextFormat.h"
#include "radclone/core/cmcGTex.h"
#include "radclone/sheet/cmcCellObj.h"

class cmcFCache;

// One request on its way through a codec: the request, where the codec finds its texts and
// lists, and what it answers besides the request's own fields.
struct CodecCall {
    cmcCellObj& r;
    cmcGTex& overlay;
    cmcFCache& lists;
    int answer = cmcCellObj::kNothing;
    // What the status bar says after the request: why typed text was not taken, or how it was
    // taken; empty when there is nothing to say.
    std::string message{};

    int32_t Command() const { return r.command; }
    bool Committing() const { return r.inputKind == cmcCellObj::kEditorText; }
    bool Choosing() const { return r.inputKind == cmcCellObj::kPopupChoice && r.link && r.link->capsule; }
    // The overlay line (key, line), its conversions filled with args.
    void Reject(const char* key, int line, const std::vector<FormatArg>& args = {}) {
        message = FormatText(overlay.GetText(key, line), args);
    }
    void Note(const char* key, int line, const std::vector<FormatArg>& args) { Reject(key, line, args); }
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
    kFrequencyForm = 12,  // from %s to %s MHz
    kRangeForm = 13,      // from %s to %s
    kToneForm = 14,
    kToneFormNoDcs = 15,
    kDcsTaken = 16,  // taken as DCS %s; type %s for the %s Hz tone
};
}  // namespace reject
