#pragma once

#include <QFont>

#include "platform/Font.h"

namespace platform {

// The font record as Qt draws it: the size in points from the stored height, the family as
// named (Qt substitutes an installed one when it is missing).
QFont ToQFont(const Font& font);
// The same font with its height taken as dots of the device it is drawn on (printer pages).
QFont ToQFontInDots(const Font& font);

}  // namespace platform
