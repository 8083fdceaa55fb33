#pragma once
// Where the screen goes in the window. The 320 x 200 screen is shown with
// pixels 1.2 times as tall as wide, as a 4:3 picture, as large as the window
// allows and centred (black bars fill the rest).

#include <algorithm>

#include "machine/host_port.h"

namespace trevola::backends {

inline constexpr int kShownWidth = 320;  // the screen's shape as shown: 4:3
inline constexpr int kShownHeight = 240;

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

struct ScreenPoint {
  int x = 0, y = 0;
};

// The largest 4:3 rectangle in a width x height area, centred.
inline Rect letterbox(int width, int height) {
  Rect r;
  if (width * kShownHeight > height * kShownWidth) {
    r.height = height;
    r.width = (height * kShownWidth + kShownHeight / 2) / kShownHeight;
  } else {
    r.width = width;
    r.height = (width * kShownHeight + kShownWidth / 2) / kShownWidth;
  }
  r.x = (width - r.width) / 2;
  r.y = (height - r.height) / 2;
  return r;
}

// The screen pixel shown at window pixel (x, y), clamped to the screen's edges.
inline ScreenPoint screenPixelAt(const Rect& shown, int x, int y) {
  if (shown.width <= 0 || shown.height <= 0) return {};
  // Sample at the window pixel's centre, as the nearest-neighbour scaling does.
  const int sx = ((2 * (x - shown.x) + 1) * machine::kScreenWidth) / (2 * shown.width);
  const int sy = ((2 * (y - shown.y) + 1) * machine::kScreenHeight) / (2 * shown.height);
  return {std::clamp(sx, 0, machine::kScreenWidth - 1),
          std::clamp(sy, 0, machine::kScreenHeight - 1)};
}

// The window's first size on a desktop of width x height: a whole multiple of
// 320 x 240, at least three times, leaving a tenth of the desktop for the
// window frame and panels; on a smaller desktop the largest 4:3 that fits.
inline Rect defaultWindowSize(int desktopWidth, int desktopHeight) {
  const int roomWidth = desktopWidth * 9 / 10;
  const int roomHeight = desktopHeight * 9 / 10;
  const int times = std::min(roomWidth / kShownWidth, roomHeight / kShownHeight);
  if (times >= 3) return {0, 0, times * kShownWidth, times * kShownHeight};
  const Rect fit = letterbox(std::max(roomWidth, 1), std::max(roomHeight, 1));
  return {0, 0, fit.width, fit.height};
}

}  // namespace trevola::backends
