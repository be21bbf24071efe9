#include "radclone/ui/MenuFill.h"

#include <QMenu>
#include <QPoint>

#include "platform/qt/QtDialogs.h"

void FillMenu(QMenu* target, const cuiMenu& menu, std::vector<cuiMenu::Item>& items,
              const std::function<void(const cuiMenu::Item&)>& click, bool lent) {
    for (cuiMenu::Item& item : items) {
        if (!item.visible) continue;
        if (item.IsSeparator()) {
            target->addSeparator();
            continue;
        }
        QString caption = platform::MessageToQString(item.caption);
        if (!item.children.empty()) {
            QMenu* sub = target->addMenu(caption);
            sub->setEnabled(item.enabled);
            FillMenu(sub, menu, item.children, click, lent);
            continue;
        }
        QAction* action = target->addAction(caption);
        action->setEnabled(item.enabled);
        action->setCheckable(item.checked);
        action->setChecked(item.checked);
        if (!item.shortcut.empty()) {
            action->setShortcut(QKeySequence(platform::ToQString(item.shortcut), QKeySequence::PortableText));
            if (lent) action->setShortcutContext(Qt::WidgetShortcut);
        }
        action->setShortcutVisibleInContextMenu(true);
        // The item's cell (label, index), so that a command can be found by what it does.
        if (item.capsule) action->setData(QPoint(item.capsule->label, item.capsule->index));
        // The items may have been replaced since (the Edit menu follows the sheet): an action
        // made before finds its item again by its cell, or does nothing.
        const cuiMenu::Item* chosen = &item;
        const uint64_t generation = menu.Generation();
        const int32_t label = item.capsule ? item.capsule->label : -1, index = item.capsule ? item.capsule->index : 0;
        const cuiMenu* owner = &menu;
        QObject::connect(action, &QAction::triggered, target, [click, chosen, generation, label, index, owner] {
            const cuiMenu::Item* now = owner->Generation() == generation ? chosen : owner->FindCell(label, index);
            if (now) click(*now);
        });
    }
}
