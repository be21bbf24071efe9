/*
 * Tests the navigation tree that iuiTree builds from an overlay body in which each line's leading
 * spaces give its depth, the "+{...}" attributes give its image index and sheet descriptor, and
 * the rest is its caption. TreeBench puts the lines into an in-memory overlay and builds the tree
 * at once, and At reaches a node by its child indices. The tests check nesting, warning and error
 * marks, selection driven through the event manager, and bank-node images and names after a timer
 * tick. They also check that maker and model-type nodes are pruned.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ManualTimerService.h"
#include "radclone/core/MemoryMap.h"
#include "radclone/model/BankTable.h"
#include "radclone/model/iuiTree.h"
#include "radclone/sheet/EventNumbers.h"
#include "radclone/sheet/cmcEvAns.h"
#include "radclone/sheet/cmcEvMan.h"
#include "tests/radclone/sheet/SheetTestSupport.h"

namespace {

using Node = cuiTree::Node;

// A tree over an in-memory overlay: record stem "T".
struct TreeBench {
    // The overlay holds two records under stem "T": a basic cell font and the body lines, so every
    // test begins with the roots already built.
    explicit TreeBench(std::vector<std::string> body)
        : bench({{"T_BasicCell", {"{(Font=DEFAULT_CHARSET,Sans,clWindowText,-13,,,)}"}}, {"T_Body", std::move(body)}}),
          events(timers),
          tree(bench.overlay, "T", events, bench.image) {
        tree.Build();
    }
    // Each index picks a child at the next level, e.g. {0, 1} is the second child of the first
    // root. The path needs at least one index, and each index must exist at its level.
    Node& At(std::initializer_list<size_t> path) {
        const std::vector<std::unique_ptr<Node>>* level = &tree.Roots();
        Node* node = nullptr;
        for (size_t i : path) {
            node = (*level)[i].get();
            level = &node->children;
        }
        return *node;
    }
    // Members are constructed in this order: events takes the timers and the tree takes events and
    // the bench's overlay and image, so each must come after what it uses.
    SheetBench bench;
    platform::ManualTimerService timers;
    cmcEvMan events;
    iuiTree tree;
};

// Line(" ", "Keys", "K") gives " +{(ImageIndex=2)(%CT_Null.CallSheet:K)}Keys". With an empty
// descriptor only the image attribute is written, which leaves the node without a sheet.
std::string Line(const std::string& indent, const std::string& caption, const std::string& descriptor = "",
                 int image = 2) {
    std::string attributes = "(ImageIndex=" + std::to_string(image) + ")";
    if (!descriptor.empty()) attributes += "(%CT_Null.CallSheet:" + descriptor + ")";
    return indent + "+{" + attributes + "}" + caption;
}

}  // namespace

TEST(NavigationTree, BodyLinesNestByTheirDepth) {
    // The '#' line adds no node, as the root count of two shows.
    TreeBench t({Line("", "Common", "[St_Common]C", 0), Line(" ", "Set mode", "S"), Line(" ", "Keys", "K"),
                 Line("", "Memory", "", 1), "#next record"});
    ASSERT_EQ(t.tree.Roots().size(), 2u);
    EXPECT_EQ(t.At({0}).caption, "Common");
    EXPECT_EQ(t.At({0}).image, 0);
    EXPECT_EQ(t.At({0}).Descriptor(), "[St_Common]C");
    ASSERT_EQ(t.At({0}).children.size(), 2u);
    EXPECT_EQ(t.At({0, 1}).caption, "Keys");
    EXPECT_EQ(t.At({0, 1}).parent, &t.At({0}));
    EXPECT_TRUE(t.At({1}).children.empty());
    EXPECT_EQ(t.At({1}).Descriptor(), "");
    EXPECT_TRUE(t.At({0}).expanded);  // the first node is expanded
    EXPECT_FALSE(t.At({1}).expanded);
    EXPECT_EQ(t.tree.FindByDescriptor("K"), &t.At({0, 1}));
    EXPECT_EQ(t.tree.FindByDescriptor("k"), nullptr);  // exactly
}

TEST(NavigationTree, ErrorsReplaceWarningsAndCollapsedGroupsCarryTheirDescendantsMarks) {
    TreeBench t({Line("", "Radio", "R"), Line(" ", "Group", ""), Line("  ", "A", "A"), Line("  ", "B", "B"),
                 Line(" ", "C", "C"), Line("", "Other", "O")});
    Node &group = t.At({0, 0}), &a = t.At({0, 0, 0}), &b = t.At({0, 0, 1}), &c = t.At({0, 1});
    // Each int8_t field is the expected mark of that node, with -1 for no mark.
    struct Case {
        bool groupExpanded;
        std::vector<std::string> warnings, errors;
        int8_t group, a, b, c, radio;
    } cases[] = {
        // Collapsed: the group shows what lies below it; the expanded root does not.
        {false, {"A"}, {}, cuiTree::kWarningMark, cuiTree::kWarningMark, -1, -1, -1},
        // Expanded: only the node itself.
        {true, {"A"}, {}, -1, cuiTree::kWarningMark, -1, -1, -1},
        // In both lists: the error.
        {true, {"C", "B"}, {"C"}, -1, -1, cuiTree::kWarningMark, cuiTree::kErrorMark, -1},
        // A collapsed group with a warning and an error below shows the error.
        {false, {"A"}, {"B"}, cuiTree::kErrorMark, cuiTree::kWarningMark, cuiTree::kErrorMark, -1, -1},
        {false, {}, {}, -1, -1, -1, -1, -1},
    };
    // Expansion is set before ShowMarks because a collapsed group's mark depends on what lies
    // below it. Each call replaces the earlier marks, which is why the all-empty last case expects
    // -1 everywhere.
    for (const Case& k : cases) {
        t.tree.SetExpanded(group, k.groupExpanded);
        t.tree.ShowMarks(k.warnings, k.errors);
        EXPECT_EQ(group.mark, k.group);
        EXPECT_EQ(a.mark, k.a);
        EXPECT_EQ(b.mark, k.b);
        EXPECT_EQ(c.mark, k.c);
        EXPECT_EQ(t.At({0}).mark, k.radio);
        EXPECT_EQ(t.At({1}).mark, -1);
    }
    t.tree.SetExpanded(group, false);
    // SetMarks returns how many nodes it marked below and including the given root.
    EXPECT_EQ(t.tree.SetMarks(t.At({0}), {"A", "B"}, cuiTree::kWarningMark), 3);  // A, B and the group
}

TEST(NavigationTree, EventsSelectByDescriptorAndAnswerTheSelectedCaption) {
    TreeBench t({Line("", "Radio", "R"), Line(" ", "Keys", "K")});
    int heard = 0;
    t.tree.SetSelectionListener([&] { ++heard; });
    auto caption = [&] {
        const cmcEvAns* answer = t.events.QueryEvent(EvNo::QueryTreeCaption);
        return answer ? std::string(answer->Text()) : std::string("<none>");
    };
    // Before any selection the query still answers, with an empty caption.
    EXPECT_EQ(caption(), "");
    t.events.SendEventText(EvNo::SelectTreeNode, 0, 0, "K");
    EXPECT_EQ(t.tree.Selected(), &t.At({0, 0}));
    EXPECT_EQ(caption(), "Keys");
    // An unknown descriptor leaves the selection where it was.
    t.events.SendEventText(EvNo::SelectTreeNode, 0, 0, "unknown");
    EXPECT_EQ(t.tree.Selected(), &t.At({0, 0}));
    t.events.SendEventText(EvNo::SelectTreeNode, 0, 0, "K");  // no change, no news
    // Only the first selection changed anything, so the listener heard exactly once.
    EXPECT_EQ(heard, 1);
    // Clearing Radio's children removes the selected Keys node, so the selection falls back to
    // Radio.
    t.tree.ClearChildren(t.At({0}));
    EXPECT_EQ(t.tree.Selected(), &t.At({0}));
    // AddNode parses a body line like those of the overlay, and the new node is findable by its
    // descriptor at once.
    Node& added = t.tree.AddNode(&t.At({0}), Line(" ", "Added", "X"));
    EXPECT_EQ(t.tree.FindByDescriptor("X"), &added);
}

TEST(NavigationTree, BankNodesFollowTheBankTableAndItsNames) {
    std::vector<std::string> body{Line("", "Radio", "[St_Common]C", 0), Line(" ", "Memory", "", 1)};
    for (int bank = 0; bank < 3; ++bank)
        body.push_back(Line("  ", "Bank", "[St_ChBank]M,Bank " + std::to_string(bank), 4));
    body.push_back(Line("", "Second root", "[St_ChBank]M,Bank 2", 4));
    TreeBench t(body);
    cmcEeprom& image = t.bench.image;
    image.SetByte(memmap::kBankCounts + 1, 5);  // bank 0: normal, 5 channels
    banktable::SetTrunking(image, 1, true);
    image.SetByte(memmap::kBankCounts + 3, 2);  // bank 1: SmarTrunk, 2 channels
    banktable::SetTrunking(image, 2, true);     // bank 2: SmarTrunk, empty
    // PostEvent only queues the event. Advancing the manual timer by one tick lets the manager
    // deliver it, and only then are the images compared.
    t.events.PostEvent(EvNo::TreeBankImages);
    t.timers.Advance(cmcEvMan::kTickMs);
    // Expected images: 5 for a normal bank with channels, 7 for a trunking bank with channels, 6
    // for an empty trunking bank.
    EXPECT_EQ(t.At({0, 0, 0}).image, 5);
    EXPECT_EQ(t.At({0, 0, 1}).image, 7);
    EXPECT_EQ(t.At({0, 0, 2}).image, 6);
    EXPECT_EQ(t.At({0, 0, 2}).selectedImage, 6);
    EXPECT_EQ(t.At({1}).image, 4);  // bank nodes count under the first root only
    // A node that is not a bank node gives -1.
    EXPECT_EQ(iuiTree::BankOf(t.At({0})), -1);

    // Bank index 2 renames only the third bank under the first root. The second root shares that
    // descriptor but keeps its caption.
    t.events.SendEventText(EvNo::TreeRenameBank, 0, 2, "Fire");
    EXPECT_EQ(t.At({0, 0, 2}).caption, "Fire");
    EXPECT_EQ(t.At({0, 0, 1}).caption, "Bank");
    EXPECT_EQ(t.At({1}).caption, "Second root");
    t.events.SendEventText(EvNo::TreeRenameBank, 0, 2, "        ");  // an unnamed bank
    EXPECT_EQ(t.At({0, 0, 2}).caption, "Bank");
}

TEST(NavigationTree, MakerAndModelTypeNodesLeaveWhereTheyDoNotApply) {
    // The caption doubles as the descriptor, so the list of descriptors reads as the list of
    // visible nodes.
    auto line = [](const std::string& indent, const std::string& flags, const std::string& caption) {
        return indent + "+{" + flags + "(%CT_Null.CallSheet:" + caption + ")}" + caption;
    };
    // By the cases, Flag4 nodes stay only with maker on, Flag5 only without PMR, and Flag6 only
    // with PMR. A child of a removed node goes with it.
    const std::vector<std::string> body{line("", "", "Radio"),
                                        line(" ", "(Flag4=1)", "Maker"),
                                        line("  ", "", "UnderMaker"),
                                        line(" ", "(Flag5=1)", "LmrOnly"),
                                        line(" ", "(Flag6=1)", "PmrOnly"),
                                        line(" ", "", "Keys")};
    struct Case {
        bool pmr, maker;
        std::vector<std::string> sheets;
    } cases[] = {
        {false, false, {"Radio", "LmrOnly", "Keys"}},
        {true, false, {"Radio", "PmrOnly", "Keys"}},
        {true, true, {"Radio", "Maker", "UnderMaker", "PmrOnly", "Keys"}},
    };
    for (const Case& c : cases) {
        // A fresh bench for each case, since Prune removes nodes from the tree.
        TreeBench t(body);
        // Selecting the maker-only child first makes each case check where the selection goes when
        // that node leaves.
        t.tree.Select(t.tree.FindByDescriptor("UnderMaker"));
        t.tree.Prune(c.pmr, c.maker);
        std::vector<std::string> shown;
        t.tree.ForEach([&](Node& n) { shown.push_back(n.Descriptor()); });
        EXPECT_EQ(shown, c.sheets);
        // SheetDescriptors reads the same choice straight from the overlay and must agree with the
        // pruned tree.
        EXPECT_EQ(iuiTree::SheetDescriptors(t.bench.overlay, "T", c.pmr, c.maker), c.sheets);
        // A selected node that leaves gives the selection to the first root.
        EXPECT_EQ(t.tree.Selected(), c.maker ? t.tree.FindByDescriptor("UnderMaker") : &t.At({0}));
    }
}
