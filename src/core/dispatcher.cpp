/*
 * Runs the command that a KeyCommand stands for. dispatch() stores the KeyCommand in the loop
 * state; dispatchKept() looks it up in kRows and calls the handler of the first matching row,
 * whose answer tells the program what to go on with. Handlers that draw in the editor mostly go
 * through drawing(), which keeps the pointer hidden meanwhile, and those that open a screen pass
 * on that screen's answer. The idle count is reset in commonExit(), so a handler that must leave
 * it running has to return another way.
 */
#include "core/dispatcher.h"

#include <functional>
#include <string_view>

#include "core/strip_column.h"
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

// A command: `key` is the KeyCommand that chose it.
using Handler = Next (*)(Program& program, std::string_view key);

// The end of most commands: a new pass with the idle count reset.
Next commonExit(Program& p) {
  p.loop.idleCounter = 0;
  return Next::kMainLoop;
}

// Runs a drawing step with the pointer hidden, then the common exit.
Next drawing(Program& p, const std::function<void()>& step) {
  // The step has run by the time this returns, so the lambdas passed in may capture by reference.
  hidePointer(p);
  step();
  showPointer(p);
  return commonExit(p);
}

Next album(Program& p, std::string_view) {
  Context c = p.context();
  const Next next = screens::albumScreen(c);
  if (next == Next::kEditorReturn) brushBoxDraw(panelView(p));
  return next;
}

// Enter is the full-screen editor's key: the KeyCommand becomes a blank and
// runs again.
Next enter(Program& p, std::string_view) {
  // The blank matches the row of the full-screen editor, so the second search ends there and does
  // not come back here.
  p.loop.keyCommand = " ";
  return dispatchKept(p);
}

Next screenSaver(Program& p, std::string_view) {
  Context c = p.context();
  return screens::screenSaver(c, p.saver);
}

// The preset is a template argument because a Handler is a plain function pointer with no room for
// extra data; the table names one instance per format.
template <screens::FileFormat preset>
Next saveLoadDialog(Program& p, std::string_view) {
  Context c = p.context();
  return screens::saveLoadDialog(c, p.dialog, preset);
}

Next undo(Program& p, std::string_view) {
  return drawing(p, [&] { picture::undoRedo(p.machine, p.canvas); });
}

Next toggleSnap(Program& p, std::string_view) {
  picture::toggleSnap(p.strips);
  return commonExit(p);
}

Next stripPreview(Program& p, std::string_view key) {
  Context c = p.context();
  // The row from 6 to 9 ensures that the key has a first character and that it is one of these
  // digits.
  return screens::startStripPreview(c, p.preview, screens::previewStepForKey(key[0]));
}

Next helpScreen(Program& p, std::string_view) {
  Context c = p.context();
  return screens::helpScreen(c);
}

Next stripPaste(Program& p, std::string_view) {
  return drawing(p, [&] {
    picture::stripPaste(p.machine, p.strips);
    frameRefresh(p);
  });
}

Next stripCopy(Program& p, std::string_view) {
  picture::stripCopy(p.strips);
  return commonExit(p);
}

Next quit(Program&, std::string_view) {
  return Next::kEnd;
}

Next brushSize(Program& p, std::string_view) {
  picture::brushSizeStep(p.canvas);
  return drawing(p, [&] { brushBoxDraw(panelView(p)); });
}

Next clearCanvas(Program& p, std::string_view) {
  return drawing(p, [&] { picture::clearCanvas(p.machine); });
}

Next flipUpsideDown(Program& p, std::string_view) {
  return drawing(p, [&] {
    // The snapshot has to come before the flip, or it would take the canvas already flipped.
    picture::undoSnapshot(p.machine, p.canvas);
    picture::canvasCapture(p.machine, p.canvas, picture::Page::kWorking);
    picture::flipCanvasUpsideDown(p.machine, p.buffers);
  });
}

Next flipLeftToRight(Program& p, std::string_view) {
  return drawing(p, [&] {
    picture::undoSnapshot(p.machine, p.canvas);
    picture::flipCanvasLeftToRight(p.machine, p.buffers);
  });
}

Next fullScreenEditor(Program& p, std::string_view) {
  Context c = p.context();
  return screens::fullScreenEditor(c);
}

// A toggle redraws the ModeLabels, which leave their KeyCommand.
Next modeLabelsRedraw(Program& p) {
  // Runs after the flag has changed, so that the KeyCommand and the labels come from the new
  // state. The key that chose the toggle is no longer stored afterwards.
  p.loop.keyCommand = modeLabelsKeyCommand(p.transforms);
  return drawing(p, [&] { modeLabelsDraw(panelView(p)); });
}

