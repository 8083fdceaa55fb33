/*
 * Finds what changed between two frames and redraws just that in the window. changedAreas gives
 * rectangles in screen pixels, windowArea turns such a rectangle into window pixels, and scaleInto
 * fills those from the frame. Rows and columns both go through sampled, so a pixel gets the same
 * colour whether it is drawn in a small area or with the whole window.
 */
#include "backends/host/frame_scaler.h"

#include <algorithm>
#include <cstring>

namespace trevola::backends {

namespace {

// The first and one past the last column where two rows differ; equal rows give first == end.
struct Span {
  // An empty span is neutral when spans are merged by min and max, so equal rows do not widen a
  // band.
  int first = machine::kScreenWidth;
  int end = 0;
};

Span changedColumns(const std::uint32_t* before, const std::uint32_t* after) {
  int first = 0;
  while (first < machine::kScreenWidth && before[first] == after[first]) ++first;
  if (first == machine::kScreenWidth) return {};
  // The scan from the right needs no bound: the rows are known to differ at `first`, where it
  // stops at the latest.
  int end = machine::kScreenWidth;
  while (before[end - 1] == after[end - 1]) --end;
  return {first, end};
}

// The screen column or row sampled at window offset d of a shown length.
int sampled(int d, int shownLength, int screenLength) {
  // Samples at the middle of the window pixel. With 320 columns shown over 640, offset 3 gives 7 *
  // 320 / 1280 = 1. The clamp covers offsets outside the shown area.
  return std::clamp(((2 * d + 1) * screenLength) / (2 * shownLength), 0, screenLength - 1);
}

// Division truncates towards zero, so this is a floor, and ceilDiv a ceiling, only for a >= 0 and
// b > 0.
int floorDiv(long long a, long long b) {
  return static_cast<int>(a / b);
}

int ceilDiv(long long a, long long b) {
  return static_cast<int>((a + b - 1) / b);
}

}  // namespace

std::vector<Rect> changedAreas(Frame before, Frame after) {
  std::vector<Rect> areas;
  for (int top = 0; top < machine::kScreenHeight; top += kBandRows) {
    Span band;
    for (int y = top; y < std::min(top + kBandRows, machine::kScreenHeight); ++y) {
      const auto at = static_cast<std::size_t>(y) * machine::kScreenWidth;
      const Span row = changedColumns(before.data() + at, after.data() + at);
      band.first = std::min(band.first, row.first);
      band.end = std::max(band.end, row.end);
    }
    if (band.first < band.end) {
      // Changes in columns 10..12 of one row and 40..41 of another give one rectangle from 10, 32
      // wide.
      areas.push_back({band.first, top, band.end - band.first,
                       std::min(kBandRows, machine::kScreenHeight - top)});
    }
  }
  return areas;
}

Rect windowArea(const Rect& shown, const Rect& screenArea) {
  // Every window pixel whose sample falls in the area, and perhaps one more
  // at each edge: drawing those again with their own sample is harmless.
  const int left =
      floorDiv(static_cast<long long>(screenArea.x) * shown.width, machine::kScreenWidth);
  // Screen column 1 shown over 500 pixels gives left 500 / 320 = 1 and right 1000 / 320 rounded
  // up, 4. Window columns 1..3 are drawn, of which only column 2 samples screen column 1.
  const int right = ceilDiv(static_cast<long long>(screenArea.x + screenArea.width) * shown.width,
                            machine::kScreenWidth);
  const int top =
      floorDiv(static_cast<long long>(screenArea.y) * shown.height, machine::kScreenHeight);
  const int bottom =
      ceilDiv(static_cast<long long>(screenArea.y + screenArea.height) * shown.height,
              machine::kScreenHeight);
  const int x1 = shown.x + std::clamp(left, 0, shown.width);
  const int x2 = shown.x + std::clamp(right, 0, shown.width);
  const int y1 = shown.y + std::clamp(top, 0, shown.height);
  const int y2 = shown.y + std::clamp(bottom, 0, shown.height);
  return {x1, y1, x2 - x1, y2 - y1};
}

namespace {

// An area wholly outside the picture gets size 0, never a negative one.
Rect clipped(const Rect& area, const WindowPicture& picture) {
  const int x1 = std::max(area.x, 0), y1 = std::max(area.y, 0);
  const int x2 = std::min(area.x + area.width, picture.width);
  const int y2 = std::min(area.y + area.height, picture.height);
  return {x1, y1, std::max(x2 - x1, 0), std::max(y2 - y1, 0)};
}

}  // namespace

void scaleInto(Frame frame, const Rect& shown, const Rect& wanted, const WindowPicture& picture) {
  const Rect area = clipped(wanted, picture);
  // The test of `shown` also keeps sampled from dividing by zero.
  if (area.width <= 0 || area.height <= 0 || shown.width <= 0 || shown.height <= 0) return;
  // The source columns are the same for every row, so they are worked out once.
  std::vector<int> columns(static_cast<std::size_t>(area.width));
  for (int i = 0; i < area.width; ++i) {
    columns[static_cast<std::size_t>(i)] =
        sampled(area.x + i - shown.x, shown.width, machine::kScreenWidth);
  }
  const std::size_t rowBytes = static_cast<std::size_t>(area.width) * sizeof(std::uint32_t);
  // No source row is -1, so the first row is always scaled and lastRow is set before it is copied
  // from.
  int lastSource = -1;
  const std::uint32_t* lastRow = nullptr;
  for (int y = area.y; y < area.y + area.height; ++y) {
    std::uint32_t* out = picture.pixels + static_cast<std::ptrdiff_t>(y) * picture.pitch + area.x;
    const int source = sampled(y - shown.y, shown.height, machine::kScreenHeight);
    // At 600 rows for 200, each screen row is scaled once and copied twice.
    if (source == lastSource) {
      std::memcpy(out, lastRow, rowBytes);  // a taller pixel repeats the row above
    } else {
      const std::uint32_t* in =
          frame.data() + static_cast<std::size_t>(source) * machine::kScreenWidth;
      for (int i = 0; i < area.width; ++i) out[i] = in[columns[static_cast<std::size_t>(i)]];
    }
    lastSource = source;
    lastRow = out;
  }
}

}  // namespace trevola::backends
