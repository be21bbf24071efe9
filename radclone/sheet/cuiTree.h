#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "radclone/sheet/cmcCellCapsule.h"
#include "radclone/sheet/cmcEvent.h"

class cmcEvMan;
class cmcGTex;

// The navigation tree: nodes built from the records <base>_BasicCell and <base>_Body, each a cell
// whose display text is the caption, whose image index is its image and whose sub text is the
// descriptor of the sheet it opens (absent on grouping nodes). Warning and error marks are laid
// over the node images. The window side shows the nodes and reports selection and expansion.
class cuiTree {
public:
    enum Mark : int8_t { kNoMark = -1, kErrorMark = 0, kWarningMark = 1 };
    // Images of the main window's tree image list that the marks are drawn from.
    static constexpr int32_t kWarningImage = 8;
    static constexpr int32_t kErrorImage = 9;

    struct Node {
        std::unique_ptr<cmcCellCapsule> capsule;
        std::string caption;
        int32_t image = -1;
        int32_t selectedImage = -1;
        int8_t mark = kNoMark;
        bool expanded = false;
        Node* parent = nullptr;
        std::vector<std::unique_ptr<Node>> children;
        // The sheet descriptor the node opens; empty on a grouping node.
        std::string Descriptor() const { return capsule->subText.value_or(std::string()); }
    };

    // What the window side is told.
    enum class Change : uint8_t { Structure, Nodes, Selection };
    using Listener = std::function<void(Change)>;

    cuiTree(cmcGTex& overlay, std::string recordBase, cmcEvMan& events);
    virtual ~cuiTree();
    cuiTree(const cuiTree&) = delete;
    cuiTree& operator=(const cuiTree&) = delete;

    void Build();
    const cmcCellCapsule& BasicCell() const { return *basicCell_; }
    const std::vector<std::unique_ptr<Node>>& Roots() const { return roots_; }

    Node* Selected() const { return selected_; }
    const cmcCellCapsule* SelectedCapsule() const { return selected_ ? selected_->capsule.get() : nullptr; }
    // Selects node (nullptr clears); listeners hear of it only when the selection changes.
    void Select(Node* node);
    void SetExpanded(Node& node, bool expanded);
    // The first node in view order whose descriptor equals text exactly.
    Node* FindByDescriptor(const std::string& text) const;
    // A node from a body-style line, as the last child of parent or as a new root.
    Node& AddNode(Node* parent, const std::string& line);
    void ClearChildren(Node& node);
    // Deletes every node for which drop is true, with its children; the selection moves to the first
    // root when it was among them.
    void RemoveIf(const std::function<bool(const Node&)>& drop);
    void ClearMarks(Node& node);
    // Marks node and its descendants whose descriptor is in list, and a collapsed node with a marked
    // descendant; returns how many nodes of the subtree are marked.
    int SetMarks(Node& node, const std::vector<std::string>& list, int8_t mark);
    // Clears every mark, then marks warnings and errors so that an error replaces a warning.
    void ShowMarks(const std::vector<std::string>& warnings, const std::vector<std::string>& errors);
    // Every node in view order.
    void ForEach(const std::function<void(Node&)>& visit) const;
    // The descriptors of the nodes that open a sheet, in view order (collapsed nodes included).
    std::vector<std::string> SheetDescriptors() const;

    // The window side listens for structure, node and selection changes; the controller listens for
    // selection changes too.
    void SetViewListener(Listener listener) { viewListener_ = std::move(listener); }
    void SetSelectionListener(std::function<void()> listener) { selectionListener_ = std::move(listener); }
    // Tells the window that node captions, images or marks changed.
    void NodesChanged();

protected:
    virtual void HandleEvent(const cmcEvent& event);
    cmcEvMan& Events() { return events_; }

private:
    static void OnEvent(void* context, const cmcEvent& event);
    void Notify(Change change);

    cmcGTex& overlay_;
    cmcEvMan& events_;
    std::string recordBase_;
    std::unique_ptr<cmcCellCapsule> basicCell_;
    std::vector<std::unique_ptr<Node>> roots_;
    Node* selected_ = nullptr;
    Listener viewListener_;
    std::function<void()> selectionListener_;
};
