/*
 * Produces the texts of the debug windows from images: a byte-by-byte compare of two images, the
 * cells of the EEPROM sheet at 16 bytes per row, and a one-line summary of the span an edit
 * changed.
 */
#include "radclone/app/DebugTools.h"

#include <cstdio>

#include "radclone/core/cmcEeprom.h"
#include "radclone/sheet/CellNames.h"
#include "radclone/sheet/cmcCellCapsule.h"

namespace debugtools {

namespace {

constexpr int32_t kRowBytes = 16;

std::string Hex(const char* format, int a, int b = 0, int c = 0) {
    char text[32];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

}  // namespace

std::vector<std::string> CompareLines(const cmcEeprom& base, const cmcEeprom& current) {
    if (base.GetSize() != current.GetSize()) return {"Not match size !"};
    std::vector<std::string> lines;
    for (int32_t a = 0; a < current.GetSize(); ++a) {
        const uint8_t was = base.GetByte(a), now = current.GetByte(a);
        if (was != now) lines.push_back(Hex("%04X : %02X -> %02X", a, was, now));
    }
    return lines;
}

std::string EepromCellText(const cmcEeprom& image, int32_t label, int32_t row) {
    // Both labels are resolved once, on the first call. The byte columns are taken to be the
    // labels that follow CL_EeDebugWin_0 in order.
    static const int32_t kAdr = ResolveLabel("CL_EeDebugWin_Adr");
    static const int32_t kFirst = ResolveLabel("CL_EeDebugWin_0");
    // Only whole rows show: an image of 40 bytes has rows 0 and 1, and bytes 32-39 never appear.
    if (row < 0 || row >= image.GetSize() / kRowBytes) return {};
    if (label == kAdr) return Hex("%04X", row * kRowBytes);
    const int32_t column = label - kFirst;
    if (column < 0 || column >= kRowBytes) return {};
    return Hex("%02X", image.GetByte(row * kRowBytes + column));
}

CellCodec EepromCodec(const cmcEeprom& image) {
    // The codec keeps only a pointer, so the image must outlive every sheet that uses the codec.
    const cmcEeprom* shown = &image;
    return [shown](cmcCellObj& request, bool) {
        request.outputText.clear();
        if (request.capsule)
            request.outputText = EepromCellText(*shown, request.capsule->label, request.capsule->index);
        return static_cast<int>(cmcCellObj::kNothing);
    };
}

std::string ChangeLine(const std::vector<uint8_t>& before, const cmcEeprom& after) {
    int32_t first = -1, last = -1, count = 0;
    // Only addresses present in both images are compared, and count includes only the bytes that
    // differ. For example, changes at 0x10 and 0x20 give "Changed 0010-0020 (2 bytes)".
    for (int32_t a = 0; a < after.GetSize() && static_cast<size_t>(a) < before.size(); ++a) {
        if (before[static_cast<size_t>(a)] == after.GetByte(a)) continue;
        if (first < 0) first = a;
        last = a;
        ++count;
    }
    if (first < 0) return {};
    return Hex("Changed %04X-%04X (%d bytes)", first, last, count);
}

}  // namespace debugtools
