/*
 * Frequency codec. Display prints Hz as MHz with six decimals. Edit parses typed MHz, rounds it to
 * Hz and checks the range. It then snaps the value onto the wide raster, and each rejection quotes
 * the lowest and highest accepted values. SnapToRaster keeps only candidates within the precision
 * of the digits that were typed.
 */
#include "radclone/model/FreqCodec.h"

#include "radclone/core/MemoryMap.h"
#include "radclone/model/CodecCall.h"
#include "radclone/model/CodecText.h"
#include "radclone/model/EditorKeys.h"

using namespace codectext;

int32_t FreqCodec::SnapToRaster(int32_t a, bool wide) {
    // Zero or negative input has no raster point.
    if (a <= 0) return -1;
    const int32_t step = wide ? 1250 : 625;
    const int32_t raster1 = wide ? 5000 : 2500;
    const int32_t raster2 = wide ? 6250 : 3125;
    // d becomes the largest power of ten, up to 100000, that divides a. Example: a = 145012000
    // gives d = 1000, so the answer must lie below 145013000.
    int32_t d = 1;
    while (d <= 10000 && a % (d * 10) == 0) d *= 10;
    const int64_t limit = static_cast<int64_t>(a) + d - 1;
    // Example: from 145000000 in 1250 Hz steps, 145012500 is the first value at or above a that is
    // a multiple of 6250. It is returned.
    for (int64_t c = a - a % 100000; c <= limit; c += step) {
        if (c >= a && (c % raster1 == 0 || c % raster2 == 0)) return static_cast<int32_t>(c);
    }
    // Example: for a = 145001000, 145001250 is off the raster and 145002500 is past the limit, so
    // the result is -1.
    return -1;
}

std::string FreqCodec::Display(int32_t hz) {
    // Example: 145012500 shows as "145.012500".
    return Format("%d.%06d", hz / 1000000, hz % 1000000);
}

int FreqCodec::Edit(CodecCall& call, int32_t& hz) {
    if (call.Committing()) {
        // Every failure names what is taken: the lowest and the highest frequency on the raster.
        auto reject = [&call] {
            auto shown = [](int32_t v) {
                std::string s = Display(v);
                // Trailing zeros are removed, so 5000 Hz reads "0.005".
                return s.erase(s.find_last_not_of('0') + 1);
            };
            // The highest value quoted is kMaxFrequency rounded down to a multiple of 5 kHz.
            call.Reject(reject::kKey, reject::kFrequencyForm,
                        {shown(5000), shown(memmap::kMaxFrequency / 5000 * 5000)});
            return 0;
        };
        // Digits and points are kept, then only the first 9 characters.
        std::string text = KeepChars(call.r.inputText, ".").substr(0, 9);
        long double mhz = 0;
        if (!ParseDecimal(text, mhz)) return reject();
        // Clamping below 800 MHz keeps the cast to int32_t in range.
        int64_t typed = RoundClamp(mhz * 1000000.0L, 0, 799999999);
        if (typed <= 0 || typed > memmap::kMaxFrequency) return reject();
        // Edited frequencies always use the wide raster.
        int32_t snapped = SnapToRaster(static_cast<int32_t>(typed), true);
        // Snapping can fail, or move the value above the maximum.
        if (snapped <= 0 || snapped > memmap::kMaxFrequency) return reject();
        hz = snapped;
        return 1;
    }
    // Digits start a new value, and '.' puts the caret after the point.
    editorkeys::Handle(
        call, Display(hz), [](int32_t k) { return IsDigit(k); }, true);
    return 0;
}
