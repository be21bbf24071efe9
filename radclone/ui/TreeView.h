#pragma once

#include <QTreeWidget>
#include <functional>

#include "radclone/sheet/cuiTree.h"

// The navigation tree on screen: shows the nodes of a cuiTree with their images and marks and
// reports the user's selection and expansion to it.
class TreeView final : public QTreeWidget {
public:
    // expandedChanged runs after the user opened or closed a group (the marks follow).
    TreeView(cuiTree& tree, std::function<void()> expandedChanged, QWidget* parent);
    ~TreeView() override;
    QTreeWidgetItem* ItemOf(const cuiTree::Node* node) const;

private:
    void Rebuild();
    void UpdateNodes();
    void ShowSelection();
    static cuiTree::Node* NodeOf(const QTreeWidgetItem* item);

    cuiTree& tree_;
    std::function<void()> expandedChanged_;
    bool syncing_ = false;
};
