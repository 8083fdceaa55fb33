/*
 * Converts palette-index pixels into a canvas's 32-bit words: canvasPalette builds the table once,
 * and toCanvas looks up each pixel in it.
 */
#include "backends/web/canvas_colours.h"

#include <algorithm>

#include "machine/machine.h"
#include "machine/pointer_shape.h"

namespace trevola::backends {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000;

std::uint32_t canvasColour(int index) {
  const auto rgb = machine::paletteRgb(index);
  // Red sits in the lowest byte, so little-endian memory reads R, G, B, A: the colour 1, 2, 3
  // becomes 0xFF030201.
  return kOpaque | std::uint32_t{rgb[2]} << 16 | std::uint32_t{rgb[1]} << 8 | rgb[0];
}

}  // namespace

CanvasPalette canvasPalette() {
  CanvasPalette palette{};
  for (int i = 0; i < 256; ++i) palette[static_cast<std::size_t>(i)] = canvasColour(i);
  return palette;
}

std::vector<std::uint32_t> canvasArrow() {
  // The words start as zero, fully transparent, and stay so wherever overlay draws nothing.
  std::vector<std::uint32_t> arrow(
      static_cast<std::size_t>(machine::pointer::kWidth * machine::pointer::kHeight));
  machine::pointer::overlay(std::span<std::uint32_t>(arrow), machine::pointer::kWidth,
                            machine::pointer::kHeight, 0, 0, kOpaque, std::uint32_t{0xFFFFFFFF});
  return arrow;
}

void toCanvas(const CanvasPalette& palette, std::span<const std::uint8_t> screen,
              std::span<std::uint32_t> rgba) {
  // rgba needs room for at least as many pixels as screen has.
  std::transform(screen.begin(), screen.end(), rgba.begin(),
                 [&palette](std::uint8_t index) { return palette[index]; });
}

}  // namespace trevola::backends
