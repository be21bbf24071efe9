#pragma once

#include <QIcon>

// The program's images, drawn as vector shapes on a 16 x 16 grid so that they stay crisp at every
// screen scale. Tree images by index: 0 radio, 1 folder, 2 and 3 sheets, 4 to 7 banks (normal empty,
// normal with channels, SmarTrunk empty, SmarTrunk with channels), 8 warning mark, 9 error mark.
// Toolbar images: 0 new, 1 open, 2 save, 3 to 6 ports 1 to 4, 7 read, 8 write, 9 information,
// 10 pen, 11 fill, 12 slider.
namespace programicons {

inline constexpr int kTreeImages = 10;
inline constexpr int kToolImages = 13;

QIcon TreeIcon(int index);
// A tree image with a mark (8 or 9) laid over it; mark < 0 gives the plain image.
QIcon MarkedTreeIcon(int index, int mark);
QIcon ToolIcon(int index);
QIcon ApplicationIcon();

}  // namespace programicons
