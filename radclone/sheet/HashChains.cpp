/*
 * Picks a key's chain by folding its bytes into a doubling sum, plus a step that starts at half
 * the bucket count and changes as the bytes are read.
 */
#include "radclone/sheet/HashChains.h"

uint32_t HashBucket(std::string_view key, uint32_t buckets) {
    const int32_t half = static_cast<int32_t>(buckets >> 1);
    uint32_t h = 0;
    int32_t step = half;
    for (size_t i = 0; i < key.size(); ++i) {
        int32_t c = static_cast<int8_t>(key[i]);
        h = 2 * h + static_cast<uint32_t>(step) + static_cast<uint32_t>(c);
        uint8_t next = i + 1 < key.size() ? static_cast<uint8_t>(key[i + 1]) : 0;
        if (next & 1) {
            step >>= 1;
            // With fewer than two buckets, half is 0, so the step stays 0.
            if (step == 0) step = half;
        }
    }
    return h % buckets;
}
