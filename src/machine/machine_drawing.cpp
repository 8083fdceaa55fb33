// The display services: mode, lines and boxes, pixels, circle, flood fill, coordinate window.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <utility>
#include <vector>

#include "machine/machine.h"

namespace trevola::machine {

// Turns drawing calls into bytes of the screen buffer. Coordinates go through worldToColumn and
// worldToRow, which apply the coordinate window while one is active; after that the work is in
// whole screen pixels. Lines, boxes and circles add their pixel time first and end with the
// service call, so the back-end ticks on a finished shape, whereas floodFill makes that call
// before it paints.
void Machine::clearScreen() {
  std::fill(memory_.begin(), memory_.begin() + kScreenBytes, 0);
  cursorRow_ = 1;
  cursorColumn_ = 1;
  wrappedAtEnd_ = false;
  advanceFractional(kScreenBytes * cost::kPerPixelWritten);
  service(cost::kDrawCall);
}

// Unlike clearScreen, this leaves the text cursor where it was and charges no time per pixel.
void Machine::setMode13h() {
  videoMode_ = kMode13h;
  std::fill(memory_.begin(), memory_.begin() + kScreenBytes, 0);
  service(cost::kDrawCall);
}

namespace {

// Liang-Barsky clipping of a segment to the screen; false when none of it is on it.
bool clipToScreen(int& x1, int& y1, int& x2, int& y2) {
  // t0 and t1 bound the part of the segment still on the screen. From (-100,50) to (100,50) the
  // left edge gives t = -100 / -200 = 0.5, so t0 becomes 0.5 and the new start is column -100 +
  // 0.5 * 200 = 0.
  double t0 = 0.0, t1 = 1.0;
  // The differences are taken as doubles because saturated coordinates of opposite sign would
  // overflow an int.
  const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {static_cast<double>(x1), kScreenWidth - 1.0 - x1, static_cast<double>(y1),
                       kScreenHeight - 1.0 - y1};
  for (int i = 0; i < 4; ++i) {
    // The segment runs parallel to this edge: it is wholly outside or the edge sets no bound, and
    // dividing by p would be by zero.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
  }
  if (t0 > t1) return false;
  // The start is kept because x1 and y1 are overwritten before the end point is worked out from
  // it.
  const double ox = x1, oy = y1;
  x1 = roundToInt(ox + t0 * dx);
  y1 = roundToInt(oy + t0 * dy);
  x2 = roundToInt(ox + t1 * dx);
  y2 = roundToInt(oy + t1 * dy);
  return true;
}

}  // namespace

// The window's edges land on columns 0 and 319. In a window from 0 to 100, x = 50 gives 159.5,
// which rounds to the even 160.
int Machine::worldToColumn(double x) const {
  if (!world_.active) return roundToInt(x);
  return roundToInt((x - world_.x1) * (kScreenWidth - 1) / (world_.x2 - world_.x1));
}

// Rows are turned over under a window: its larger y is row 0 and its smaller y is row 199.
int Machine::worldToRow(double y) const {
  if (!world_.active) return roundToInt(y);
  return roundToInt((world_.y2 - y) * (kScreenHeight - 1) / (world_.y2 - world_.y1));
}

void Machine::setWindow(double x1, double y1, double x2, double y2) {
  // Equal edges would make worldToColumn or worldToRow divide by zero.
  if (x1 == x2 || y1 == y2) fail("Illegal function call", "coordinate window");
  world_ = {true, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  service(0);
}

void Machine::resetWindow() {
  world_.active = false;
  service(0);
}

void Machine::drawLine(int x1, int y1, int x2, int y2, int colour) {
  // Lines that reach far off the screen are clipped to it first, so that no
  // line costs more steps than the screen has pixels across.
  constexpr int kFar = 4096;
  // std::abs is defined here because roundToInt saturates at minus the largest int, not at the
  // smallest one.
  if (std::max({std::abs(x1), std::abs(y1), std::abs(x2), std::abs(y2)}) > kFar) {
    if (!clipToScreen(x1, y1, x2, y2)) return;
  }
  // Bresenham with dy held negative, so err covers both axes. From (0,0) to (2,1), err starts at 2
  // - 1 = 1 and the pixels are (0,0), (1,1) and (2,1).
  const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  long long steps = 0;
  for (;; ++steps) {
    plot(x1, y1, colour);
    if (x1 == x2 && y1 == y2) break;
    // Both tests use the error from before this step, so one pass can move along both axes.
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
  // The break skips the last increment, hence the + 1. Pixels that plot drops off the screen are
  // charged as well.
  advanceFractional(static_cast<double>(steps + 1) * cost::kPerPixelWritten);
}

void Machine::line(double x1, double y1, double x2, double y2, int colour, LineKind kind) {
  const int c = colour & 0xFF;
  const int ax = worldToColumn(x1), ay = worldToRow(y1);
  const int bx = worldToColumn(x2), by = worldToRow(y2);
  switch (kind) {
    case LineKind::kLine:
      drawLine(ax, ay, bx, by, c);
      break;
    case LineKind::kBox:
      drawLine(ax, ay, bx, ay, c);
      drawLine(bx, ay, bx, by, c);
      drawLine(bx, by, ax, by, c);
      drawLine(ax, by, ax, ay, c);
      break;
    case LineKind::kFilledBox: {
      // A box wholly off the screen leaves an empty range: columns 400 to 500 give left 400 and
      // right 319, so nothing is filled or charged.
      const int left = std::max(std::min(ax, bx), 0), right = std::min(std::max(ax, bx), 319);
      const int top = std::max(std::min(ay, by), 0), bottom = std::min(std::max(ay, by), 199);
      for (int y = top; y <= bottom && left <= right; ++y) {
        const auto row = memory_.begin() + y * kScreenWidth;
        std::fill(row + left, row + right + 1, static_cast<std::uint8_t>(c));
      }
      if (left <= right && top <= bottom) {
        advanceFractional((right - left + 1.0) * (bottom - top + 1.0) * cost::kPerPixelWritten);
      }
      break;
    }
  }
  service(cost::kDrawCall);
}

void Machine::setPixel(double x, double y, int colour) {
  plot(worldToColumn(x), worldToRow(y), colour & 0xFF);
  service(cost::kPixelCall);
}

int Machine::readPixel(double x, double y) {
  const int px = worldToColumn(x), py = worldToRow(y);
  service(cost::kPixelCall);
  if (px < 0 || py < 0 || px >= kScreenWidth || py >= kScreenHeight) return -1;
  return memory_[static_cast<std::size_t>(py * kScreenWidth + px)];
}

void Machine::circle(double cx, double cy, double radius, int colour) {
  const int x0 = worldToColumn(cx), y0 = worldToRow(cy);
  // A negative radius counts as positive. Under a window it is measured in horizontal units, and
  // the vertical radius follows from the result, not from the window's height.
  double rx = std::abs(radius);
  if (world_.active) rx = rx * (kScreenWidth - 1) / (world_.x2 - world_.x1);
  const double ry = rx * 213.0 / 256.0;
  // Walk one quarter of the outline finely enough that neighbouring points
  // touch, from the horizontal extreme to the vertical one, and mirror it, so
  // the ellipse is symmetric and its four extremes are always drawn.
  constexpr double kMostSteps = 1 << 20;  // far beyond any outline the screen can show
  // A radius of 10 gives 32 steps a quarter. The clamp comes before the cast, so a huge radius
  // cannot overflow the int.
  const int quarter =
      static_cast<int>(std::clamp(std::ceil(std::numbers::pi * std::max(rx, ry)), 2.0, kMostSteps));
  const int c = colour & 0xFF;
  for (int i = 0; i <= quarter; ++i) {
    const double a = std::numbers::pi / 2 * i / quarter;
    // The computed cosine of a right angle is not exactly 0, and a large radius could turn the
    // remainder into a visible offset.
    const int dx = i == quarter ? 0 : roundToInt(rx * std::cos(a));
    const int dy = roundToInt(ry * std::sin(a));
    plot(x0 + dx, y0 - dy, c);
    plot(x0 - dx, y0 - dy, c);
    plot(x0 + dx, y0 + dy, c);
    plot(x0 - dx, y0 + dy, c);
  }
  const int steps = 4 * quarter;
  advanceFractional(steps * cost::kPerPixelWritten);
  service(cost::kDrawCall);
}

void Machine::floodFill(double x, double y, int fillColour, int borderColour) {
  const int sx = worldToColumn(x), sy = worldToRow(y);
  const auto border = static_cast<std::uint8_t>(borderColour);
  const auto fill = static_cast<std::uint8_t>(fillColour);
  service(cost::kDrawCall);
  if (sx < 0 || sy < 0 || sx >= kScreenWidth || sy >= kScreenHeight) return;
  // Scan-line fill: each run of pixels between border pixels is filled at once,
  // and the runs touching it above and below are queued by their first pixel.
  std::vector<std::uint8_t> seen(kScreenBytes, 0);
  // A filled pixel may still differ from the border colour, so without seen it would be filled
  // again and the loop would not end.
  auto open = [&](int at) {
    const auto i = static_cast<std::size_t>(at);
    return seen[i] == 0 && memory_[i] != border;
  };
  std::vector<std::pair<int, int>> stack{{sx, sy}};
  long long written = 0;
  while (!stack.empty()) {
    const auto [px, py] = stack.back();
    stack.pop_back();
    const int row = py * kScreenWidth;
    // Another run may have filled this pixel since it was queued. A start on the border colour
    // also ends here, with nothing painted.
    if (!open(row + px)) continue;
    int left = px, right = px;
    while (left > 0 && open(row + left - 1)) --left;
    while (right < kScreenWidth - 1 && open(row + right + 1)) ++right;
    for (int i = left; i <= right; ++i) {
      seen[static_cast<std::size_t>(row + i)] = 1;
      memory_[static_cast<std::size_t>(row + i)] = fill;
    }
    written += right - left + 1;
    for (const int next : {py - 1, py + 1}) {
      if (next < 0 || next >= kScreenHeight) continue;
      const int nextRow = next * kScreenWidth;
      for (int i = left; i <= right; ++i) {
        // Only the first open pixel of a run is queued: with 3, 4 and 6 open beside a run from 2
        // to 7, that is 3 and 6. A run reaching further left is widened when it is popped.
        if (open(nextRow + i) && (i == left || !open(nextRow + i - 1))) stack.push_back({i, next});
      }
    }
  }
  advanceFractional(static_cast<double>(written) * cost::kPerPixelWritten * 4);
}

}  // namespace trevola::machine
