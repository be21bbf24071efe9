#pragma once

#include "radclone/sheet/cuiTree.h"

class cmcEeprom;

// The navigation tree of the VR-6600LX: its bank nodes show whether the bank is a SmarTrunk bank and
// whether it holds channels, and carry the bank's name.
class iuiTree final : public cuiTree {
public:
    static constexpr int32_t kBankImage = 4;  // 4 + 2 x SmarTrunk + (channels > 0)

    iuiTree(cmcGTex& overlay, std::string recordBase, cmcEvMan& events, const cmcEeprom& image);
    // The bank a node opens, or -1 when it is no bank node.
    static int BankOf(const Node& node);

protected:
    void HandleEvent(const cmcEvent& event) override;

private:
    void RefreshBankImages();
    void RenameBank(int bank, const std::string& caption);
    template <class Visit>
    void ForEachBankNode(Visit visit);

    const cmcEeprom& image_;
};
