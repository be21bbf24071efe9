#pragma once

#include <cstdint>

#include "protocol/AddressRange.h"
#include "radclone/core/MemoryMap.h"

// What is particular to the VR-6600LX: sizes, clone-file words and the address ranges that
// clone operations and clone files cover.
namespace model {

inline constexpr int32_t kEepromSize = memmap::kEepromSize;
inline constexpr int32_t kMapSize = memmap::kMapSize;
inline constexpr int32_t kImageSize = kEepromSize > kMapSize ? kEepromSize : kMapSize;
inline constexpr int32_t kLastClonedAddress = memmap::kLastClonedAddress;
inline constexpr int32_t kBlockLength = 16;
inline constexpr uint16_t kModelWord1 = 0x2637;
inline constexpr uint16_t kModelWord2 = 0;
inline constexpr int kMapRevision = 1;

enum RangeKind { kRangeCloneWrite = 0, kRangeCloneRead = 1, kRangeFileSave = 2, kRangeFileLoad = 3 };

// The ranges of one kind, ended by {1, 0}.
inline AddressRanges RangeTable(int kind) {
    // A normal write leaves the identity below the signature alone, except the firmware block.
    if (kind == kRangeCloneWrite)
        return {{memmap::kSignature, kLastClonedAddress},
                {memmap::kFirmwareBlockFirst, memmap::kFirmwareBlockLast},
                kRangeEnd};
    return {{0x0000, kLastClonedAddress}, kRangeEnd};
}

}  // namespace model
