/*
 * Shows and edits fixed-length, blank-padded text fields held as raw bytes.
 */
#include "radclone/model/TextCodec.h"

#include "radclone/model/CodecCall.h"
#include "radclone/model/CodecText.h"
#include "radclone/model/EditorKeys.h"

std::string TextCodec::Display(const uint8_t* bytes, int length) {
    std::string s;
    for (int i = 0; i < length; ++i) {
        uint8_t c = bytes[i];
        s += c >= 32 && c <= 126 ? static_cast<char>(c) : ' ';
    }
    // Trailing blanks are cut. When every byte is blank, find_last_not_of gives npos, npos + 1
    // wraps to 0, and the result is empty.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

int TextCodec::Edit(CodecCall& call, uint8_t* bytes, int length) {
    // A popup choice takes the linked request's text, or all blanks when there is no link. The
    // method returns 1 when any byte changed.
    if (call.Committing() || call.r.inputKind == cmcCellObj::kPopupChoice) {
        const std::string& typed = call.Committing() ? call.r.inputText : (call.r.link ? call.r.link->inputText : "");
        int changed = 0;
        for (int i = 0; i < length; ++i) {
            unsigned char c = i < static_cast<int>(typed.size()) ? static_cast<unsigned char>(typed[i]) : ' ';
            uint8_t v = c >= 32 && c <= 126 ? c : ' ';
            if (bytes[i] != v) changed = 1;
            bytes[i] = v;
        }
        return changed;
    }
    editorkeys::Handle(call, Display(bytes, length), [](int32_t k) { return codectext::IsPrintable(k); });
    return 0;
}
