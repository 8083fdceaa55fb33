/*
 * Marks the 50-row window under the pointer with a frame and turns clicks there into loads and
 * pastes of the Canvas. Frames and unconfirmed pastes are only drawn on the screen; the current
 * StripSlot keeps the column without them, and restoring it is how they are erased. The loop
 * state's lastRow and frameShown tell one pass what the previous one left on the screen.
 */
#include "core/strip_column.h"

#include "layout/editor_layout.h"
#include "picture/strips.h"

namespace trevola::core {

using machine::LineKind;
using machine::randomColour;

namespace {

constexpr int kWindowTopStep = 10;  // the window tops without the snap flag

void columnFrame(machine::Machine& m, int top, int colour) {
  const layout::Rect window = layout::editWindow(top);
  m.line(window.left, window.top, window.right, window.bottom, colour, LineKind::kBox);
}

int windowTop(const Program& p) {
  return snapWindowTop(p.loop.pointerY, p.strips.snap);
}

// After a paste at `band`: waits there for a confirming right click, a left
// click (full-screen editor) or a move away (cancel).
ColumnClick pasteConfirmWait(Program& p, int band) {
  LoopState& l = p.loop;
  for (;;) {
    readPointer(p);
    // Tested before the buttons, so a press made after moving off the band cancels instead of
    // committing. The paste is still on the screen then; columnHover at a new band or leaveColumn
    // erases it.
    if (leftOfStripColumn(l.pointerX) || windowTop(p) != band) {
      hidePointer(p);
      return ColumnClick::kDone;
    }
    if (l.buttons == 1) return ColumnClick::kFullScreenEditor;
    if (l.buttons == 2) {
      hidePointer(p);
      picture::commitPaste(p.machine, p.canvas, p.strips, band);
      waitButtonsUp(p);
      return ColumnClick::kDone;
    }
  }
}

}  // namespace

int snapWindowTop(int pointerY, bool snap) {
  // Integer division rounds down to a step: row 87 gives 80, or 87 with the flag set. Row 199
  // gives 190, which the limit turns into 150.
  const int top = snap ? pointerY : pointerY / kWindowTopStep * kWindowTopStep;
  return top > layout::kLastWindowTop ? layout::kLastWindowTop : top;
}

bool overStripColumn(int pointerX) {
  return pointerX >= layout::kStripColumnHit.left;
}

bool leftOfStripColumn(int pointerX) {
  return pointerX < layout::kStripColumn.left;
}

void frameRefresh(Program& p) {
  if (overStripColumn(p.loop.pointerX)) {
    columnFrame(p.machine, windowTop(p), randomColour(p.machine, 100, 0));
    p.loop.frameShown = true;
  }
}

void columnHover(Program& p) {
  LoopState& l = p.loop;
  const int top = windowTop(p);
  if (top != l.lastRow) {
    hidePointer(p);
    picture::stripSlotRestore(p.machine, p.strips);
    l.frameShown = false;
    showPointer(p);
  }
  // Fails in the pass that changes band, because lastRow still holds the old top; the next pass at
  // the same top draws the frame, once.
  if (top == l.lastRow && !l.frameShown) {
    hidePointer(p);
    columnFrame(p.machine, top, randomColour(p.machine, 70, 30));
    l.frameShown = true;
    showPointer(p);
  }
  l.lastRow = top;
  l.inColumn = true;
  l.idleCounter = 0;
}

void leaveColumn(Program& p) {
  hidePointer(p);
  picture::stripSlotRestore(p.machine, p.strips);
  showPointer(p);
  p.loop.inColumn = false;
  p.loop.frameShown = false;
  p.loop.idleCounter = 0;
}

ColumnClick stripColumnClick(Program& p) {
  LoopState& l = p.loop;
  hidePointer(p);
  // Erases the highlight frame first, so that its pixels are not loaded into the Canvas.
  picture::stripSlotRestore(p.machine, p.strips);
  const int band = windowTop(p);
  ColumnClick result = ColumnClick::kDone;
  if (l.buttons == 1) {
    picture::loadWindowIntoCanvas(p.machine, p.canvas, band);
    picture::stripSlotStore(p.machine, p.strips);
    waitButtonsUp(p);
  } else {
    picture::pasteCanvasIntoColumn(p.machine, p.canvas, p.strips, band);
    if (!p.strips.transparent) columnFrame(p.machine, band, randomColour(p.machine, 70, 30));
    showPointer(p);
    // Without this wait the right press that made the paste would at once count as its
    // confirmation.
    waitButtonsUp(p);
    result = pasteConfirmWait(p, band);
  }
  if (result == ColumnClick::kFullScreenEditor) {
    waitButtonsUp(p);
    return result;
  }
  // The frame goes where the pointer is now, which a cancelled paste may have left.
  columnFrame(p.machine, windowTop(p), randomColour(p.machine, 100, 0));
  l.frameShown = true;
  showPointer(p);
  return result;
}

}  // namespace trevola::core
