#pragma once
// The screen as a canvas stores it: RGBA words in the default palette, and the
// pointer's arrow with transparent surroundings. Shared by the live screen and
// the History section's.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace trevola::backends {

using CanvasPalette = std::array<std::uint32_t, 256>;
CanvasPalette canvasPalette();
// kWidth x kHeight of machine/pointer_shape.h.
std::vector<std::uint32_t> canvasArrow();
void toCanvas(const CanvasPalette& palette, std::span<const std::uint8_t> screen,
              std::span<std::uint32_t> rgba);

}  // namespace trevola::backends
