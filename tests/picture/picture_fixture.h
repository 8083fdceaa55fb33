#pragma once
// A machine in mode 13h with the picture buffers allocated, and patterns that
// give every Canvas cell, ToolPanel pixel and Strip pixel a colour from its
// position, so that a moved or lost pixel shows.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "picture/cell_pages.h"
#include "picture/picture_state.h"
#include "support/golden.h"

namespace trevola::picture::testing {

using machine::LineKind;
using machine::Machine;
using Screen = std::vector<std::uint8_t>;
using trevola::testing::screenDifference;

inline int cellColour(int c, int r) {
  return (c * 3 + r * 7) % 200 + 1;
}

// A Strip pixel (x 0..79 inside the strip) of pattern `seed`: every row and
// every column of one pattern differs from all the others.
inline int stripColour(int x, int y, int seed) {
  return (y * 5 + x * 3 + seed * 17) % 251 + 1;
}

inline int toolPanelColour(int x, int y) {
  return (x * 7 + y * 11) % 256;
}

// The pixel bytes of a block buffer, after its two header words.
inline std::uint8_t blockPixel(const machine::BlockBuffer& block, int x, int y) {
  const int width = block[0] / 8;
  std::uint8_t byte = 0;
  std::memcpy(&byte, reinterpret_cast<const std::uint8_t*>(block.data()) + 4 + y * width + x, 1);
  return byte;
}

class PictureFixture : public ::testing::Test {
 protected:
  PictureFixture() {
    machine.setMode13h();
    allocateBuffers(canvas, strips, buffers);
    strips.current = 1;
    canvas.brushWidth = 3;
    canvas.brushHeight = 3;
  }

  int pixel(int x, int y) const {
    return machine.screen()[static_cast<std::size_t>(y * machine::kScreenWidth + x)];
  }
  Screen screen() const { return {machine.screen().begin(), machine.screen().end()}; }

  void paintCanvasCells() {
    for (int r = 0; r < kCellRows; ++r) {
      for (int c = 0; c < kCellColumns; ++c) {
        machine.line(3 * c, 3 * r, 3 * c + 2, 3 * r + 2, cellColour(c, r), LineKind::kFilledBox);
      }
    }
  }
  void paintToolPanel() {
    for (int y = 150; y < 200; ++y) {
      for (int x = 0; x < 240; ++x) machine.setPixel(x, y, toolPanelColour(x, y));
    }
  }
  void paintStripColumn(int seed, int left = kStripLeft) {
    for (int y = 0; y < kStripHeight; ++y) {
      for (int x = 0; x < kStripWidth; ++x) machine.setPixel(left + x, y, stripColour(x, y, seed));
    }
  }
  // Paints Strip pattern `seed` into the column and stores it in the current slot.
  void storeStripPattern(int seed) {
    paintStripColumn(seed);
    const int left = strips.albumLayout ? strips.albumColumn : kStripLeft;
    machine.blockCopy(left, 0, left + kStripWidth - 1, kStripHeight - 1,
                      strips.slots[static_cast<std::size_t>(strips.current - 1)]);
  }
  // The whole screen: Canvas cells, ToolPanel and Strip pattern 1, stored in slot 1.
  void paintEverything() {
    paintCanvasCells();
    paintToolPanel();
    storeStripPattern(1);
  }
  // The frame the event loop draws over the StripColumn while the pointer is there.
  void drawHighlightFrame() { machine.line(240, 40, 319, 89, 15, LineKind::kBox); }

  // `before` with every Canvas pixel (x, y) taken from before(source(x, y)).
  static Screen mappedCanvas(const Screen& before,
                             const std::function<std::pair<int, int>(int, int)>& source) {
    Screen expected = before;
    for (int y = 0; y < 150; ++y) {
      for (int x = 0; x < 240; ++x) {
        const auto [sx, sy] = source(x, y);
        expected[static_cast<std::size_t>(y * 320 + x)] =
            before[static_cast<std::size_t>(sy * 320 + sx)];
      }
    }
    return expected;
  }
  // `before` with every StripColumn pixel (x', y) taken from before(source(x', y)).
  static Screen mappedStrip(const Screen& before,
                            const std::function<std::pair<int, int>(int, int)>& source) {
    Screen expected = before;
    for (int y = 0; y < kStripHeight; ++y) {
      for (int x = 0; x < kStripWidth; ++x) {
        const auto [sx, sy] = source(x, y);
        expected[static_cast<std::size_t>(y * 320 + kStripLeft + x)] =
            before[static_cast<std::size_t>(sy * 320 + kStripLeft + sx)];
      }
    }
    return expected;
  }
  // The 16,000 pixels of a slot, or of the StripColumn on the screen.
  std::vector<std::uint8_t> slotPixels(int number) const {
    const auto& block = strips.slots[static_cast<std::size_t>(number - 1)];
    std::vector<std::uint8_t> out;
    for (int y = 0; y < kStripHeight; ++y) {
      for (int x = 0; x < kStripWidth; ++x) out.push_back(blockPixel(block, x, y));
    }
    return out;
  }
  std::vector<std::uint8_t> columnPixels(int left = kStripLeft) const {
    std::vector<std::uint8_t> out;
    for (int y = 0; y < kStripHeight; ++y) {
      for (int x = 0; x < kStripWidth; ++x)
        out.push_back(static_cast<std::uint8_t>(pixel(left + x, y)));
    }
    return out;
  }

  Machine machine;
  CanvasState canvas;
  StripState strips;
  WorkBuffers buffers;
};

}  // namespace trevola::picture::testing
