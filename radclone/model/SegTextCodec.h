#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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
    // What a person's text (Unicode, UTF-8, in the notation) stores in a field of length bytes:
    // one conversion for the text editor and the command line.
    struct Typed {
        std::string bytes;   // the field: cut to length, blank-padded
        int characters = 0;  // bytes the text asks for, trailing blanks not counted
        int missing = 0;     // characters without a byte in the code page, stored as blanks
        int length = 0;
        bool ReadsBackAsTyped() const { return missing == 0 && characters <= length; }
    };
    static Typed FromUnicode(std::string_view utf8, int length);
    // The field (trailing blanks dropped) as a person reads it: the notation, with the bytes from
    // 128 up as their characters (UTF-8).
    static std::string UnicodeText(const std::string& bytes);
    // The characters of bytes the radio's display has no segment pattern for (it shows blanks), UTF-8.
    static std::string WithoutGlyph(const std::string& bytes);
    // When the request draws, the cell shows the field as segment characters.
    static void Preview(CodecCall& call, const uint8_t* bytes, int length, const Segchar& model,
                        const Segchar::UserPatterns& user);
};
