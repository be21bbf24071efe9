#pragma once

#include <string>

// The number layouts of the adjust screens.
namespace AdjFormat {

// text right-aligned in width characters (never cut).
std::string Right(const std::string& text, size_t width);
// A fixed-point number with `decimals` places and at least `minInt` integer digits (0: none
// before the point when the integer part is 0), as the screens' patterns ask.
std::string Fixed(double value, int decimals, int minInt = 1);
// Halves to even, as the radio's reference arithmetic expects.
long RoundEven(double v);

}  // namespace AdjFormat
