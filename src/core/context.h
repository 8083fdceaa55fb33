#pragma once
// What a full-screen operation (dialog, album, help, saver, preview, full-screen
// editor) works with: references to the machine and to the state it shares with
// the editor, handed out by core::Program, and the pointer helpers they all use.
// This header depends only on platform/, display/ and picture/, so files/ and
// screens/ may include it.

#include "display/display_library.h"
#include "picture/picture_state.h"
#include "platform/machine.h"
#include "platform/mouse_service.h"

namespace trevola::core {

// What an operation that ends the editor's current work goes on with: a new
// pass of the event loop, the full redraw of the editor screen, or the end.
enum class Next { kMainLoop, kEditorReturn, kEnd };

struct Context {
  platform::Machine& machine;
  platform::MouseRecord& mouse;
  display::DisplayLibrary& display;
  picture::CanvasState& canvas;
  picture::StripState& strips;
  picture::WorkBuffers& buffers;
  picture::PreviewState& preview;

  void hidePointer() { platform::hidePointer(machine, mouse); }
  void showPointer() { platform::showPointer(machine, mouse); }
  platform::MouseState readMouse() { return platform::readMouse(machine, mouse); }
  // Reads the mouse until no button is down; at once when the last read had none.
  void waitButtonsUp() { platform::waitButtonsUp(machine, mouse); }
  // The pointer as the screens see it: the driver's horizontal position halved.
  int pointerX() const { return mouse.last.horizontal / 2; }
  int pointerY() const { return mouse.last.vertical; }
  int buttons() const { return mouse.last.buttons; }
};

}  // namespace trevola::core
