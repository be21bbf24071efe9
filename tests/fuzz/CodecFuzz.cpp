// Text typed into a cell, through every field codec that takes typed text. A number the codec
// takes must lie within the field's range; a text refused leaves the field as it was; the
// conversion of typed Unicode to the radio's code page gives one byte a character and reads back.

#include <array>
#include <cstdint>
#include <string>

#include "radclone/core/Cp1252.h"
#include "radclone/core/cmcGTex.h"
#include "radclone/model/CodecCall.h"
#include "radclone/model/CodecText.h"
#include "radclone/model/DigitCodec.h"
#include "radclone/model/FreqCodec.h"
#include "radclone/model/NumberCodec.h"
#include "radclone/model/SegTextCodec.h"
#include "radclone/model/TextCodec.h"
#include "radclone/sheet/cmcCellObj.h"
#include "radclone/sheet/cmcFCache.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Loads the shipped overlay file once, on the first call, and shares it across all inputs.
cmcGTex& Overlay() {
    static cmcGTex overlay;
    static const bool once = overlay.SetFileName(std::string(RADCLONE_DATA) + "/RADCLONE.OVL");
    (void)once;
    return overlay;
}

// Simulates typing the text into a cell's editor and pressing Enter, then passes the edit to one
// codec. A FatalFault thrown by that codec ends only that edit; the remaining codecs still run on
// the same input.
template <typename F>
void Typed(const std::string& text, F&& edit) {
    cmcCellObj r;
    r.inputKind = cmcCellObj::kEditorText;
    r.command = cmcCellObj::kEnter;
    r.inputText = text;
    cmcFCache lists(Overlay());
    CodecCall call{r, Overlay(), lists};
    try {
        edit(call);
    } catch (const fuzzing::FatalFault&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::Setup();
    const std::string text(reinterpret_cast<const char*>(data), size);

    // Runs the text helpers on the raw input. Only a crash matters here, so their results are
    // discarded.
    long double decimal = 0;
    (void)codectext::ParseDecimal(text, decimal);
    (void)codectext::RoundClamp(decimal, -1000000, 1000000);
    (void)codectext::KeepChars(text, ".-");
    (void)codectext::OneLine(text);

    Typed(text, [](CodecCall& call) {
        int32_t hz = 150000000;
        FreqCodec::Edit(call, hz);
        (void)FreqCodec::Display(hz);
    });
    // Two number specs with ranges 0..255 and -20..20. The value starts at the minimum, so a
    // refused text also leaves it within range and only an accepted out-of-range number is
    // reported.
    for (const NumberCodec::Number& n :
         {NumberCodec::Number{0, 255, 0, 1, nullptr, false}, NumberCodec::Number{-20, 20, 1, 5, nullptr, true}}) {
        Typed(text, [&](CodecCall& call) {
            int32_t value = n.min;
            NumberCodec::EditNumber(call, value, n);
            if (value < n.min || value > n.max) fuzzing::Finding("a typed number outside its range");
            (void)NumberCodec::NumberDisplay(n, value);
        });
    }
    // The fixed-point field must stay within fixed.min..fixed.max (-500..500) whatever is typed.
    const NumberCodec::Fixed fixed{2, 1, -500, 500, 5, false};
    Typed(text, [&](CodecCall& call) {
        int32_t value = 0;
        NumberCodec::EditFixed(call, value, fixed);
        if (value < fixed.min || value > fixed.max) fuzzing::Finding("a typed fixed-point number outside its range");
        (void)NumberCodec::FixedDisplay(fixed, value);
    });
    // The timer codec is tried once with off disallowed and once with off allowed.
    for (bool offAllowed : {false, true}) {
        Typed(text, [&](CodecCall& call) {
            int32_t value = 10;
            NumberCodec::EditTimer(call, value, 10, offAllowed);
            (void)NumberCodec::TimerDisplay(call, value, 10, offAllowed);
        });
    }
    Typed(text, [](CodecCall& call) {
        std::string digits = "0000";
        NumberCodec::EditDigits(call, digits);
    });
    Typed(text, [](CodecCall& call) {
        int32_t value = 0;
        // The single-digit edit uses a maximum of 15, so the result must stay in 0..15.
        NumberCodec::EditSingleDigit(call, value, 15);
        if (value < 0 || value > 15) fuzzing::Finding("a typed digit outside its range");
    });
    Typed(text, [](CodecCall& call) {
        uint8_t bytes[16] = {};
        TextCodec::Edit(call, bytes, 16);
        (void)TextCodec::Display(bytes, 16);
    });
    Typed(text, [](CodecCall& call) {
        // The buffer holds 24 digits, but the count checked below is limited by kMaxDtmfDigits.
        std::array<uint8_t, 24> digits{};
        uint8_t count = 0;
        DigitCodec::EditDtmf(call, digits, count);
        if (count > DigitCodec::kMaxDtmfDigits) fuzzing::Finding("more DTMF digits than a memory holds");
        (void)DigitCodec::DtmfDisplay(digits, count);
    });
    for (bool rx : {false, true}) {
        Typed(text, [&](CodecCall& call) {
            std::array<uint8_t, 4> code{};
            uint8_t mask = 0;
            DigitCodec::EditCode(call, code, mask, 1, rx);
            (void)DigitCodec::CodeDisplay(code, mask, 1, true);
        });
    }
    int missing = 0;
    // Converts the input to code-page bytes and counts the characters that have no byte in
    // `missing`. Converting those bytes to Unicode and back must give the same bytes.
    const std::string bytes = cp1252::FromUnicode(text, &missing);
    if (cp1252::FromUnicode(cp1252::ToUnicode(bytes)) != bytes)
        fuzzing::Finding("code page bytes that do not read back");
    // A five-character display text must come out as exactly five bytes and report the same number
    // of unconvertible characters as the plain code-page conversion.
    const SegTextCodec::Typed typed = SegTextCodec::FromUnicode(text, 5);
    if (typed.bytes.size() != 5 || typed.missing != missing)
        fuzzing::Finding("a display text that does not fit its field");
    // Types the converted bytes into a field preset to "OLD  ". If the codec reports a change, the
    // field must hold the same five bytes SegTextCodec::FromUnicode produced from the original
    // text. If it reports no change, the field must still read "OLD  ".
    Typed(bytes, [&](CodecCall& call) {
        uint8_t field[5] = {'O', 'L', 'D', ' ', ' '};
        const int changed = SegTextCodec::Edit(call, field, 5);
        if (changed && std::string(reinterpret_cast<char*>(field), 5) != typed.bytes)
            fuzzing::Finding("the codec stores other bytes than the editor and the command line");
        if (!changed && std::string(reinterpret_cast<char*>(field), 5) != "OLD  ")
            fuzzing::Finding("a text not taken changed the field");
    });
    Typed(text, [](CodecCall& call) {
        // The bit-set edit uses the range 0..15 with its final option on, and its display uses the
        // same arguments.
        uint32_t bits = 0;
        DigitCodec::EditSet(call, bits, 0, 15, true);
        (void)DigitCodec::SetDisplay(bits, 0, 15, true);
    });
    return 0;
}
