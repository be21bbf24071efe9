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

    // Node flags of the tree definition: (Flag4=1) maker mode only, (Flag5=1) LMR only, (Flag6=1)
    // PMR only.
    static constexpr int kFlagMakerOnly = 4;
    static constexpr int kFlagLmrOnly = 5;
    static constexpr int kFlagPmrOnly = 6;
    // Whether a node with this capsule stays for the model type and mode.
    static bool NodeApplies(const cmcCellCapsule& capsule, bool pmr, bool maker);
    // Deletes the nodes that do not apply, with their children.
    void Prune(bool pmr, bool maker);
    // The sheet descriptors of the tree record recordBase, in tree order, without the nodes that
    // do not apply (as the main window shows them).
    static std::vector<std::string> SheetDescriptors(cmcGTex& overlay, const std::string& recordBase, bool pmr,
                                                     bool maker);

protected:
    void HandleEvent(const cmcEvent& event) override;

private:
    void RefreshBankImages();
    void RenameBank(int bank, const std::string& caption);
    template <class Visit>
    void ForEachBankNode(Visit visit);

    const cmcEeprom& image_;
};
