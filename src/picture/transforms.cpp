/*
 * Flips, scrolls, clears and recolours the picture directly in screen memory: the Canvas at x
 * 0..239, y 0..149 and the StripColumn at x 240..319. Flips and scrolls go through exchange(),
 * which carries two rectangles through the WorkBuffers; clearing and recolouring draw filled boxes
 * and need no buffer.
 */
#include "picture/transforms.h"

#include "picture/strips.h"

namespace trevola::picture {

using machine::LineKind;
using machine::Machine;

namespace {

struct Rect {
  int x1, y1, x2, y2;
};
struct Point {
  int x, y;
};

// Copies a into LineBlock and b into ScratchBlock, then puts ScratchBlock at
// putScratch and LineBlock at putLine: the move every flip and scroll is made of.
void exchange(Machine& machine, WorkBuffers& buffers, Rect a, Rect b, Point putScratch,
              Point putLine) {
  // Both copies come before the first put, because a scroll's targets overlap its sources.
  machine.blockCopy(a.x1, a.y1, a.x2, a.y2, buffers.line);
  machine.blockCopy(b.x1, b.y1, b.x2, b.y2, buffers.scratch);
  machine.blockPut(putScratch.x, putScratch.y, buffers.scratch);
  machine.blockPut(putLine.x, putLine.y, buffers.line);
  buffers.albumHeld = false;
}

}  // namespace

void flipCanvasUpsideDown(Machine& machine, WorkBuffers& buffers) {
  // Bands of three rows trade places and keep their inner row order; the last pass, y = 72, swaps
  // rows 72..74 with 75..77.
  for (int y = 0; y <= 72; y += 3) {
    exchange(machine, buffers, {0, y, 239, y + 2}, {0, 147 - y, 239, 149 - y}, {0, y},
             {0, 147 - y});
  }
}

void flipCanvasLeftToRight(Machine& machine, WorkBuffers& buffers) {
  for (int x = 0; x <= 117; x += 3) {
    exchange(machine, buffers, {x, 0, x + 2, 149}, {237 - x, 0, 239 - x, 149}, {x, 0},
             {237 - x, 0});
  }
}

void clearCanvas(Machine& machine) {
  machine.line(0, 0, 239, 149, 0, LineKind::kFilledBox);
}

// w must be at least 1 and less than the side scrolled along. With w = 3, kLeft saves columns
// 0..2, puts 3..239 at 0 and the saved ones at 237.
void scrollCanvas(Machine& machine, WorkBuffers& buffers, Scroll direction, int w) {
  switch (direction) {
    case Scroll::kLeft:
      exchange(machine, buffers, {0, 0, w - 1, 149}, {w, 0, 239, 149}, {0, 0}, {240 - w, 0});
      break;
    case Scroll::kRight:
      exchange(machine, buffers, {240 - w, 0, 239, 149}, {0, 0, 239 - w, 149}, {w, 0}, {0, 0});
      break;
    case Scroll::kUp:
      exchange(machine, buffers, {0, 0, 239, w - 1}, {0, w, 239, 149}, {0, 0}, {0, 150 - w});
      break;
    case Scroll::kDown:
      exchange(machine, buffers, {0, 150 - w, 239, 149}, {0, 0, 239, 149 - w}, {0, w}, {0, 0});
      break;
  }
}

void scrollStrip(Machine& machine, StripState& strips, WorkBuffers& buffers, Scroll direction) {
  // The column is refreshed from the slot first, so that the store below keeps the slot's own
  // picture, moved, and not whatever the screen showed.
  stripSlotRestore(machine, strips);
  switch (direction) {
    case Scroll::kLeft:
      exchange(machine, buffers, {240, 0, 240, 199}, {241, 0, 319, 199}, {240, 0}, {319, 0});
      break;
    case Scroll::kRight:
      exchange(machine, buffers, {319, 0, 319, 199}, {240, 0, 318, 199}, {241, 0}, {240, 0});
      break;
    case Scroll::kUp:
      exchange(machine, buffers, {240, 0, 319, 0}, {240, 1, 319, 199}, {240, 0}, {240, 199});
      break;
    case Scroll::kDown:
      exchange(machine, buffers, {240, 199, 319, 199}, {240, 0, 319, 198}, {240, 1}, {240, 0});
      break;
  }
  stripSlotStore(machine, strips);
}

void colourSwap(Machine& machine, int oldColour, int newColour) {
  for (int r = 0; r < kCellRows; ++r) {
    for (int c = 0; c < kCellColumns; ++c) {
      // The top-left pixel stands for the whole cell: r = 2, c = 5 reads (15, 6) and fills 15..17
      // by 6..8.
      if (machine.readPixel(3 * c, 3 * r) == oldColour) {
        machine.line(3 * c, 3 * r, 3 * c + 2, 3 * r + 2, newColour, LineKind::kFilledBox);
      }
    }
  }
}

}  // namespace trevola::picture
