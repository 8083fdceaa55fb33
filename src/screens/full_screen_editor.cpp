/*
 * Lets the user paint the Canvas picture at block size, with the screen itself holding the work in
 * progress. The picture is captured into the working page and drawn enlarged; strokes and clearing
 * then change only the screen, and the page catches up when the blocks are read back on leaving.
 * That reading samples one pixel a block, so painting has to stay on the block grid. The pointer
 * is hidden around drawing and pixel reads, and is left hidden at the end.
 */
#include "screens/full_screen_editor.h"

#include <string>

#include "picture/cell_pages.h"

namespace trevola::screens {

using machine::LineKind;
using machine::Machine;
using modes::Context;
using picture::CanvasState;
using picture::cellAt;
using picture::kCellColumns;
using picture::kCellRows;
using picture::Page;

namespace {

// Compared for equality, not as bit tests, so both buttons held together match neither.
constexpr int kLeftAlone = 1;
constexpr int kRightAlone = 2;

// Box corners are inclusive, hence the -1: the cell in column 2, row 1 fills x 8..11 and y 4..7.
void drawEnlarged(Machine& machine, const CanvasState& canvas) {
  for (int r = 0; r < kCellRows; ++r) {
    for (int c = 0; c < kCellColumns; ++c) {
      const int x = kBlockSize * c, y = kBlockSize * r;
      machine.line(x, y, x + kBlockSize - 1, y + kBlockSize - 1,
                   cellAt(canvas, Page::kWorking, c, r), LineKind::kFilledBox);
    }
  }
}

// Each block's top-left pixel becomes its cell, as the Canvas capture does.
void readBack(Machine& machine, CanvasState& canvas) {
  for (int r = 0; r < kCellRows; ++r) {
    for (int c = 0; c < kCellColumns; ++c) {
      cellAt(canvas, Page::kWorking, c, r) =
          static_cast<std::int16_t>(machine.readPixel(kBlockSize * c, kBlockSize * r));
    }
  }
}

// Paints one box for every mouse read while any button is down, the read that
// finds them released included.
void stroke(Context& c, int size) {
  c.hidePointer();
  while (c.buttons() != 0) {
    const BrushCorner at = fullScreenBrushCorner(c.readMouse(), size);
    c.machine.line(at.x, at.y, at.x + size - 1, at.y + size - 1, c.canvas.currentColour,
                   LineKind::kFilledBox);
  }
  c.showPointer();
}

// The pointer is hidden first so that the pixel read belongs to the picture. Waiting for the
// release makes one press pick once.
void pickColour(Context& c, const machine::MouseState& at) {
  c.hidePointer();
  c.canvas.currentColour = c.machine.readPixel(machine::screenX(at), at.vertical);
  c.showPointer();
  c.waitButtonsUp();
}

void clearScreenArea(Context& c) {
  c.hidePointer();
  c.machine.line(0, 0, machine::kScreenWidth - 1, machine::kScreenHeight - 1, 0,
                 LineKind::kFilledBox);
  c.showPointer();
}

bool isLeaveKey(const std::string& key) {
  return key == " " || key == "\r" || key == "\x1b";
}

// The editor's passes, one mouse read and one keyboard poll each, until a leave key.
void edit(Context& c, int size) {
  for (;;) {
    const machine::MouseState read = c.readMouse();
    if (read.buttons == kLeftAlone) stroke(c, size);
    // Asks for the current buttons, not those in the earlier read: after a stroke they are up, so
    // no pick follows in the same pass.
    if (c.buttons() == kRightAlone) pickColour(c, read);
    const std::string key = c.machine.pollKeyboard();
    // Changes this function's own copy; the next visit starts again from the Canvas brush width.
    if (key == "s") size = nextFullScreenBrushSize(size);
    if (key == "c") clearScreenArea(c);
    if (isLeaveKey(key)) return;
  }
}

}  // namespace

// The division comes first and drops the remainder: width 7 gives 2 blocks, so 8 pixels. Widths
// below 3 would give 0.
int fullScreenBrushSize(int brushWidth) {
  return brushWidth / 3 * kBlockSize;
}

int nextFullScreenBrushSize(int size) {
  return size > 15 ? kBlockSize : size + kBlockSize;
}

// Snaps before clamping: on a 320-pixel width with size 20, x 318 becomes 316, then 300. The
// clamped corner stays on the grid while the screen sides and the size are multiples of the block
// size.
BrushCorner fullScreenBrushCorner(const machine::MouseState& mouse, int size) {
  BrushCorner at{machine::screenX(mouse) / kBlockSize * kBlockSize,
                 mouse.vertical / kBlockSize * kBlockSize};
  if (at.x > machine::kScreenWidth - size) at.x = machine::kScreenWidth - size;
  if (at.y > machine::kScreenHeight - size) at.y = machine::kScreenHeight - size;
  return at;
}

modes::Next fullScreenEditor(Context& c) {
  c.hidePointer();
  // Must precede the enlarged drawing, which paints over the Canvas on the screen.
  picture::canvasCapture(c.machine, c.canvas, Page::kWorking);
  drawEnlarged(c.machine, c.canvas);
  const int size = fullScreenBrushSize(c.canvas.brushWidth);
  c.showPointer();
  edit(c, size);
  c.hidePointer();
  readBack(c.machine, c.canvas);
  picture::canvasRender(c.machine, c.canvas, Page::kWorking);
  return modes::Next::kEditorReturn;
}

}  // namespace trevola::screens
