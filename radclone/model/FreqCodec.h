#pragma once

#include <cstdint>
#include <string>

struct CodecCall;

// Frequencies in Hz: shown as MHz with six decimals, typed as MHz and put on the channel raster.
class FreqCodec final {
public:
    // The first frequency at or above a, reached in raster steps from the 100 kHz below it, that
    // lies on the 5 / 6.25 kHz raster (wide) or 2.5 / 3.125 kHz (narrow) and keeps the precision
    // of a's typed digits; -1 when none does.
    static int32_t SnapToRaster(int32_t a, bool wide);
    static std::string Display(int32_t hz);
    // Commit and keys on one frequency; 1 when the value changed.
    static int Edit(CodecCall& call, int32_t& hz);
};
