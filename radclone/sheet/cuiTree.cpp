/*
 * Builds a tree of nodes from an outline record in the overlay text; each node parses its line
 * into a capsule over a shared basic cell and takes its caption and image from it. selected_ is
 * kept pointing at a live node as nodes are cleared or removed, and changes reach the view and
 * selection listeners through Notify. Warning and error marks go on nodes whose descriptor text is
 * listed and bubble up to collapsed parents. Through the event manager it answers caption queries
 * and selects nodes by descriptor, subscribed from construction to destruction.
 */
#include "radclone/sheet/cuiTree.h"

#include <algorithm>

#include "radclone/core/cmcGTex.h"
#include "radclone/sheet/DefinitionOutline.h"
#include "radclone/sheet/EventNumbers.h"
#include "radclone/sheet/cmcCellParser.h"
#include "radclone/sheet/cmcEvMan.h"

cuiTree::cuiTree(cmcGTex& overlay, std::string recordBase, cmcEvMan& events)
    : overlay_(overlay), events_(events), recordBase_(std::move(recordBase)) {
    events_.Subscribe(&cuiTree::OnEvent, this);
}

cuiTree::~cuiTree() {
    events_.Unsubscribe(&cuiTree::OnEvent, this);
}

// The basic cell is parsed first because AddNode uses it as every node's base; each outline line
// names its parent by its position among earlier lines, so a parent must come before its children.
void cuiTree::Build() {
    selected_ = nullptr;
    roots_.clear();
    basicCell_ = std::make_unique<cmcCellCapsule>();
    cmcCellParser parser(overlay_);
    parser.ParseCell(*basicCell_, overlay_.GetText(recordBase_ + "_BasicCell"), nullptr, nullptr);
    const std::string body = overlay_.GetRecordText(recordBase_ + "_Body");
    const std::vector<OutlineLine> lines = ParseOutline(body);
    std::vector<Node*> made;
    for (const OutlineLine& line : lines) {
        // The '+' is added because AddNode parses only what follows the first '+'.
        Node* parent = line.parent < 0 ? nullptr : made[static_cast<size_t>(line.parent)];
        made.push_back(&AddNode(parent, "+" + std::string(line.text)));
    }
    // Only the first root starts expanded.
    if (!roots_.empty()) roots_.front()->expanded = true;
    Notify(Change::Structure);
}

cuiTree::Node& cuiTree::AddNode(Node* parent, const std::string& line) {
    auto node = std::make_unique<Node>();
    node->capsule = std::make_unique<cmcCellCapsule>();
    const size_t plus = line.find('+');
    cmcCellParser parser(overlay_);
    parser.ParseCell(*node->capsule,
                     plus == std::string::npos ? std::string_view(line) : std::string_view(line).substr(plus + 1),
                     basicCell_.get(), nullptr);
    node->caption = node->capsule->CellText();
    node->image = node->selectedImage = node->capsule->imageIndex;
    node->parent = parent;
    auto& siblings = parent ? parent->children : roots_;
    siblings.push_back(std::move(node));
    return *siblings.back();
}

void cuiTree::ClearChildren(Node& node) {
    // If the selection lies anywhere below this node, the node itself becomes selected before its
    // children are freed.
    for (Node* n = selected_; n; n = n->parent) {
        if (n->parent == &node) {
            Select(&node);
            break;
        }
    }
    node.children.clear();
}

void cuiTree::RemoveIf(const std::function<bool(const Node&)>& drop) {
    bool selectionGone = false;
    std::function<void(std::vector<std::unique_ptr<Node>>&)> prune = [&](std::vector<std::unique_ptr<Node>>& nodes) {
        for (auto it = nodes.begin(); it != nodes.end();) {
            if (drop(**it)) {
                // The selection is lost when the dropped node is the selected one or one of its
                // ancestors; dropped nodes' children are never visited.
                for (Node* n = selected_; n && !selectionGone; n = n->parent) selectionGone = n == it->get();
                if (selectionGone) selected_ = nullptr;
                it = nodes.erase(it);
            } else {
                prune((*it)->children);
                ++it;
            }
        }
    };
    prune(roots_);
    if (selectionGone) {
        // A lost selection moves to the first remaining root, or to none.
        Select(roots_.empty() ? nullptr : roots_.front().get());
    }
    Notify(Change::Structure);
}

void cuiTree::Select(Node* node) {
    if (node == selected_) return;
    selected_ = node;
    Notify(Change::Selection);
    if (selectionListener_) selectionListener_();
}

// Changes only the flag; no listener is notified.
void cuiTree::SetExpanded(Node& node, bool expanded) {
    node.expanded = expanded;
}

void cuiTree::ForEach(const std::function<void(Node&)>& visit) const {
    std::function<void(const std::vector<std::unique_ptr<Node>>&)> walk = [&](const auto& nodes) {
        for (const auto& n : nodes) {
            visit(*n);
            walk(n->children);
        }
    };
    walk(roots_);
}

std::vector<std::string> cuiTree::SheetDescriptors() const {
    std::vector<std::string> list;
    ForEach([&](Node& n) {
        if (n.capsule->subText && !n.capsule->subText->empty()) list.push_back(*n.capsule->subText);
    });
    return list;
}

cuiTree::Node* cuiTree::FindByDescriptor(const std::string& text) const {
    Node* found = nullptr;
    ForEach([&](Node& n) {
        if (!found && n.capsule->subText && *n.capsule->subText == text) found = &n;
    });
    return found;
}

void cuiTree::ClearMarks(Node& node) {
    node.mark = kNoMark;
    for (auto& child : node.children) ClearMarks(*child);
}

// Returns how many nodes in the subtree got the mark; a collapsed node takes it too when anything
// beneath it was marked, so the mark stays visible.
int cuiTree::SetMarks(Node& node, const std::vector<std::string>& list, int8_t mark) {
    int marked = 0;
    for (auto& child : node.children) marked += SetMarks(*child, list, mark);
    const bool listed =
        node.capsule->subText && std::find(list.begin(), list.end(), *node.capsule->subText) != list.end();
    if (listed || (!node.expanded && marked > 0)) {
        node.mark = mark;
        ++marked;
    }
    return marked;
}

void cuiTree::ShowMarks(const std::vector<std::string>& warnings, const std::vector<std::string>& errors) {
    for (auto& root : roots_) ClearMarks(*root);
    // Errors are marked after warnings, so a node in both lists, or a collapsed parent with both
    // kinds below it, ends with the error mark.
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) {
        SetMarks(**it, warnings, kWarningMark);
        SetMarks(**it, errors, kErrorMark);
    }
    NodesChanged();
}

void cuiTree::NodesChanged() {
    Notify(Change::Nodes);
}

void cuiTree::Notify(Change change) {
    if (viewListener_) viewListener_(change);
}

void cuiTree::OnEvent(void* context, const cmcEvent& event) {
    static_cast<cuiTree*>(context)->HandleEvent(event);
}

void cuiTree::HandleEvent(const cmcEvent& event) {
    if (event.type == EvNo::QueryTreeCaption && event.mode == cmcEvent::Query) {
        const std::string caption = selected_ ? selected_->caption : std::string();
        // The answer includes the terminating null byte, so an empty caption sends one byte.
        events_.AnswerData(caption.c_str(), static_cast<int32_t>(caption.size() + 1));
    } else if (event.type == EvNo::SelectTreeNode) {
        if (Node* node = FindByDescriptor(std::string(event.Text()))) Select(node);
    }
}
