#pragma once
// What a full-screen mode (dialog, album, help, saver, preview, full-screen
// editor) works with: references to the machine and to the picture state it
// shares with the editor, handed out by core::Program, and the pointer helpers
// they all use; and Next, what the editor goes on with when a mode ends.

#include "display/display_library.h"
#include "machine/machine.h"
#include "machine/mouse_service.h"
#include "picture/picture_state.h"

namespace trevola::modes {

// What an operation that ends the editor's current work goes on with: a new
// pass of the event loop, the full redraw of the editor screen, or the end.
enum class Next { kMainLoop, kEditorReturn, kEnd };

struct Context {
  machine::Machine& machine;
  machine::MouseRecord& mouse;
  display::DisplayLibrary& display;
  picture::CanvasState& canvas;
  picture::StripState& strips;
  picture::WorkBuffers& buffers;

  void hidePointer() { machine::hidePointer(machine, mouse); }
  void showPointer() { machine::showPointer(machine, mouse); }
  machine::MouseState readMouse() { return machine::readMouse(machine, mouse); }
  // Reads the mouse until no button is down; at once when the last read had none.
  void waitButtonsUp() { machine::waitButtonsUp(machine, mouse); }
  // The pointer's screen pixel at the last read.
  int pointerX() const { return machine::screenX(mouse.last); }
  int pointerY() const { return mouse.last.vertical; }
  int buttons() const { return mouse.last.buttons; }
};

}  // namespace trevola::modes
