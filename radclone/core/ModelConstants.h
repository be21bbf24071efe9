#pragma once

#include <cstdint>

#include "protocol/AddressRange.h"

// What is particular to the VR-6600LX: sizes, clone-file words and the address ranges that
// clone operations and clone files cover.
namespace model {

inline constexpr int32_t kEepromSize = 0x2000;
inline constexpr int32_t kMapSize = 0x17C6;
inline constexpr int32_t kImageSize = kEepromSize > kMapSize ? kEepromSize : kMapSize;
inline constexpr int32_t kLastClonedAddress = 0x1DFF;
inline constexpr int32_t kBlockLength = 16;
inline constexpr uint16_t kModelWord1 = 0x2637;
inline constexpr uint16_t kModelWord2 = 0;
inline constexpr int kMapRevision = 1;
// The model type an image was programmed for: bit 4 of this byte, set for PMR.
inline constexpr int32_t kModelTypeByte = 0x0151;
inline constexpr uint8_t kModelTypeBit = 0x10;

enum RangeKind { kRangeCloneWrite = 0, kRangeCloneRead = 1, kRangeFileSave = 2, kRangeFileLoad = 3 };

// The ranges of one kind, ended by {1, 0}.
inline AddressRanges RangeTable(int kind) {
    if (kind == kRangeCloneWrite) return {{0x0100, kLastClonedAddress}, {0x006C, 0x0074}, kRangeEnd};
    return {{0x0000, kLastClonedAddress}, kRangeEnd};
}

}  // namespace model
