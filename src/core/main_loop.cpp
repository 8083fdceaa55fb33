/*
 * Runs one pass of the editor: it samples the mouse into the loop state, then offers that sample
 * to the canvas brush, the strip column, the colour swap, the tool panel and the colour pick in a
 * fixed order before it polls the keyboard. An action that yields a Next ends the pass at once.
 * The handlers share LoopState, and several overwrite pointerY or pointerX with snapped values, so
 * a later test sees the changed position. Commands go through loop.keyCommand to the dispatcher,
 * which must find it set beforehand.
 */
#include "core/main_loop.h"

#include <optional>

#include "core/dispatcher.h"
#include "core/tool_panel.h"
#include "picture/cell_pages.h"
#include "picture/strips.h"
#include "picture/transforms.h"

namespace trevola::core {

using machine::LineKind;
using machine::randomColour;

namespace {

// Counted in passes, not in time: the 32001st quiet pass in a row dispatches "i".
constexpr int kIdleLimit = 32000;

bool inside(int v, int low, int high) {
  return v >= low && v <= high;
}

void hide(Program& p) {
  p.context().hidePointer();
}
void show(Program& p) {
  p.context().showPointer();
}
void waitUp(Program& p) {
  p.context().waitButtonsUp();
}

void readPointer(Program& p) {
  Context c = p.context();
  c.readMouse();
  p.loop.buttons = c.buttons();
  p.loop.pointerX = c.pointerX();
  p.loop.pointerY = c.pointerY();
}

// The frame spans 50 rows, so the largest top, 150, ends at row 199, the last one on the screen.
void columnFrame(Program& p, int top, int colour) {
  p.machine.line(240, top, 319, top + 49, colour, LineKind::kBox);
}

void printReadout(Program& p, int column, int row) {
  p.machine.locate(23, 8);
  p.machine.printNumber("(##", column, true);
  p.machine.locate(23, 11);
  p.machine.printNumber(",##)", row, true);
}

// Paints one drag. The snapshot comes once, before the first block, so it holds the canvas as it
// was before the whole stroke. The button is tested only at the top of the loop, so the sample
// that reports the release still paints one block.
void brushStroke(Program& p) {
  LoopState& l = p.loop;
  const picture::CanvasState& canvas = p.canvas;
  hide(p);
  picture::undoSnapshot(p.machine, p.canvas);
  while (l.buttons == 1) {
    readPointer(p);
    // Rounds down to the 3-pixel cell: 100 becomes 99.
    l.pointerX = l.pointerX / 3 * 3;
    l.pointerY = l.pointerY / 3 * 3;
    // Keeps the whole block on the 240 x 150 canvas when the drag runs outside it: with a brush of
    // 3 the last origin is (237, 147), which covers up to (239, 149).
    if (l.pointerY > 150 - canvas.brushHeight) l.pointerY = 150 - canvas.brushHeight;
    if (l.pointerX > 240 - canvas.brushWidth) l.pointerX = 240 - canvas.brushWidth;
    p.machine.line(l.pointerX, l.pointerY, l.pointerX + canvas.brushWidth - 1,
                   l.pointerY + canvas.brushHeight - 1, canvas.currentColour, LineKind::kFilledBox);
    printReadout(p, l.pointerX / 3, l.pointerY / 3);
  }
  show(p);
}

// With hoverTop 40 and the pointer at row 57, the first pass snaps to 50, wipes the old frame and
// stores 50; the next pass finds 50 again and draws the new frame.
void columnHover(Program& p) {
  LoopState& l = p.loop;
  snapWindowTop(p);
  if (l.pointerY != l.hoverTop) {
    hide(p);
    // The frame exists only as pixels on the screen, so redrawing the slot is what erases it.
    picture::stripSlotRestore(p.machine, p.strips);
    l.frameShown = false;
    show(p);
  }
  if (l.pointerY == l.hoverTop && !l.frameShown) {
    hide(p);
    columnFrame(p, l.pointerY, randomColour(p.machine, 70, 30));
    l.frameShown = true;
    show(p);
  }
  l.hoverTop = l.pointerY;
  l.inColumn = true;
  l.idleCounter = 0;
}

// Clearing inColumn makes this run once for each departure, not on every pass outside the column.
void leaveColumn(Program& p) {
  hide(p);
  picture::stripSlotRestore(p.machine, p.strips);
  show(p);
  p.loop.inColumn = false;
  p.loop.frameShown = false;
  p.loop.idleCounter = 0;
}

// After a paste: waits at the clicked band for a confirming right click, a left
// click (full-screen editor) or a move away (cancel).
void pasteConfirmWait(Program& p, int top) {
  LoopState& l = p.loop;
  for (;;) {
    readPointer(p);
    snapWindowTop(p);
    // hoverTop equals the clicked band here, because columnHover stored it earlier in the same
    // pass. The pointer stays hidden on return, since the caller draws the frame next and then
    // shows it.
    if (l.pointerX < 240 || l.pointerY != l.hoverTop) {
      hide(p);
      return;
    }
    if (l.buttons == 1) {
      l.editorRequest = true;
      return;
    }
    // The caller waited for the buttons to come up, so this is a second press and not the one that
    // pasted.
    if (l.buttons == 2) {
      hide(p);
      picture::commitPaste(p.machine, p.canvas, p.strips, top);
      waitUp(p);
      return;
    }
  }
}

// Relies on columnHover having run in this pass, and branches on the button: 1 loads, anything
// else pastes and waits.
Next stripColumnClick(Program& p) {
  LoopState& l = p.loop;
  hide(p);
  // Takes the highlight frame off first, or its pixels would be read into the canvas as part of
  // the window.
  picture::stripSlotRestore(p.machine, p.strips);
  snapWindowTop(p);
  const int top = l.pointerY;
  if (l.buttons == 1) {
    picture::loadWindowIntoCanvas(p.machine, p.canvas, top);
    picture::stripSlotStore(p.machine, p.strips);
    waitUp(p);
  } else {
    picture::pasteCanvasIntoColumn(p.machine, p.canvas, p.strips, top);
    if (!p.strips.transparent) columnFrame(p, top, randomColour(p.machine, 70, 30));
    show(p);
    waitUp(p);
    pasteConfirmWait(p, top);
  }
  // The request is cleared before dispatching, so it serves one click only.
  if (l.editorRequest) {
    l.editorRequest = false;
    waitUp(p);
    return dispatch(p, " ");
  }
  // pointerY may have moved during the wait, but pasteConfirmWait left it snapped. If the pointer
  // went off to the left, inColumn is still set and the next pass removes this frame.
  columnFrame(p, l.pointerY, randomColour(p.machine, 100, 0));
  l.frameShown = true;
  show(p);
  return Next::kMainLoop;
}

Next colourSwapClick(Program& p) {
  hide(p);
  // The colour is read from the screen, so the pointer has to be hidden by now or its own pixels
  // could be taken.
  const int oldColour = p.machine.readPixel(p.loop.pointerX, p.loop.pointerY);
  picture::colourSwap(p.machine, oldColour, p.canvas.currentColour);
  show(p);
  waitUp(p);
  p.loop.idleCounter = 0;
  return Next::kMainLoop;
}

// The ArrowPad's quadrant; none on its dividing lines.
std::optional<std::string_view> arrowPadCommand(int x, int y) {
  if (x < 35 && y < 170) return "o";
  if (x > 35 && y < 170) return "p";
  if (x < 35 && y > 170) return "[";
  if (x > 35 && y > 170) return "]";
  return std::nullopt;
}

// The CommandBar's buttons; none in its gaps.
std::optional<std::string_view> commandBarCommand(int x) {
  if (inside(x, 13, 42)) return "\t";
  if (inside(x, 54, 83)) return "l";
  if (inside(x, 93, 123)) return "u";
  if (inside(x, 133, 174)) return "q";
  return std::nullopt;
}

// Without a hit the pass goes on. The scroll target and the key are both stored before
// dispatchKept runs, because the command takes them from the program state.
std::optional<Next> toolPanelClick(Program& p) {
  const auto hit = toolPanelHit(p.loop.pointerX, p.loop.pointerY, p.loop.buttons);
  if (!hit) return std::nullopt;
  if (hit->scrollTarget) p.transforms.scrollTarget = *hit->scrollTarget;
  if (hit->afterRelease) waitUp(p);
  if (hit->keyCommand) p.loop.keyCommand = *hit->keyCommand;
  return dispatchKept(p);
}

// Serves the swatches and the canvas alike, as the colour comes from the screen pixel under the
// hidden pointer.
void pickColour(Program& p) {
  hide(p);
  p.canvas.currentColour = p.machine.readPixel(p.loop.pointerX, p.loop.pointerY);
  colourIndicatorDraw(p);
  show(p);
  waitUp(p);
}

}  // namespace

// A left press at (30, 160) lies in the arrow pad's upper left quadrant and gives "o" with scroll
// target 0; the right button gives the same key with target 1. A right press at (10, 160) matches
// no row.
std::optional<PanelHit> toolPanelHit(int x, int y, int buttons) {
  if (buttons == 0) return std::nullopt;
  const bool left = buttons == 1;
  if (inside(x, 3, 15) && inside(y, 153, 167) && left) return PanelHit{"s", true, std::nullopt};
  if (inside(x, 3, 15) && inside(y, 171, 184) && left) return PanelHit{"d", true, std::nullopt};
  if (inside(x, 23, 47) && inside(y, 151, 185)) {
    return PanelHit{arrowPadCommand(x, y), false, left ? 0 : 1};
  }
  if (inside(x, 53, 172) && inside(y, 152, 157)) return PanelHit{"t", true, std::nullopt};
  if (inside(x, 53, 172) && inside(y, 163, 168)) return PanelHit{"w", true, std::nullopt};
  if (inside(x, 0, 174) && inside(y, 190, 199)) {
    return PanelHit{commandBarCommand(x), false, std::nullopt};
  }
  return std::nullopt;
}

// Changes pointerY in place: 57 becomes 50 and 187 becomes 150. With the snap flag set, 57 stays
// 57 and only the limit applies.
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

Next dispatch(Program& p, std::string keyCommand) {
  p.loop.keyCommand = std::move(keyCommand);
  return dispatchKept(p);
}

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
  if (l.pointerX > 240 && l.buttons != 0) return stripColumnClick(p);
  // Comes before the colour pick, so while colour swap is on a right click on the canvas swaps and
  // does not pick.
  if (l.buttons == 2 && p.transforms.colourSwap && l.pointerX <= 240) return colourSwapClick(p);
  if (const auto next = toolPanelClick(p)) return *next;
  if (l.buttons == 1 && l.pointerY > 150 && inside(l.pointerX, 176, 239)) pickColour(p);
  if (l.buttons == 2 && l.pointerX < 240 && l.pointerY < 150) pickColour(p);
  if (l.pointerX < 239 && l.pointerY < 149) {
    // Turns pixels into cell numbers from 1: column 100 gives 34. The idle test below then
    // compares cell rows, so moving from row 100 to 101, both cell 34, does not count as movement.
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
