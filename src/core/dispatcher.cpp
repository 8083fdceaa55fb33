#include "core/dispatcher.h"

#include <functional>
#include <string_view>

#include "core/main_loop.h"
#include "core/tool_panel.h"
#include "picture/cell_pages.h"
#include "picture/strips.h"
#include "picture/transforms.h"
#include "screens/album_screen.h"
#include "screens/full_screen_editor.h"
#include "screens/help_screen.h"
#include "screens/save_load_dialog.h"
#include "screens/screen_saver.h"
#include "screens/strip_preview.h"

namespace trevola::core {

namespace {

using picture::Scroll;

void hide(Program& p) {
  p.context().hidePointer();
}
void show(Program& p) {
  p.context().showPointer();
}

// The end of most commands: a new pass with the idle count reset.
Next commonExit(Program& p) {
  p.loop.idleCounter = 0;
  return Next::kMainLoop;
}

// Runs a drawing step with the pointer hidden, then the common exit.
Next drawing(Program& p, const std::function<void()>& step) {
  hide(p);
  step();
  show(p);
  return commonExit(p);
}

Next undo(Program& p) {
  return drawing(p, [&] { picture::undoRedo(p.machine, p.canvas); });
}

Next toggleSnap(Program& p) {
  picture::toggleSnap(p.strips);
  return commonExit(p);
}

Next stripPaste(Program& p) {
  return drawing(p, [&] {
    picture::stripPaste(p.machine, p.strips);
    frameRefresh(p);
  });
}

Next stripCopy(Program& p) {
  picture::stripCopy(p.strips);
  return commonExit(p);
}

Next brushSize(Program& p) {
  picture::brushSizeStep(p.canvas);
  return drawing(p, [&] { brushBoxDraw(p); });
}

Next clearCanvas(Program& p) {
  return drawing(p, [&] { picture::clearCanvas(p.machine); });
}

Next flipUpsideDown(Program& p) {
  return drawing(p, [&] {
    picture::undoSnapshot(p.machine, p.canvas);
    picture::canvasCapture(p.machine, p.canvas, picture::Page::kWorking);
    picture::flipCanvasUpsideDown(p.machine, p.buffers);
  });
}

Next flipLeftToRight(Program& p) {
  return drawing(p, [&] {
    picture::undoSnapshot(p.machine, p.canvas);
    picture::flipCanvasLeftToRight(p.machine, p.buffers);
  });
}

Next toggleTransparent(Program& p) {
  p.strips.transparent = !p.strips.transparent;
  return drawing(p, [&] { modeLabelsDraw(p); });
}

Next toggleColourSwap(Program& p) {
  p.transforms.colourSwap = !p.transforms.colourSwap;
  return drawing(p, [&] { modeLabelsDraw(p); });
}

Next flipStrip(Program& p) {
  return drawing(p, [&] { picture::flipStrip(p.machine, p.strips, p.buffers); });
}

Next rollStrip(Program& p) {
  return drawing(p, [&] { picture::rollStrip(p.machine, p.strips, p.buffers); });
}

Next selectStrip(Program& p, int number) {
  return drawing(p, [&] {
    picture::stripSlotRestore(p.machine, p.strips);
    picture::stripSlotStore(p.machine, p.strips);
    picture::stripSelect(p.machine, p.strips, number);
    frameRefresh(p);
    brushBoxDraw(p);
  });
}

Next clearStrip(Program& p) {
  return drawing(p, [&] { picture::clearStrip(p.machine, p.strips); });
}

// Scrolls keep the idle count running, so a held arrow does not postpone the saver.
Next scroll(Program& p, Scroll direction) {
  hide(p);
  if (p.transforms.scrollTarget == 0) {
    picture::scrollCanvas(p.machine, p.buffers, direction, p.canvas.brushWidth);
  } else {
    picture::scrollStrip(p.machine, p.strips, p.buffers, direction);
    frameRefresh(p);
  }
  show(p);
  return Next::kMainLoop;
}

Next album(Program& p) {
  Context c = p.context();
  const Next next = screens::albumScreen(c);
  if (next == Next::kEditorReturn) brushBoxDraw(p);
  return next;
}

Next screenSaver(Program& p) {
  Context c = p.context();
  return screens::screenSaver(c, p.saver);
}

Next saveLoadDialog(Program& p, screens::FileFormat preset) {
  Context c = p.context();
  return screens::saveLoadDialog(c, p.dialog, preset);
}

Next stripPreview(Program& p, char key) {
  Context c = p.context();
  return screens::startStripPreview(c, p.preview, 2 * key - 107);
}

Next helpScreen(Program& p) {
  Context c = p.context();
  return screens::helpScreen(c);
}

Next fullScreenEditor(Program& p) {
  Context c = p.context();
  return screens::fullScreenEditor(c);
}

bool inRange(std::string_view key, char first, char last) {
  return key >= std::string_view(&first, 1) && key <= std::string_view(&last, 1);
}

}  // namespace

Next dispatchKept(Program& p) {
  for (;;) {
    p.machine.capsLockOff();
    const std::string_view k = p.loop.keyCommand;
    if (k == "a" || k == "\x1b") return album(p);
    if (k == "\r") {
      p.loop.keyCommand = " ";
      continue;
    }
    if (k == "i") return screenSaver(p);
    if (k == "l") return saveLoadDialog(p, screens::FileFormat::kTrv);
    if (k == "\t") return saveLoadDialog(p, screens::FileFormat::kAnsi);
    if (k == "u") return undo(p);
    if (k == "\b") return toggleSnap(p);
    if (inRange(k, '6', '9')) return stripPreview(p, k[0]);
    if (k == "h") return helpScreen(p);
    if (k == "m") return stripPaste(p);
    if (k == kStripCopyKey) return stripCopy(p);
    if (k == "q") return Next::kEnd;
    if (k == "s") return brushSize(p);
    if (k == "c") return clearCanvas(p);
    if (k == "r") return flipUpsideDown(p);
    if (k == "f") return flipLeftToRight(p);
    if (k == " ") return fullScreenEditor(p);
    if (k == "t") return toggleTransparent(p);
    if (k == "w") return toggleColourSwap(p);
    if (k == "x") return flipStrip(p);
    if (k == ".") return rollStrip(p);
    if (k == "d") return selectStrip(p, picture::nextSlot(p.strips.current));
    if (inRange(k, '1', '5')) return selectStrip(p, k[0] - '0');
    if (k == "0") return clearStrip(p);
    if (k == "[") return scroll(p, Scroll::kUp);
    if (k == "]") return scroll(p, Scroll::kDown);
    if (k == "o") return scroll(p, Scroll::kLeft);
    if (k == "p") return scroll(p, Scroll::kRight);
    return commonExit(p);
  }
}

}  // namespace trevola::core
