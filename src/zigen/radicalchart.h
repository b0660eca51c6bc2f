#pragma once

#include <QImage>

// The radical chart of a Wubi version (0 = Wubi 86, 1 = Wubi 98): 661 x 458
// pixels, the top half in normal colours, the bottom half highlighted.
// A null image for any other type.
QImage RadicalChartPicture(int type);

inline constexpr int RadicalChartWidth = 661;
inline constexpr int RadicalChartHeight = 458;
