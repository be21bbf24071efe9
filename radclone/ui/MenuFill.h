#pragma once

#include <functional>
#include <vector>

#include "radclone/sheet/cuiMenu.h"

class QMenu;

// Builds the Qt menu of a definition's items; a chosen item runs through click. Items under
// `lent` (the Edit menu's borrowed sheet commands) show their shortcut but leave the keys to the grid.
void FillMenu(QMenu* target, std::vector<cuiMenu::Item>& items, const std::function<void(const cuiMenu::Item&)>& click,
              bool lent = false);
