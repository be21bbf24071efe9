#pragma once

#include <cstdint>

class cmcEeprom;

// The memory channels of one image as banks see them: shifting channels, inserting and deleting
// them inside a bank, the bank counts, layouts and the bank boundary. Blank channels come from
// channel 127 of the blank image (the initial image of the model type).
class datCh final {
public:
    datCh(cmcEeprom& image, cmcEeprom& blank, int kind) : image_(image), blank_(blank), kind_(kind) {}

    // Channels first+1..127 move one place down; a blank channel goes to 127.
    void ShiftDown(int32_t first);
    // Channels first..126 move one place up; a blank channel goes to first.
    void ShiftUp(int32_t first);

    // A blank channel at channel (within bank or at its end) and one more channel in the bank;
    // false, changing nothing, when all 128 channels belong to banks or the place is not the bank's.
    bool InsertChannel(int bank, int32_t channel);
    // Removes channel from bank; false, changing nothing, for an empty bank or a channel outside it.
    bool DeleteChannel(int bank, int32_t channel);

    void SetBankCount(int bank, int32_t count);
    // Layout 0: bank 0 holds all 128 channels; layout 1: banks 0 and 1 hold 4 channels each.
    void SetLayout(int layout);
    static int Layout(const cmcEeprom& image);

    // The smallest count bank may shrink to: trailing channels that are neither in use nor
    // referenced as C may go.
    int32_t ShrinkLimit(int bank) const;
    int32_t FreeChannels() const;

    // What moving the boundary of bank to count did.
    enum class Resize { kDone, kOverflow, kNoChannels, kNotBlank };
    // Grows the bank by blank channels at its end (only as many as are free) or shrinks it by
    // its trailing blank channels (only those); a removed channel referenced as A or B switches
    // that reference off.
    Resize ResizeBank(int bank, int32_t count);

private:
    void MoveChannel(int32_t from, int32_t to);
    void PutBlank(int32_t at);

    cmcEeprom& image_;
    cmcEeprom& blank_;
    int kind_;
};
