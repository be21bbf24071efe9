#pragma once

#include <cstdint>
#include <string>

struct CodecCall;

// The keys every text-entry codec shares: Enter (and Space or Backspace when the codec gives
// them no meaning of its own) opens the editor on the whole text; a character that starts a
// value opens it with that character alone; '.' where allowed puts the caret after the point.
namespace editorkeys {

// Returns true when the key opened the editor.
bool Handle(CodecCall& call, const std::string& current, bool (*startsValue)(int32_t key), bool dotCaret = false);

}  // namespace editorkeys
