#pragma once
// The title screen's and the intro banner's layout. Every text is drawn twice,
// the second copy a few pixels lower (the program's name also two to the
// right), each copy in its own colour, so that the letters stand in relief.
// The title has no hit boxes: any key or button leaves it. tests/layout pins
// how the lines fit on the screen and the banner in the Canvas.

#include "layout/rect.h"

namespace trevola::layout {

// A text drawn twice at one scale: the first copy, then the second over it.
struct EchoedText {
  Point first;
  Point second;
  int scale;
};

// The title's lines from the top: the program's name, its author, the
// version, "A", the group's name and the group's motto.
inline constexpr EchoedText kTitleName{{25, 1}, {27, 5}, 5};
inline constexpr EchoedText kTitleAuthor{{15, 45}, {15, 47}, 2};
inline constexpr EchoedText kTitleVersion{{60, 68}, {60, 70}, 2};
inline constexpr EchoedText kTitleA{{140, 90}, {140, 93}, 4};
inline constexpr EchoedText kTitleGroup{{40, 130}, {40, 133}, 5};
inline constexpr EchoedText kTitleMotto{{28, 173}, {28, 175}, 3};

// The intro banner: rows of the group's name from kBannerFirstRow, one every
// kBannerRowStep pixels while the row's top is at most kBannerLastTop, each
// row's second copy kBannerEchoDrop pixels lower. It stays in the Canvas, as
// the first picture there, above the ToolPanel that the editor draws next.
inline constexpr Point kBannerFirstRow{20, 3};
inline constexpr int kBannerRowStep = 36;
inline constexpr int kBannerLastTop = 120;
inline constexpr int kBannerEchoDrop = 3;
inline constexpr int kBannerScale = 4;

}  // namespace trevola::layout
