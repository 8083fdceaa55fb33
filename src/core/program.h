#pragma once
// The program object: every subsystem's state, each with one owner, and the
// machine it runs on.

#include <string>

#include "display/display_library.h"
#include "picture/picture_state.h"
#include "platform/machine.h"
#include "platform/mouse_service.h"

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
  int previewStep = 0;
};

struct Program {
  explicit Program(platform::Machine& m) : machine(m) {}

  platform::Machine& machine;
  platform::MouseRecord mouse;
  display::DisplayLibrary display;
  StartupState startup;
  LoopState loop;
  picture::CanvasState canvas;
  picture::StripState strips;
  picture::TransformState transforms;
  picture::WorkBuffers buffers;
};

// What an operation that ends the editor's current work goes on with.
enum class Next { kMainLoop, kEditorReturn, kEnd };

// Runs TREVOLA from start-up until it ends; returns the exit code.
int run(Program& program);
// The same on a program object of its own.
int runTrevola(platform::Machine& machine);

}  // namespace trevola::core
