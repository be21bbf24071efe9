/*
 * Mirrors a cuiTree model in a QTreeWidget and keeps the two in step. Each item stores a raw
 * pointer to its model node under a private data role, so an item leads straight to its node,
 * while a node leads to its item only by walking every item. Qt's current-item, expand and
 * collapse signals go to the model's Select and SetExpanded, and the model's view listener answers
 * with Rebuild, UpdateNodes or ShowSelection. The syncing_ flag is set while the view changes its
 * own items, so those echo signals are not sent back to the model. The destructor removes the
 * listener so the model cannot call into a freed view.
 */
#include "radclone/ui/TreeView.h"

#include <QHeaderView>

#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtFont.h"
#include "radclone/ui/ProgramIcons.h"

namespace {

// Roles at or above Qt::UserRole are free for application data; this one holds the node pointer.
constexpr int kNodeRole = Qt::UserRole + 1;

// Maps a node's mark to the overlay image index; any mark other than error or warning gives -1,
// meaning no overlay.
int MarkImage(int8_t mark) {
    if (mark == cuiTree::kErrorMark) return cuiTree::kErrorImage;
    if (mark == cuiTree::kWarningMark) return cuiTree::kWarningImage;
    return -1;
}

}  // namespace

TreeView::TreeView(cuiTree& tree, std::function<void()> expandedChanged, QWidget* parent)
    : QTreeWidget(parent), tree_(tree), expandedChanged_(std::move(expandedChanged)) {
    setHeaderHidden(true);
    setColumnCount(1);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameStyle(QFrame::NoFrame);
    // The selection stays visible when the tree loses the focus.
    QPalette p = palette();
    // Copies the active highlight colours into the inactive group.
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
    // The font is set only when the model's basic cell has one; otherwise the widget keeps Qt's
    // default.
    if (tree_.BasicCell().font) setFont(platform::ToQFont(*tree_.BasicCell().font));
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        // When the current item is cleared, NodeOf gives nullptr and that is passed on to Select.
        if (!syncing_) tree_.Select(NodeOf(current));
    });
    // One lambda, copied into both connections below, so expand and collapse are handled alike.
    auto expansion = [this](QTreeWidgetItem* item, bool open) {
        if (syncing_) return;
        if (cuiTree::Node* node = NodeOf(item)) tree_.SetExpanded(*node, open);
        // Runs only for changes made by the user, since Rebuild sets expansion while syncing_ is
        // on.
        if (expandedChanged_) expandedChanged_();
    };
    connect(this, &QTreeWidget::itemExpanded, this, [expansion](QTreeWidgetItem* item) { expansion(item, true); });
    connect(this, &QTreeWidget::itemCollapsed, this, [expansion](QTreeWidgetItem* item) { expansion(item, false); });
    tree_.SetViewListener([this](cuiTree::Change change) {
        // Each change kind maps to one method; any other value does nothing.
        if (change == cuiTree::Change::Structure) Rebuild();
        if (change == cuiTree::Change::Nodes) UpdateNodes();
        if (change == cuiTree::Change::Selection) ShowSelection();
    });
    // The view is filled from the model once at construction; after that only the listener refills
    // it.
    Rebuild();
}

TreeView::~TreeView() {
    // Leaves the model with no listener, so it no longer calls into this view.
    tree_.SetViewListener(nullptr);
}

cuiTree::Node* TreeView::NodeOf(const QTreeWidgetItem* item) {
    // The node pointer goes into the QVariant as void* and is cast back; it is only valid while
    // the model keeps that node, which is why a Structure change rebuilds every item.
    return item ? static_cast<cuiTree::Node*>(item->data(0, kNodeRole).value<void*>()) : nullptr;
}

QTreeWidgetItem* TreeView::ItemOf(const cuiTree::Node* node) const {
    // Walks every item, including those under closed groups; const_cast is needed because the
    // iterator takes a non-const tree. A node with no item, or nullptr, gives nullptr.
    for (QTreeWidgetItemIterator it(const_cast<TreeView*>(this)); *it; ++it)
        if (NodeOf(*it) == node) return *it;
    return nullptr;
}

void TreeView::Rebuild() {
    // While this is on, the currentItemChanged and expand signals raised by clear and setExpanded
    // are not sent to the model.
    syncing_ = true;
    clear();
    // A std::function, not auto, because the lambda must call itself by name to recurse into
    // children.
    std::function<void(const std::vector<std::unique_ptr<cuiTree::Node>>&, QTreeWidgetItem*)> add =
        [&](const auto& nodes, QTreeWidgetItem* parent) {
            for (const auto& node : nodes) {
                auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
                item->setData(0, kNodeRole, QVariant::fromValue(static_cast<void*>(node.get())));
                // Children are added before the expanded state is set, so the item already has
                // them when it is opened.
                add(node->children, item);
                item->setExpanded(node->expanded);
            }
        };
    add(tree_.Roots(), nullptr);
    syncing_ = false;
    // Texts, icons and the current item are filled after syncing_ is off; ShowSelection guards
    // itself.
    UpdateNodes();
    ShowSelection();
}

void TreeView::UpdateNodes() {
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        const cuiTree::Node* node = NodeOf(*it);
        if (!node) continue;
        (*it)->setText(0, platform::ToQString(node->caption));
        // The icon depends on whether the item is selected at the moment this runs.
        const int image = (*it)->isSelected() ? node->selectedImage : node->image;
        (*it)->setIcon(0, programicons::MarkedTreeIcon(image, MarkImage(node->mark)));
    }
}

void TreeView::ShowSelection() {
    // Guards setCurrentItem so the selection the model just made is not reported back to Select.
    syncing_ = true;
    QTreeWidgetItem* item = ItemOf(tree_.Selected());
    // A node with no item, or none selected, clears the current item.
    setCurrentItem(item);
    if (item) scrollToItem(item);
    syncing_ = false;
}
