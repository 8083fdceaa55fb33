#pragma once
// The software presentation's drawing: a frame is the screen in 32-bit colour
// with the pointer laid over it, 320 x 200; only the parts that changed since
// the last frame are scaled into the window's picture, with the same
// nearest-neighbour sampling as the pointer mapping of window_layout.h.

#include <cstdint>
#include <span>
#include <vector>

#include "backends/host/window_layout.h"

namespace trevola::backends {

using Frame = std::span<const std::uint32_t>;  // machine::kScreenBytes pixels, row by row

// The changed parts of a frame, in screen pixels: for each band of kBandRows
// rows where anything differs, one rectangle over the changed columns.
inline constexpr int kBandRows = 8;
std::vector<Rect> changedAreas(Frame before, Frame after);

// The window pixels that show a screen area, for the screen shown at `shown`.
Rect windowArea(const Rect& shown, const Rect& screenArea);

// A window-sized picture of 32-bit pixels, `pitch` pixels from row to row.
struct WindowPicture {
  std::uint32_t* pixels = nullptr;
  int width = 0, height = 0, pitch = 0;
};

// Fills the window rectangle `area` (inside `shown`) from the frame.
void scaleInto(Frame frame, const Rect& shown, const Rect& area, const WindowPicture& picture);

}  // namespace trevola::backends
