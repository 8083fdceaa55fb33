/*
 * Lets the user paint the Canvas enlarged to the whole screen. The screen itself holds the picture
 * during editing: the cells are captured and drawn as 4 x 4 blocks, strokes change pixels, and the
 * blocks are sampled back into the working page at the end. Mouse handling rests on the shared
 * record, whose last read decides whether a stroke or a colour pick runs and when it stops.
 */
#include "picture/full_screen_editor.h"

#include <string>

#include "picture/cell_pages.h"

namespace trevola::picture {

using machine::LineKind;
using machine::Machine;
using machine::MouseRecord;

namespace {

// Compared with the whole button state, so two buttons held together match neither value.
constexpr int kLeftAlone = 1;
constexpr int kRightAlone = 2;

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
void stroke(Machine& machine, MouseRecord& mouse, const CanvasState& canvas, int size) {
  // Hiding the pointer leaves the last read in the record, so the loop still sees the button down
  // and paints at least one box.
  machine::hidePointer(machine, mouse);
  while (mouse.last.buttons != 0) {
    const BrushCorner at = fullScreenBrushCorner(machine::readMouse(machine, mouse), size);
    machine.line(at.x, at.y, at.x + size - 1, at.y + size - 1, canvas.currentColour,
                 LineKind::kFilledBox);
  }
  machine::showPointer(machine, mouse);
}

void pickColour(Machine& machine, MouseRecord& mouse, CanvasState& canvas,
                const machine::MouseState& at) {
  machine::hidePointer(machine, mouse);
  // The mouse counts 0..639 across 320 pixels, hence the halving. The pointer is hidden first so
  // that the picture's pixel is read.
  canvas.currentColour = machine.readPixel(at.horizontal / 2, at.vertical);
  machine::showPointer(machine, mouse);
  // Waiting for the release makes one press pick one colour.
  machine::waitButtonsUp(machine, mouse);
}

void clearScreenArea(Machine& machine, MouseRecord& mouse) {
  machine::hidePointer(machine, mouse);
  machine.line(0, 0, machine::kScreenWidth - 1, machine::kScreenHeight - 1, 0,
               LineKind::kFilledBox);
  machine::showPointer(machine, mouse);
}

bool isLeaveKey(const std::string& key) {
  return key == " " || key == "\r" || key == "\x1b";
}

// The editor's passes, one mouse read and one keyboard poll each, until a leave key.
void edit(Machine& machine, MouseRecord& mouse, CanvasState& canvas, int size) {
  for (;;) {
    const machine::MouseState read = machine::readMouse(machine, mouse);
    if (read.buttons == kLeftAlone) stroke(machine, mouse, canvas, size);
    // The record is tested here, not the earlier read: a stroke ends with no button down, so the
    // same pass cannot also pick a colour.
    if (mouse.last.buttons == kRightAlone) pickColour(machine, mouse, canvas, read);
    const std::string key = machine.pollKeyboard();
    // The new size lasts for this editing session; the Canvas brush keeps its own.
    if (key == "s") size = nextFullScreenBrushSize(size);
    if (key == "c") clearScreenArea(machine, mouse);
    if (isLeaveKey(key)) return;
  }
}

}  // namespace

int fullScreenBrushSize(int brushWidth) {
  // Scales the brush from 3-pixel to 4-pixel cells: 6 becomes 8 and 15 becomes 20.
  return brushWidth / 3 * kBlockSize;
}

int nextFullScreenBrushSize(int size) {
  return size > 15 ? kBlockSize : size + kBlockSize;
}

BrushCorner fullScreenBrushCorner(const machine::MouseState& mouse, int size) {
  // Eight mouse units make one 4-pixel block across, but four make one down. At 638, 199 with size
  // 8 the corner is 316, 196, which the clamp moves to 312, 192.
  BrushCorner at{mouse.horizontal / 8 * kBlockSize, mouse.vertical / kBlockSize * kBlockSize};
  if (at.x > machine::kScreenWidth - size) at.x = machine::kScreenWidth - size;
  if (at.y > machine::kScreenHeight - size) at.y = machine::kScreenHeight - size;
  return at;
}

void fullScreenEditor(Machine& machine, MouseRecord& mouse, CanvasState& canvas) {
  machine::hidePointer(machine, mouse);
  // The capture must come before the enlarged drawing, which covers the Canvas.
  canvasCapture(machine, canvas, Page::kWorking);
  drawEnlarged(machine, canvas);
  const int size = fullScreenBrushSize(canvas.brushWidth);
  machine::showPointer(machine, mouse);
  edit(machine, mouse, canvas, size);
  machine::hidePointer(machine, mouse);
  // The blocks must be read before the Canvas is rendered over them. The pointer stays hidden on
  // return.
  readBack(machine, canvas);
  canvasRender(machine, canvas, Page::kWorking);
}

}  // namespace trevola::picture
