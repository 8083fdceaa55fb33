#include "core/main_loop.h"

#include <optional>

#include "core/dispatcher.h"
#include "core/strip_column.h"
#include "core/tool_panel.h"
#include "layout/editor_layout.h"
#include "picture/cell_pages.h"
#include "picture/strips.h"
#include "picture/transforms.h"

namespace trevola::core {

using machine::LineKind;
using machine::randomColour;

namespace {

constexpr int kIdleLimit = 32000;
constexpr int kCell = layout::kCellSize;

void printReadout(machine::Machine& m, int column, int row) {
  m.locate(layout::kReadoutTextRow, layout::kReadoutColumnAt);
  m.printNumber("(##", column, true);
  m.locate(layout::kReadoutTextRow, layout::kReadoutRowAt);
  m.printNumber(",##)", row, true);
}

struct Corner {
  int x, y;
};

// The brush's top-left pixel for the pointer: on the cell grid, and clamped so
// that the brush never leaves the Canvas.
Corner brushCorner(const LoopState& l, const picture::CanvasState& canvas) {
  Corner at{l.pointerX / kCell * kCell, l.pointerY / kCell * kCell};
  const int lastTop = layout::kCanvas.bottom + 1 - canvas.brushHeight;
  const int lastLeft = layout::kCanvas.right + 1 - canvas.brushWidth;
  if (at.y > lastTop) at.y = lastTop;
  if (at.x > lastLeft) at.x = lastLeft;
  return at;
}

// One box a mouse read while the left button is down, the release included;
// the readout shows the brush's 0-based top-left cell.
void brushStroke(Program& p) {
  const picture::CanvasState& canvas = p.canvas;
  hidePointer(p);
  picture::undoSnapshot(p.machine, p.canvas);
  while (p.loop.buttons == 1) {
    readPointer(p);
    const Corner at = brushCorner(p.loop, canvas);
    p.machine.line(at.x, at.y, at.x + canvas.brushWidth - 1, at.y + canvas.brushHeight - 1,
                   canvas.currentColour, LineKind::kFilledBox);
    printReadout(p.machine, at.x / kCell, at.y / kCell);
  }
  showPointer(p);
}

bool overReadout(const LoopState& l) {
  return layout::kReadoutHit.contains(l.pointerX, l.pointerY);
}

// The 1-based cell under the pointer, as the readout shows it.
int cellColumn(const LoopState& l) {
  return l.pointerX / kCell + 1;
}
int cellRow(const LoopState& l) {
  return l.pointerY / kCell + 1;
}

// The row a pass records for the next one to compare: the EditWindow top over
// the StripColumn, the 1-based cell row where the readout shows it, the pointer
// row elsewhere. So the idle count ignores moves within one cell row of the
// Canvas, and a move to another band restores the StripColumn.
int passRow(const Program& p) {
  const LoopState& l = p.loop;
  if (overStripColumn(l.pointerX)) return snapWindowTop(l.pointerY, p.strips.snap);
  if (overReadout(l)) return cellRow(l);
  return l.pointerY;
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
  if (l.buttons == 1 && layout::kPaintHit.contains(l.pointerX, l.pointerY)) {
    brushStroke(p);
    l.idleCounter = 0;
    return Next::kMainLoop;
  }
  if (overStripColumn(l.pointerX)) columnHover(p);
  if (l.inColumn && leftOfStripColumn(l.pointerX)) leaveColumn(p);
  if (overStripColumn(l.pointerX) && l.buttons != 0) return columnClick(p);
  if (l.buttons == 2 && p.transforms.colourSwap && !overStripColumn(l.pointerX)) {
    return colourSwapClick(p);
  }
  if (const auto next = toolPanelClick(p)) return *next;
  if (l.buttons == 1 && layout::kSwatchPickHit.contains(l.pointerX, l.pointerY)) pickColour(p);
  if (l.buttons == 2 && layout::kCanvas.contains(l.pointerX, l.pointerY)) pickColour(p);
  if (overReadout(l)) printReadout(p.machine, cellColumn(l), cellRow(l));
  if (++l.idleCounter > kIdleLimit) {
    l.idleCounter = 0;
    return dispatch(p, "i");
  }
  const int row = passRow(p);
  if (l.lastRow != row) l.idleCounter = 0;
  l.lastRow = row;
  // The poll's result is the KeyCommand, empty included, so a later click on a
  // dividing line or a gap repeats nothing after a quiet pass.
  l.keyCommand = p.machine.pollKeyboard();
  if (l.keyCommand.empty()) return Next::kMainLoop;
  return dispatchKept(p);
}

}  // namespace trevola::core
