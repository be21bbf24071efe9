#pragma once

#include <cstdint>
#include <string>

#include "radclone/model/Segchar.h"

struct CodecCall;

// The radio's display texts (channel, bank, DTMF, scan-list and code names, the opening text):
// blank-padded fields shown and typed in the escape notation of cuiFSegText, drawn on the screen
// and on paper as the radio's segment characters. Enter and Backspace open the text editor on the
// current text, a printable key opens it with that character; without a window to open it in,
// the in-place editor takes the text instead.
class SegTextCodec final {
public:
    // Character positions of a text cell.
    static constexpr int kColumns = 12;
    static constexpr int kRows = 1;

    // The field in notation, trailing blanks dropped.
    static std::string Display(const uint8_t* bytes, int length);
    // Takes an edited text (inputKind 1, or 2 from the text editor): read back from the notation,
    // cut to the field's length and then blank-padded, so a long text never reaches the bytes after
    // the field. 1 when the field changed.
    static int Edit(CodecCall& call, uint8_t* bytes, int length);
    // When the request draws, the cell shows the field as segment characters.
    static void Preview(CodecCall& call, const uint8_t* bytes, int length, const Segchar& model,
                        const Segchar::UserPatterns& user);
};
