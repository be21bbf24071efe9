#include "radclone/ui/MenuFill.h"

#include <QMenu>
#include <QPoint>

#include "platform/qt/QtDialogs.h"

void FillMenu(QMenu* target, std::vector<cuiMenu::Item>& items, const std::function<void(const cuiMenu::Item&)>& click,
              bool lent) {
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
            FillMenu(sub, item.children, click, lent);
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
        const cuiMenu::Item* chosen = &item;
        QObject::connect(action, &QAction::triggered, target, [click, chosen] { click(*chosen); });
    }
}
