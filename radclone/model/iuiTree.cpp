/*
 * Extends the sheet tree with memory-bank handling and model filtering. Bank nodes are those whose
 * descriptor has class St_ChBank and a parameter that ParseBank accepts. ForEachBankNode walks
 * these nodes under the first root so bank events can update their images and captions from the
 * radio image. NodeApplies decides from the maker, LMR-only and PMR-only flags whether a node
 * belongs, and both Prune on the built tree and SheetDescriptors on the raw outline use it.
 */
#include "radclone/model/iuiTree.h"

#include <functional>

#include "radclone/core/cmcGTex.h"
#include "radclone/model/BankTable.h"
#include "radclone/model/SheetFactory.h"
#include "radclone/model/iuiSh_ChBank.h"
#include "radclone/sheet/DefinitionOutline.h"
#include "radclone/sheet/EventNumbers.h"
#include "radclone/sheet/cmcCellParser.h"

iuiTree::iuiTree(cmcGTex& overlay, std::string recordBase, cmcEvMan& events, const cmcEeprom& image)
    : cuiTree(overlay, std::move(recordBase), events), image_(image) {}

// Returns -1 both for nodes of other sheet classes and for bank sheets whose parameter names no
// valid bank.
int iuiTree::BankOf(const Node& node) {
    const datSheetDescriptor d = ParseSheetDescriptor(node.Descriptor());
    int32_t bank = -1;
    if (d.sheetClass != "St_ChBank" || !iuiSh_ChBank::ParseBank(d.parameter, bank)) return -1;
    return bank;
}

// Bank nodes live under the first root only.
template <class Visit>
void iuiTree::ForEachBankNode(Visit visit) {
    if (Roots().empty()) return;
    // std::function lets the lambda call itself. The walk is depth-first, visits each child before
    // its subtree, never visits the root itself, and also descends into bank nodes.
    std::function<void(Node&)> walk = [&](Node& node) {
        for (auto& child : node.children) {
            if (const int bank = BankOf(*child); bank >= 0) visit(*child, bank);
            walk(*child);
        }
    };
    walk(*Roots().front());
}

void iuiTree::RefreshBankImages() {
    bool changed = false;
    ForEachBankNode([&](Node& node, int bank) {
        // There are four images by state: kBankImage for an empty plain bank, +1 when it has
        // channels, +2 when trunking, so a trunking bank with channels gets kBankImage + 3.
        const int32_t image =
            kBankImage + 2 * (banktable::Trunking(image_, bank) ? 1 : 0) + (banktable::Count(image_, bank) > 0 ? 1 : 0);
        if (node.image == image) return;
        node.image = node.selectedImage = image;
        changed = true;
    });
    // Listeners are notified only when some image actually changed.
    if (changed) NodesChanged();
}

void iuiTree::RenameBank(int bank, const std::string& caption) {
    ForEachBankNode([&](Node& node, int nodeBank) {
        if (nodeBank != bank) return;
        // A bank without a name keeps the caption the tree gives it.
        const bool blank = caption.find_first_not_of(' ') == std::string::npos;
        node.caption = blank ? node.capsule->CellText() : caption;
        node.selectedImage = node.image;
    });
    // Unlike RefreshBankImages, this notifies even when no node matched the bank.
    NodesChanged();
}

void iuiTree::HandleEvent(const cmcEvent& event) {
    cuiTree::HandleEvent(event);
    if (event.type == EvNo::TreeBankImages) RefreshBankImages();
    // The base handler runs first for every event; the bank number comes from value2 and the
    // caption from the event's text.
    if (event.type == EvNo::TreeRenameBank) RenameBank(static_cast<int>(event.value2), std::string(event.Text()));
}

bool iuiTree::NodeApplies(const cmcCellCapsule& capsule, bool pmr, bool maker) {
    if (capsule.HasFlag(kFlagMakerOnly) && !maker) return false;
    if (capsule.HasFlag(kFlagLmrOnly) && pmr) return false;
    // A node flagged both LMR-only and PMR-only never applies.
    return !(capsule.HasFlag(kFlagPmrOnly) && !pmr);
}

void iuiTree::Prune(bool pmr, bool maker) {
    RemoveIf([pmr, maker](const Node& node) { return !NodeApplies(*node.capsule, pmr, maker); });
}

std::vector<std::string> iuiTree::SheetDescriptors(cmcGTex& overlay, const std::string& recordBase, bool pmr,
                                                   bool maker) {
    cmcCellParser parser(overlay);
    cmcCellCapsule basic;
    // The basic cell is parsed once and serves as the base for every outline line.
    parser.ParseCell(basic, overlay.GetText(recordBase + "_BasicCell"), nullptr, nullptr);
    const std::string body = overlay.GetRecordText(recordBase + "_Body");
    const std::vector<OutlineLine> lines = ParseOutline(body);
    std::vector<bool> kept(lines.size(), false);
    std::vector<std::string> descriptors;
    for (size_t i = 0; i < lines.size(); ++i) {
        cmcCellCapsule node;
        parser.ParseCell(node, lines[i].text, &basic, nullptr);
        const int parent = lines[i].parent;
        // A line survives only if its parent did, so a dropped folder drops all its descendants;
        // this needs each parent to come before its children. Descriptors come out in outline
        // order, only from kept lines with a non-empty sub-text.
        kept[i] = (parent < 0 || kept[static_cast<size_t>(parent)]) && NodeApplies(node, pmr, maker);
        if (kept[i] && node.subText && !node.subText->empty()) descriptors.push_back(*node.subText);
    }
    return descriptors;
}
