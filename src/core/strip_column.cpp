#include "core/strip_column.h"

#include "picture/strips.h"

namespace trevola::core {

using machine::LineKind;
using machine::randomColour;

namespace {

void columnFrame(Program& p, int top, int colour) {
  p.machine.line(240, top, 319, top + 49, colour, LineKind::kBox);
}

// After a paste: waits at the clicked band for a confirming right click, a left
// click (full-screen editor) or a move away (cancel).
ColumnClick pasteConfirmWait(Program& p, int top) {
  LoopState& l = p.loop;
  for (;;) {
    readPointer(p);
    snapWindowTop(p);
    if (l.pointerX < 240 || l.pointerY != l.hoverTop) {
      hidePointer(p);
      return ColumnClick::kDone;
    }
    if (l.buttons == 1) return ColumnClick::kFullScreenEditor;
    if (l.buttons == 2) {
      hidePointer(p);
      picture::commitPaste(p.machine, p.canvas, p.strips, top);
      waitButtonsUp(p);
      return ColumnClick::kDone;
    }
  }
}

}  // namespace

void snapWindowTop(Program& p) {
  if (!p.strips.snap) p.loop.pointerY = p.loop.pointerY / 10 * 10;
  if (p.loop.pointerY > 150) p.loop.pointerY = 150;
}

void frameRefresh(Program& p) {
  snapWindowTop(p);
  if (p.loop.pointerX > 240) {
    columnFrame(p, p.loop.pointerY, randomColour(p.machine, 100, 0));
    p.loop.frameShown = true;
  }
}

void columnHover(Program& p) {
  LoopState& l = p.loop;
  snapWindowTop(p);
  if (l.pointerY != l.hoverTop) {
    hidePointer(p);
    picture::stripSlotRestore(p.machine, p.strips);
    l.frameShown = false;
    showPointer(p);
  }
  if (l.pointerY == l.hoverTop && !l.frameShown) {
    hidePointer(p);
    columnFrame(p, l.pointerY, randomColour(p.machine, 70, 30));
    l.frameShown = true;
    showPointer(p);
  }
  l.hoverTop = l.pointerY;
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
  picture::stripSlotRestore(p.machine, p.strips);
  snapWindowTop(p);
  const int top = l.pointerY;
  ColumnClick result = ColumnClick::kDone;
  if (l.buttons == 1) {
    picture::loadWindowIntoCanvas(p.machine, p.canvas, top);
    picture::stripSlotStore(p.machine, p.strips);
    waitButtonsUp(p);
  } else {
    picture::pasteCanvasIntoColumn(p.machine, p.canvas, p.strips, top);
    if (!p.strips.transparent) columnFrame(p, top, randomColour(p.machine, 70, 30));
    showPointer(p);
    waitButtonsUp(p);
    result = pasteConfirmWait(p, top);
  }
  if (result == ColumnClick::kFullScreenEditor) {
    waitButtonsUp(p);
    return result;
  }
  columnFrame(p, l.pointerY, randomColour(p.machine, 100, 0));
  l.frameShown = true;
  showPointer(p);
  return result;
}

}  // namespace trevola::core
