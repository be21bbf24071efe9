#pragma once

#include <cstdint>
#include <string>

struct CodecCall;

// Fixed-length texts, blank padded: names, comments, the opening text.
class TextCodec final {
public:
    static std::string Display(const uint8_t* bytes, int length);
    // Typed text is cut to the field before padding; characters outside 32..126 become blanks.
    static int Edit(CodecCall& call, uint8_t* bytes, int length);
};
