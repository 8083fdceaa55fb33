#include "screens/screen_saver.h"

#include "picture/cell_pages.h"

namespace trevola::screens {

using machine::Machine;

namespace {

constexpr int kFramesPerParameters = 500;
constexpr int kFramesPerColour = 10;
constexpr int kFramesPerClear = 5000;  // cleared once the count passes it: every 5001 frames
constexpr int kFirstColour = 16;
constexpr int kLastColour = 110;
constexpr int kLargestZoom = 400;

// What a run keeps only while it lasts.
struct SaverRun {
  SaverZoom zoom;
  int colour = kFirstColour;
  int clearCounter = 0;
};

// Each parameter is k x r + 50 rounded, ties to even, as a random colour is.
void drawParameters(Machine& machine, SaverState& saver) {
  saver.p1 = machine::randomColour(machine, 350, 50);
  saver.p2 = machine::randomColour(machine, 350, 50);
  saver.p3 = machine::randomColour(machine, 200, 50);
  saver.p4 = machine::randomColour(machine, 200, 50);
}

// One frame: a line through the world window of the zoom; true when a key or
// a mouse button ends the saver.
bool frame(modes::Context& context, SaverState& saver, SaverRun& run) {
  Machine& machine = context.machine;
  if (saver.parameterCounter >= kFramesPerParameters) {
    saver.parameterCounter = 0;
    drawParameters(machine, saver);
  }
  const int buttons = context.readMouse().buttons;
  ++saver.parameterCounter;
  ++saver.colourCounter;
  if (run.colour == kLastColour) run.colour = kFirstColour;
  const int z = nextZoom(run.zoom);
  if (saver.colourCounter >= kFramesPerColour) {
    saver.colourCounter = 0;
    ++run.colour;
  }
  if (++run.clearCounter > kFramesPerClear) {
    run.clearCounter = 0;
    machine.clearScreen();
  }
  // The world window narrows around (0, 20) as z shrinks.
  machine.setWindow(-(z + 20), 20 - z, z + 20, z + 20);
  machine.line(saver.p1 - z, saver.p3 - z, z - saver.p2, z - saver.p4, run.colour,
               machine::LineKind::kLine);
  return !machine.pollKeyboard().empty() || buttons != 0;
}

}  // namespace

int nextZoom(SaverZoom& zoom) {
  while (zoom.z <= 1 || zoom.z >= kLargestZoom) {
    zoom.z -= zoom.direction;
    zoom.direction = -zoom.direction;
  }
  zoom.z += zoom.direction;
  return zoom.z;
}

modes::Next screenSaver(modes::Context& context, SaverState& saver) {
  context.hidePointer();
  picture::canvasCapture(context.machine, context.canvas, picture::Page::kWorking);
  SaverRun run;
  while (!frame(context, saver, run)) {
  }
  context.machine.resetWindow();
  context.waitButtonsUp();
  return modes::Next::kEditorReturn;
}

}  // namespace trevola::screens
