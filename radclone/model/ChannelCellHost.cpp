/*
 * Carries out the bank cells' requests on a datCh that Channels() supplies anew for each call,
 * then calls ChannelsMoved so the subclass can follow the moved rows. ResizeBank also reports a
 * failed resize in a message box.
 */
#include "radclone/model/ChannelCellHost.h"

bool ChannelCellHost::InsertChannel(int32_t bank, int32_t channel) {
    datCh channels = Channels();
    if (!channels.InsertChannel(bank, channel)) return false;
    // Only a successful insert reports a gained row; a failure returns false and reports nothing.
    ChannelsMoved(1);
    return true;
}

void ChannelCellHost::ResizeBank(int32_t bank, int32_t count) {
    // Indexed by the Resize result: entry 0 is null, so success shows no message.
    static const char* const kWhy[] = {nullptr, "GI_AppMess_ChErr_Overflow", "GI_AppMess_ChErr_NoCh",
                                       "GI_AppMess_ChErr_NotBlank"};
    const datCh::Resize result = Channels().ResizeBank(bank, count);
    // Called whatever the result, before any message box.
    ChannelsMoved(0);
    if (const char* key = kWhy[static_cast<int>(result)]) MessageBox(key);
}

void ChannelCellHost::SetBankLayout(int32_t layout) {
    Channels().SetLayout(layout);
    ChannelsMoved(0);
}
