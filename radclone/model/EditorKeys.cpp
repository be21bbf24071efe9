/*
 * Maps the keys that all text-entry codecs share to opening the editor. It opens on the whole
 * current text, with the caret after the decimal point, or on a single typed character, and
 * reports whether any of these happened.
 */
#include "radclone/model/EditorKeys.h"

#include "radclone/model/CodecCall.h"

namespace editorkeys {

bool Handle(CodecCall& call, const std::string& current, bool (*startsValue)(int32_t key), bool dotCaret) {
    const int32_t key = call.Command();
    if (key == cmcCellObj::kEnter || key == cmcCellObj::kSpace || key == cmcCellObj::kBackspace) {
        call.OpenEditor(current, 0, static_cast<int32_t>(current.size()));
        return true;
    }
    if (dotCaret && key == '.') {
        size_t dot = current.find('.');
        // Without a point, the caret goes to the end. Example: "145.500000" puts it at 4.
        int32_t at = dot == std::string::npos ? static_cast<int32_t>(current.size()) : static_cast<int32_t>(dot + 1);
        call.OpenEditor(current, at, 0);
        return true;
    }
    // The 1..126 range keeps the char cast and the predicate within 7-bit ASCII. A null predicate
    // lets no character open the editor.
    if (key > 0 && key < 127 && startsValue && startsValue(key)) {
        call.OpenEditor(std::string(1, static_cast<char>(key)), 1, 0);
        return true;
    }
    return false;
}

}  // namespace editorkeys
