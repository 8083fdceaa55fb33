/*
 * Moves pictures between the screen and the cell pages, in two scales: nine pixels a cell on the
 * Canvas, one pixel a cell in the StripColumn. Capturing in one scale and rendering in the other,
 * by way of the working page, is what enlarges or shrinks a picture. Undo uses the other two
 * pages, and two flags choose which of them the next press shows. The pages must be allocated
 * before any cell is touched.
 */
#include "picture/cell_pages.h"

namespace trevola::picture {

using machine::LineKind;
using machine::Machine;

void allocateBuffers(CanvasState& canvas, StripState& strips, WorkBuffers& buffers) {
  canvas.cellPages.assign(kCellPagesSize, 0);
  buffers.scratch.allocate();
  buffers.line.assign(kLineWords, 0);
  for (auto& slot : strips.slots) slot.assign(kSlotWords, 0);
}

std::int16_t& cellAt(CanvasState& canvas, Page page, int column, int row) {
  // The pages lie one after another, row by row: column 2, row 1 of the undo page is 4000 + 80 + 2
  // = 4082. Nothing checks the range.
  return canvas.cellPages[static_cast<std::size_t>(static_cast<int>(page) * kPageCells +
                                                   row * kCellColumns + column)];
}

std::int16_t cellAt(const CanvasState& canvas, Page page, int column, int row) {
  return canvas.cellPages[static_cast<std::size_t>(static_cast<int>(page) * kPageCells +
                                                   row * kCellColumns + column)];
}

// Samples only the top left pixel of each cell, so a cell must be of one colour for a later render
// to give back the same picture.
void canvasCapture(Machine& machine, CanvasState& canvas, Page page) {
  for (int r = 0; r < kCellRows; ++r) {
    for (int c = 0; c < kCellColumns; ++c) {
      cellAt(canvas, page, c, r) = static_cast<std::int16_t>(machine.readPixel(3 * c, 3 * r));
    }
  }
}

void canvasRender(Machine& machine, const CanvasState& canvas, Page page) {
  for (int r = 0; r < kCellRows; ++r) {
    for (int c = 0; c < kCellColumns; ++c) {
      machine.line(3 * c, 3 * r, 3 * c + 2, 3 * r + 2, cellAt(canvas, page, c, r),
                   LineKind::kFilledBox);
    }
  }
}

void windowCapture(Machine& machine, CanvasState& canvas, int top) {
  for (int r = 0; r < kCellRows; ++r) {
    for (int c = 0; c < kCellColumns; ++c) {
      cellAt(canvas, Page::kWorking, c, r) =
          static_cast<std::int16_t>(machine.readPixel(kStripLeft + c, top + r));
    }
  }
}

void windowRender(Machine& machine, const CanvasState& canvas, int top, bool transparent) {
  for (int r = 0; r < kCellRows; ++r) {
    for (int c = 0; c < kCellColumns; ++c) {
      const int colour = cellAt(canvas, Page::kWorking, c, r);
      if (transparent && colour == canvas.currentColour) continue;
      machine.setPixel(kStripLeft + c, top + r, colour);
    }
  }
}

void undoSnapshot(Machine& machine, CanvasState& canvas) {
  canvasCapture(machine, canvas, Page::kUndo);
  canvas.undoAvailable = true;
}

void undoRedo(Machine& machine, CanvasState& canvas) {
  if (canvas.undoAvailable) {
    // The screen is captured before the undo page is drawn over it; in the other order the picture
    // to redo would be lost.
    canvasCapture(machine, canvas, Page::kRedo);
    canvasRender(machine, canvas, Page::kUndo);
    canvas.undoAvailable = false;
    canvas.undoShowsRedo = true;
    return;
  }
  // With the snapshot used up, further presses only alternate between the two pages and capture
  // nothing.
  canvasRender(machine, canvas, canvas.undoShowsRedo ? Page::kRedo : Page::kUndo);
  canvas.undoShowsRedo = !canvas.undoShowsRedo;
}

void brushSizeStep(CanvasState& canvas) {
  // The sizes run 3, 6, 9, 12, 15 and back to 3, whole cells each time; a starting size of 0
  // becomes 3.
  const int size = canvas.brushWidth > 14 ? 3 : canvas.brushWidth + 3;
  canvas.brushWidth = size;
  canvas.brushHeight = size;
}

}  // namespace trevola::picture
