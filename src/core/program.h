#pragma once
// The program object: every subsystem's state, each with one owner, and the
// machine it runs on.

#include <string>

#include "core/context.h"
#include "files/save_load_dialog.h"
#include "screens/screen_saver.h"

namespace trevola::core {

// The event loop's own state.
struct LoopState {
  int buttons = 0;
  int pointerX = 0;
  int pointerY = 0;
  int hoverTop = 0;
  bool frameShown = false;
  bool inColumn = false;
  int idleCounter = 0;
  bool editorRequest = false;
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
  picture::PreviewState preview;
  files::DialogState dialog;
  screens::SaverState saver;

  // The references a full-screen operation works with.
  Context context() { return {machine, mouse, display, canvas, strips, buffers, preview}; }
};

// Runs TREVOLA from start-up until it ends; returns the exit code.
int run(Program& program);
// The same on a program object of its own.
int runTrevola(machine::Machine& machine);

}  // namespace trevola::core
