#pragma once

#include <functional>
#include <vector>

#include "radclone/sheet/cuiMenu.h"

class QMenu;

// Builds the Qt menu of items of `menu`; a chosen item runs through click. Items under `lent`
// (the Edit menu's borrowed sheet commands) show their shortcut but leave the keys to the grid.
// `menu` must outlive the Qt menu.
void FillMenu(QMenu* target, const cuiMenu& menu, std::vector<cuiMenu::Item>& items,
              const std::function<void(const cuiMenu::Item&)>& click, bool lent = false);
