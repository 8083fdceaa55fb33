#pragma once
// The program object: every subsystem's state, each with one owner, and the
// machine it runs on.

#include <string>

#include "modes/context.h"
#include "screens/save_load_dialog.h"
#include "screens/screen_saver.h"
#include "screens/strip_preview.h"

namespace trevola::core {

// The modes' context and what the editor goes on with, as the core speaks of them.
using modes::Context;
using modes::Next;

// The event loop's own state.
struct LoopState {
  // The buttons and the pointer in screen pixels as the last read gave them.
  int buttons = 0;
  int pointerX = 0;
  int pointerY = 0;
  // The row the last pass recorded, which the next one compares with its own
  // (see passRow in main_loop.cpp): the EditWindow top over the StripColumn,
  // the 1-based cell row over the Canvas, the pointer row elsewhere.
  int lastRow = 0;
  bool frameShown = false;
  bool inColumn = false;
  int idleCounter = 0;
  std::string keyCommand;
};

struct StartupState {
  bool albumStart = false;
};

struct Program {
  explicit Program(machine::Machine& m) : machine(m) {}

  machine::Machine& machine;
  machine::MouseRecord mouse;
  display::DisplayLibrary display;
  StartupState startup;
  LoopState loop;
  picture::CanvasState canvas;
  picture::StripState strips;
  picture::TransformState transforms;
  picture::WorkBuffers buffers;
  screens::PreviewState preview;
  screens::DialogState dialog;
  screens::SaverState saver;

  // The references a full-screen operation works with.
  Context context() { return {machine, mouse, display, canvas, strips, buffers}; }
};

// The pointer helpers of the editor's own loop.
inline void hidePointer(Program& p) {
  machine::hidePointer(p.machine, p.mouse);
}
inline void showPointer(Program& p) {
  machine::showPointer(p.machine, p.mouse);
}
// Reads the mouse until no button is down; at once when the last read had none.
inline void waitButtonsUp(Program& p) {
  machine::waitButtonsUp(p.machine, p.mouse);
}
// Reads the mouse once into the loop's buttons and pointer.
inline void readPointer(Program& p) {
  Context c = p.context();
  c.readMouse();
  p.loop.buttons = c.buttons();
  p.loop.pointerX = c.pointerX();
  p.loop.pointerY = c.pointerY();
}

// Drives TREVOLA from start-up until it ends; returns the exit code.
int drive(Program& program);
// TREVOLA as a machine runs it (runAttached and the session runner): the
// same, on a program object of its own.
int trevolaMain(machine::Machine& machine);

}  // namespace trevola::core
