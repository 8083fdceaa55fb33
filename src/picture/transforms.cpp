/*
 * Flips, scrolls, clears and recolours pictures directly on the screen. The flips and scrolls are
 * all built from one exchange of two rectangles through the shared buffers, and so give up the
 * album kept in the ScratchBlock. The Canvas operations change the screen alone, leaving the cell
 * pages and the undo state to the caller, while the strip scroll starts from the stored slot and
 * stores its result there.
 */
#include "picture/transforms.h"

#include "picture/strips.h"

namespace trevola::picture {

using layout::Point;
using layout::Rect;
using machine::LineKind;
using machine::Machine;

namespace {

constexpr Rect kCanvas = layout::kCanvas;
constexpr Rect kColumn = layout::kStripColumn;
constexpr int kCell = layout::kCellSize;

// Copies a into LineBlock and b into ScratchBlock, then puts ScratchBlock at
// putScratch and LineBlock at putLine: the move every flip and scroll is made of.
void exchange(Machine& machine, WorkBuffers& buffers, Rect a, Rect b, Point putScratch,
              Point putLine) {
  // Both rectangles are saved before anything is drawn, because in a scroll the new place of one
  // overlaps the old place of both. The narrow band must be a, since the LineBlock is much smaller
  // than the whole-screen ScratchBlock.
  machine.blockCopy(a.left, a.top, a.right, a.bottom, buffers.line);
  machine::BlockBuffer& scratch = buffers.scratch.lend();
  machine.blockCopy(b.left, b.top, b.right, b.bottom, scratch);
  machine.blockPut(putScratch.x, putScratch.y, scratch);
  machine.blockPut(putLine.x, putLine.y, buffers.line);
}

}  // namespace

// Each cell row of the upper half changes places with its mirror row.
void flipCanvasUpsideDown(Machine& machine, WorkBuffers& buffers) {
  // On a Canvas 150 pixels high with cells of 3, the last row starts at 147: 0 changes with 147, 3
  // with 144, and finally 72 with 75. The pixel order inside a cell is not mirrored, which does
  // not show while a cell has one colour.
  const int lastRowTop = kCanvas.bottom + 1 - kCell;
  for (int y = 0; y < kCanvas.height() / 2; y += kCell) {
    const int mirror = lastRowTop - y;
    exchange(machine, buffers, {0, y, kCanvas.right, y + kCell - 1},
             {0, mirror, kCanvas.right, mirror + kCell - 1}, {0, y}, {0, mirror});
  }
}

// Each cell column of the left half changes places with its mirror column.
void flipCanvasLeftToRight(Machine& machine, WorkBuffers& buffers) {
  const int lastColumnLeft = kCanvas.right + 1 - kCell;
  for (int x = 0; x < kCanvas.width() / 2; x += kCell) {
    const int mirror = lastColumnLeft - x;
    exchange(machine, buffers, {x, 0, x + kCell - 1, kCanvas.bottom},
             {mirror, 0, mirror + kCell - 1, kCanvas.bottom}, {x, 0}, {mirror, 0});
  }
}

void clearCanvas(Machine& machine) {
  machine.line(kCanvas.left, kCanvas.top, kCanvas.right, kCanvas.bottom, 0, LineKind::kFilledBox);
}

// The band of w pixels that leaves at one edge goes into the LineBlock and comes back at the
// opposite edge. For a left scroll by 3 on a width of 240, columns 0 to 2 are saved, 3 to 239 move
// to 0, and the band lands at 237. w must be above 0 and below the side scrolled along, and a
// multiple of the cell size to keep the cells on their grid.
void scrollCanvas(Machine& machine, WorkBuffers& buffers, Scroll direction, int w) {
  const int width = kCanvas.width(), height = kCanvas.height();
  const int right = kCanvas.right, bottom = kCanvas.bottom;
  switch (direction) {
    case Scroll::kLeft:
      exchange(machine, buffers, {0, 0, w - 1, bottom}, {w, 0, right, bottom}, {0, 0},
               {width - w, 0});
      break;
    case Scroll::kRight:
      exchange(machine, buffers, {width - w, 0, right, bottom}, {0, 0, right - w, bottom}, {w, 0},
               {0, 0});
      break;
    case Scroll::kUp:
      exchange(machine, buffers, {0, 0, right, w - 1}, {0, w, right, bottom}, {0, 0},
               {0, height - w});
      break;
    case Scroll::kDown:
      exchange(machine, buffers, {0, height - w, right, bottom}, {0, 0, right, bottom - w}, {0, w},
               {0, 0});
      break;
  }
}

void scrollStrip(Machine& machine, StripState& strips, WorkBuffers& buffers, Scroll direction) {
  // Brings back the stored picture first, so changes to the column that were never stored do not
  // enter the scroll.
  stripSlotRestore(machine, strips);
  const int left = kColumn.left, right = kColumn.right, bottom = kColumn.bottom;
  switch (direction) {
    case Scroll::kLeft:
      exchange(machine, buffers, {left, 0, left, bottom}, {left + 1, 0, right, bottom}, {left, 0},
               {right, 0});
      break;
    case Scroll::kRight:
      exchange(machine, buffers, {right, 0, right, bottom}, {left, 0, right - 1, bottom},
               {left + 1, 0}, {left, 0});
      break;
    case Scroll::kUp:
      exchange(machine, buffers, {left, 0, right, 0}, {left, 1, right, bottom}, {left, 0},
               {left, bottom});
      break;
    // The bottom row is saved, rows 0 to bottom - 1 move to row 1, and the saved row goes in at
    // the top.
    case Scroll::kDown:
      exchange(machine, buffers, {left, bottom, right, bottom}, {left, 0, right, bottom - 1},
               {left, 1}, {left, 0});
      break;
  }
  stripSlotStore(machine, strips);
}

// Works one way only: cells already in newColour keep it. Each cell is judged by its top left
// pixel and then painted whole.
void colourSwap(Machine& machine, int oldColour, int newColour) {
  for (int r = 0; r < kCellRows; ++r) {
    for (int c = 0; c < kCellColumns; ++c) {
      const int x = kCell * c, y = kCell * r;
      if (machine.readPixel(x, y) == oldColour) {
        machine.line(x, y, x + kCell - 1, y + kCell - 1, newColour, LineKind::kFilledBox);
      }
    }
  }
}

}  // namespace trevola::picture