Next toggleTransparent(Program& p, std::string_view) {
  p.strips.transparent = !p.strips.transparent;
  return modeLabelsRedraw(p);
}

Next toggleColourSwap(Program& p, std::string_view) {
  p.transforms.colourSwap = !p.transforms.colourSwap;
  return modeLabelsRedraw(p);
}

Next flipStrip(Program& p, std::string_view) {
  return drawing(p, [&] { picture::flipStrip(p.machine, p.strips, p.buffers); });
}

Next rollStrip(Program& p, std::string_view) {
  return drawing(p, [&] { picture::rollStrip(p.machine, p.strips, p.buffers); });
}

Next selectStrip(Program& p, int number) {
  return drawing(p, [&] {
    // The slot steps run before stripSelect(), while the old strip is still the selected one. The
    // frame and the brush box come last, to be drawn for the new one.
    picture::stripSlotRestore(p.machine, p.strips);
    picture::stripSlotStore(p.machine, p.strips);
    picture::stripSelect(p.machine, p.strips, number);
    frameRefresh(p);
    brushBoxDraw(panelView(p));
  });
}

Next selectNextStrip(Program& p, std::string_view) {
  return selectStrip(p, picture::nextSlot(p.strips.current));
}

Next selectNumberedStrip(Program& p, std::string_view key) {
  // The digit is the strip number itself: "3" gives 3, and the row lets through 1 to 5.
  return selectStrip(p, key[0] - '0');
}

Next clearStrip(Program& p, std::string_view) {
  return drawing(p, [&] { picture::clearStrip(p.machine, p.strips); });
}

// Scrolls keep the idle count running, so a held arrow does not postpone the saver.
template <Scroll direction>
Next scroll(Program& p, std::string_view) {
  // The pointer is hidden and shown by hand here, since drawing() would end in commonExit().
  hidePointer(p);
  if (p.transforms.scrollTarget == 0) {
    picture::scrollCanvas(p.machine, p.buffers, direction, p.canvas.brushWidth);
  } else {
    picture::scrollStrip(p.machine, p.strips, p.buffers, direction);
    frameRefresh(p);
  }
  showPointer(p);
  return Next::kMainLoop;
}

// One row of the dispatcher: the KeyCommands from `first` to `last` as text
// compares them, and what they run. A row of one key has it as both.
struct Row {
  std::string_view first;
  std::string_view last;
  Handler handler;
};

constexpr Row key(std::string_view k, Handler handler) {
  return {k, k, handler};
}

// Tested in this order; the first row that holds the KeyCommand runs it.
constexpr Row kRows[] = {
    key("a", album),
    key("\x1b", album),
    key("\r", enter),
    key("i", screenSaver),
    key("l", saveLoadDialog<screens::FileFormat::kTrv>),
    key("\t", saveLoadDialog<screens::FileFormat::kAnsi>),
    key("u", undo),
    key("\b", toggleSnap),
    {"6", "9", stripPreview},
    key("h", helpScreen),
    key("m", stripPaste),
    key(kStripCopyKey, stripCopy),
    key("q", quit),
    key("s", brushSize),
    key("c", clearCanvas),
    key("r", flipUpsideDown),
    key("f", flipLeftToRight),
    key(" ", fullScreenEditor),
    key("t", toggleTransparent),
    key("w", toggleColourSwap),
    key("x", flipStrip),
    key(".", rollStrip),
    key("d", selectNextStrip),
    {"1", "5", selectNumberedStrip},
    key("0", clearStrip),
    key("[", scroll<Scroll::kUp>),
    key("]", scroll<Scroll::kDown>),
    key("o", scroll<Scroll::kLeft>),
    key("p", scroll<Scroll::kRight>),
};

}  // namespace

Next dispatchKept(Program& p) {
  p.machine.capsLockOff();
  // A view into the stored text, not a copy: a handler that assigns p.loop.keyCommand must not
  // read its key after that.
  const std::string_view k = p.loop.keyCommand;
  for (const Row& row : kRows) {
    // Text compares character by character, so a range can hold longer texts too: "12" lies
    // between "1" and "5", while "55" sorts after "5" and does not match. Case counts as well, so
    // "A" does not match the row of "a".
    if (k >= row.first && k <= row.last) return row.handler(p, k);
  }
  // A KeyCommand without a row does nothing but still resets the idle count.
  return commonExit(p);
}

Next dispatch(Program& p, std::string keyCommand) {
  p.loop.keyCommand = std::move(keyCommand);
  return dispatchKept(p);
}

}  // namespace trevola::core
