#include "core/main_loop.h"

#include <optional>

#include "core/dispatcher.h"
#include "core/strip_column.h"
#include "core/tool_panel.h"
#include "picture/cell_pages.h"
#include "picture/strips.h"
#include "picture/transforms.h"

namespace trevola::core {

using machine::LineKind;
using machine::randomColour;

namespace {

constexpr int kIdleLimit = 32000;

bool inside(int v, int low, int high) {
  return v >= low && v <= high;
}

void printReadout(Program& p, int column, int row) {
  p.machine.locate(23, 8);
  p.machine.printNumber("(##", column, true);
  p.machine.locate(23, 11);
  p.machine.printNumber(",##)", row, true);
}

void brushStroke(Program& p) {
  LoopState& l = p.loop;
  const picture::CanvasState& canvas = p.canvas;
  hidePointer(p);
  picture::undoSnapshot(p.machine, p.canvas);
  while (l.buttons == 1) {
    readPointer(p);
    l.pointerX = l.pointerX / 3 * 3;
    l.pointerY = l.pointerY / 3 * 3;
    if (l.pointerY > 150 - canvas.brushHeight) l.pointerY = 150 - canvas.brushHeight;
    if (l.pointerX > 240 - canvas.brushWidth) l.pointerX = 240 - canvas.brushWidth;
    p.machine.line(l.pointerX, l.pointerY, l.pointerX + canvas.brushWidth - 1,
                   l.pointerY + canvas.brushHeight - 1, canvas.currentColour, LineKind::kFilledBox);
    printReadout(p, l.pointerX / 3, l.pointerY / 3);
  }
  showPointer(p);
}

// A press over the StripColumn; a left click at an unconfirmed paste opens the
// full-screen editor through its key.
Next columnClick(Program& p) {
  if (stripColumnClick(p) == ColumnClick::kFullScreenEditor) return dispatch(p, " ");
  return Next::kMainLoop;
}

Next colourSwapClick(Program& p) {
  hidePointer(p);
  const int oldColour = p.machine.readPixel(p.loop.pointerX, p.loop.pointerY);
  picture::colourSwap(p.machine, oldColour, p.canvas.currentColour);
  showPointer(p);
  waitButtonsUp(p);
  p.loop.idleCounter = 0;
  return Next::kMainLoop;
}

std::optional<Next> toolPanelClick(Program& p) {
  const auto hit = toolPanelHit(p.loop.pointerX, p.loop.pointerY, p.loop.buttons);
  if (!hit) return std::nullopt;
  if (hit->scrollTarget) p.transforms.scrollTarget = *hit->scrollTarget;
  if (hit->afterRelease) waitButtonsUp(p);
  if (hit->keyCommand) p.loop.keyCommand = *hit->keyCommand;
  return dispatchKept(p);
}

void pickColour(Program& p) {
  hidePointer(p);
  p.canvas.currentColour = p.machine.readPixel(p.loop.pointerX, p.loop.pointerY);
  colourIndicatorDraw(panelView(p));
  p.loop.idleCounter = 0;
  showPointer(p);
  waitButtonsUp(p);
}

}  // namespace

Next mainLoopPass(Program& p) {
  LoopState& l = p.loop;
  readPointer(p);
  if (l.buttons == 1 && l.pointerX < 239 && l.pointerY < 150) {
    brushStroke(p);
    l.idleCounter = 0;
    return Next::kMainLoop;
  }
  if (l.pointerX > 240) columnHover(p);
  if (l.inColumn && l.pointerX < 240) leaveColumn(p);
  if (l.pointerX > 240 && l.buttons != 0) return columnClick(p);
  if (l.buttons == 2 && p.transforms.colourSwap && l.pointerX <= 240) return colourSwapClick(p);
  if (const auto next = toolPanelClick(p)) return *next;
  if (l.buttons == 1 && l.pointerY > 150 && inside(l.pointerX, 176, 239)) pickColour(p);
  if (l.buttons == 2 && l.pointerX < 240 && l.pointerY < 150) pickColour(p);
  if (l.pointerX < 239 && l.pointerY < 149) {
    l.pointerX = l.pointerX / 3 + 1;
    l.pointerY = l.pointerY / 3 + 1;
    printReadout(p, l.pointerX, l.pointerY);
  }
  if (++l.idleCounter > kIdleLimit) {
    l.idleCounter = 0;
    return dispatch(p, "i");
  }
  if (l.hoverTop != l.pointerY) l.idleCounter = 0;
  l.hoverTop = l.pointerY;
  // The poll's result is the KeyCommand, empty included, so a later click on a
  // dividing line or a gap repeats nothing after a quiet pass.
  l.keyCommand = p.machine.pollKeyboard();
  if (l.keyCommand.empty()) return Next::kMainLoop;
  return dispatchKept(p);
}

}  // namespace trevola::core
