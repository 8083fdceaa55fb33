// The screen as the page's canvases store it: each palette index as its RGBA
// bytes, opaque, and the pointer's arrow opaque on its shape alone.

#include "backends/web/canvas_colours.h"

#include <gtest/gtest.h>

#include <cstring>

#include "machine/machine.h"
#include "machine/pointer_shape.h"

namespace trevola {
namespace {

// The bytes of an RGBA word in memory, as ImageData reads them.
std::array<std::uint8_t, 4> bytesOf(std::uint32_t word) {
  std::array<std::uint8_t, 4> bytes{};
  std::memcpy(bytes.data(), &word, 4);
  return bytes;
}

TEST(CanvasColours, EveryIndexIsItsPaletteColourOpaque) {
  const auto palette = backends::canvasPalette();
  for (int index : {0, 1, 7, 12, 15, 100, 255}) {
    const auto rgb = machine::paletteRgb(index);
    const auto bytes = bytesOf(palette[static_cast<std::size_t>(index)]);
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 4>{rgb[0], rgb[1], rgb[2], 255})) << index;
  }
  const std::vector<std::uint8_t> screen = {0, 12, 255};
  std::vector<std::uint32_t> rgba(3);
  backends::toCanvas(palette, screen, rgba);
  EXPECT_EQ(rgba, (std::vector<std::uint32_t>{palette[0], palette[12], palette[255]}));
}

TEST(CanvasColours, TheArrowIsOpaqueOnItsShapeAndClearAround) {
  const auto arrow = backends::canvasArrow();
  namespace pointer = machine::pointer;
  ASSERT_EQ(arrow.size(), static_cast<std::size_t>(pointer::kWidth * pointer::kHeight));
  const auto at = [&](int x, int y) {
    return bytesOf(arrow[static_cast<std::size_t>(y * pointer::kWidth + x)]);
  };
  EXPECT_EQ(at(0, 0)[3], 255) << "the tip";
  EXPECT_EQ(at(pointer::kWidth - 1, 0)[3], 0) << "beside the tip";
  int opaque = 0;
  for (std::uint32_t word : arrow) {
    const auto bytes = bytesOf(word);
    EXPECT_TRUE(bytes[3] == 0 || bytes[3] == 255);
    if (bytes[3] == 0) {
      EXPECT_EQ(word, 0u);
    }
    opaque += bytes[3] == 255;
  }
  EXPECT_GT(opaque, 10);
  EXPECT_LT(opaque, static_cast<int>(arrow.size()));
}

}  // namespace
}  // namespace trevola
