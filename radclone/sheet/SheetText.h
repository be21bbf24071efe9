#pragma once

#include <cstdint>
#include <string>

class cuiSheet;
class cmcCellCapsule;

// The grid of a laid-out sheet as text: one line per row, cells separated by tabs, hidden
// (zero-width) columns left out. A cell bound to a label shows "{Category.Label[index]}" before
// its own text, or with values before what the sheet's codec shows for it.
std::string SheetGridText(const cuiSheet& sheet, bool withValues = false);
std::string CellGridText(const cmcCellCapsule& capsule);
// What the sheet's codec shows for the cell at (col, row), on one line.
std::string CellValueText(const cuiSheet& sheet, int32_t col, int32_t row);
// The sheet column of the n-th shown column, or -1.
int32_t ShownColumn(const cuiSheet& sheet, int32_t n);
