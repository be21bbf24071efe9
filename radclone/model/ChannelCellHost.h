#pragma once

#include "radclone/model/CellHost.h"
#include "radclone/model/datCh.h"

// The bank cells' requests carried out on the channels of the current image: a channel added on
// a bank's new-channel row, a bank's count, a bank layout. The window and the command line both
// serve them here, so typing into either does the same.
class ChannelCellHost : public CellHost {
public:
    bool InsertChannel(int32_t bank, int32_t channel) override;
    void ResizeBank(int32_t bank, int32_t count) override;
    void SetBankLayout(int32_t layout) override;

protected:
    // The channels of the current image, blank channels from the initial image of its model type.
    virtual datCh Channels() = 0;
    // Channels have moved; rows is 1 when a bank gained a channel, -1 when one lost one, else 0.
    virtual void ChannelsMoved(int rows) { (void)rows; }
};
