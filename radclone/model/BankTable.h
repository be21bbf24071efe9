#pragma once

#include <cstdint>

#include "radclone/core/MemoryMap.h"

class cmcEeprom;

// The memory channels' bank table as the image stores it: 8 banks share 128 channels in order.
// Bank names: model::BankName.
namespace banktable {

inline constexpr int kBanks = memmap::kBanks;
inline constexpr int kChannels = memmap::kChannelCount;

int32_t Count(const cmcEeprom& image, int bank);  // 0 for a bank outside 0..7
int32_t First(const cmcEeprom& image, int bank);
int32_t Total(const cmcEeprom& image);
bool Trunking(const cmcEeprom& image, int bank);
void SetTrunking(cmcEeprom& image, int bank, bool on);  // ignored for a bank outside 0..7
// The bank whose channels include channel, or -1 when no bank holds it.
int BankOf(const cmcEeprom& image, int channel);
bool ChannelInUse(const cmcEeprom& image, int channel);
int32_t UsedInBank(const cmcEeprom& image, int bank);
int32_t UsedAll(const cmcEeprom& image);

}  // namespace banktable
