#pragma once

#include <cstdint>
#include <vector>

#include "radclone/core/cmcEeprom.h"

// The outcome of one clone transfer, made by the driver at each start and handed to the
// completion callbacks.
struct dst_CDrv_Result {
    enum Kind : uint8_t { kInfo = 1, kRead = 2, kWrite = 3 };

    uint8_t kind = kInfo;
    uint8_t code = 2;  // clonewire::Result
    uint16_t modelWord = 0;
    uint16_t subWord = 0;
    std::vector<uint8_t> info;      // the E1 information block
    cmcEeprom image;                // read: the image being filled; write: the image sent
    std::vector<uint8_t> received;  // bit (a mod 8) of byte a / 8 for every address received
    bool verdictRefused = false;    // write: the radio answered with a proper refusal (E6, not 00)
};
