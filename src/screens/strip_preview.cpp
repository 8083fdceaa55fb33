#include "screens/strip_preview.h"

#include <algorithm>

#include "layout/editor_layout.h"
#include "picture/cell_pages.h"
#include "picture/strips.h"

namespace trevola::screens {

using machine::LineKind;
using machine::Machine;
using picture::CanvasState;
using picture::cellAt;
using picture::kCellColumns;
using picture::kCellRows;
using picture::Page;

namespace {

// A window cell (c, r) is shown at x = 3c, y = 4r: the window covers x 0..238, y 0..197.
constexpr int kPreviewCellWidth = 3;
constexpr int kPreviewCellHeight = 4;

enum class Frame { kDiagonal, kSinglePixel };

// One frame: the window at `top` into the working page and onto the left of the
// screen. Nothing is cleared first, so pixels of earlier frames stay beside it.
void drawFrame(Machine& machine, CanvasState& canvas, int top, Frame kind) {
  picture::windowCapture(machine, canvas, top);
  for (int r = 0; r < kCellRows; ++r) {
    for (int c = 0; c < kCellColumns; ++c) {
      const int x = kPreviewCellWidth * c, y = kPreviewCellHeight * r;
      const int colour = cellAt(canvas, Page::kWorking, c, r);
      if (kind == Frame::kDiagonal) {
        machine.line(x, y, x + 1, y + 1, colour, LineKind::kLine);
      } else {
        machine.setPixel(x, y, colour);
      }
    }
  }
}

// Runs the frames at the given tops; false when a key ended the animation.
bool runPhase(Machine& machine, CanvasState& canvas, const std::vector<int>& tops, Frame kind) {
  for (const int top : tops) {
    drawFrame(machine, canvas, top, kind);
    if (!machine.pollKeyboard().empty()) return false;
  }
  return true;
}

}  // namespace

std::vector<int> previewDownTops(int step) {
  step = std::max(step, 1);
  std::vector<int> tops;
  for (int t = 0; t <= kPreviewLastTop; t += step) tops.push_back(t);
  return tops;
}

std::vector<int> previewUpTops(int step) {
  step = std::max(step, 1);
  std::vector<int> tops;
  for (int t = kPreviewLastTop; t >= 0; t -= step) tops.push_back(t);
  return tops;
}

int previewStepForKey(char key) {
  return 2 * (key - '6') + 1;
}

modes::Next startStripPreview(modes::Context& c, PreviewState& preview, int step) {
  preview.step = step;
  c.hidePointer();
  picture::undoSnapshot(c.machine, c.canvas);
  picture::stripSlotRestore(c.machine, c.strips);
  const layout::Rect& left = layout::kLeftOfStripColumn;
  c.machine.line(left.left, left.top, left.right, left.bottom, 0, LineKind::kFilledBox);
  runStripPreview(c, preview);
  return modes::Next::kEditorReturn;
}

// Down, up and the turn of the StripColumn on the screen, until a key. The
// keyboard is not polled during the turn, so a key typed then ends the
// animation after the next frame.
void runStripPreview(modes::Context& c, const PreviewState& preview) {
  const std::vector<int> down = previewDownTops(preview.step);
  const std::vector<int> up = previewUpTops(preview.step);
  for (;;) {
    if (!runPhase(c.machine, c.canvas, down, Frame::kDiagonal)) return;
    if (!runPhase(c.machine, c.canvas, up, Frame::kSinglePixel)) return;
    picture::stripColumnFlip(c.machine, c.buffers);
  }
}

}  // namespace trevola::screens
