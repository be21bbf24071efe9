#pragma once

#include <string>

class cuiSheet;
class cmcCellCapsule;

// The grid of a laid-out sheet as text: one line per row, cells separated by tabs, hidden
// (zero-width) columns left out. A cell bound to a label shows "{Category.Label[index]}" before
// its own text until field values can be shown.
std::string SheetGridText(const cuiSheet& sheet);
std::string CellGridText(const cmcCellCapsule& capsule);
