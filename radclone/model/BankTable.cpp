/*
 * Reads and edits the bank table stored in the image. Each bank's channel count is a big-endian
 * 16-bit value at kBankCounts + 2 * bank. Banks hold consecutive runs of channels, so a bank's
 * first channel is the sum of the counts before it. Trunking is one bit per bank in a single byte,
 * with bank 0 in the top bit. Channel use is judged from each channel's receive bytes.
 */
#include "radclone/model/BankTable.h"

#include "radclone/core/cmcEeprom.h"

namespace banktable {

namespace {

bool ValidBank(int bank) {
    return bank >= 0 && bank < kBanks;
}
}  // namespace

int32_t Count(const cmcEeprom& image, int bank) {
    if (!ValidBank(bank)) return 0;
    // Bytes 0x01, 0x02 give 258.
    return image.GetByte(memmap::kBankCounts + 2 * bank) << 8 | image.GetByte(memmap::kBankCounts + 2 * bank + 1);
}

int32_t First(const cmcEeprom& image, int bank) {
    int32_t first = 0;
    // The loop stops at kBanks, so First(image, kBanks), as Total uses it, is the sum of all eight
    // counts.
    for (int b = 0; b < bank && b < kBanks; ++b) first += Count(image, b);
    return first;
}

int32_t Total(const cmcEeprom& image) {
    return First(image, kBanks);
}

bool Trunking(const cmcEeprom& image, int bank) {
    // Bank 0 is bit 7 and bank 7 is bit 0.
    return ValidBank(bank) && (image.GetByte(memmap::kBankTrunking) >> (7 - bank) & 1) != 0;
}

void SetTrunking(cmcEeprom& image, int bank, bool on) {
    if (!ValidBank(bank)) return;
    uint8_t bit = static_cast<uint8_t>(0x80 >> bank);
    uint8_t v = image.GetByte(memmap::kBankTrunking);
    image.SetByte(memmap::kBankTrunking, on ? v | bit : v & ~bit);
}

int BankOf(const cmcEeprom& image, int channel) {
    int32_t first = 0;
    for (int b = 0; b < kBanks; ++b) {
        int32_t count = Count(image, b);
        // A negative channel, or one past the total of all counts, falls through every bank and
        // gets -1.
        if (channel >= first && channel < first + count) return b;
        first += count;
    }
    return -1;
}

bool ChannelInUse(const cmcEeprom& image, int channel) {
    if (channel < 0 || channel >= kChannels) return false;
    int32_t a = memmap::kChannels + memmap::kChannelSize * channel + memmap::kChannelRx;
    // The top bit of the first receive byte is ignored; any other set bit in these four bytes
    // marks the channel in use.
    return (image.GetByte(a) & 0x7F) != 0 || image.GetByte(a + 1) != 0 || image.GetByte(a + 2) != 0 ||
           image.GetByte(a + 3) != 0;
}

int32_t UsedInBank(const cmcEeprom& image, int bank) {
    int32_t first = First(image, bank);
    int32_t used = 0;
    // The loop also stops at kChannels, so counts that total more than 128 never read past the
    // channel area.
    for (int32_t ch = first; ch < first + Count(image, bank) && ch < kChannels; ++ch) used += ChannelInUse(image, ch);
    return used;
}

int32_t UsedAll(const cmcEeprom& image) {
    int32_t used = 0;
    for (int b = 0; b < kBanks; ++b) used += UsedInBank(image, b);
    return used;
}

}  // namespace banktable
