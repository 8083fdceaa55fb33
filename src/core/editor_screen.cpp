#include "core/editor_screen.h"

#include "core/tool_panel.h"
#include "picture/cell_pages.h"
#include "picture/strips.h"

namespace trevola::core {

namespace {

// What drawing the ToolPanel leaves in the loop: the ModeLabels' KeyCommand,
// and the idle count reset as by every ColourIndicator drawn.
void afterToolPanelDraw(Program& p) {
  p.loop.keyCommand = modeLabelsKeyCommand(p.transforms);
  p.loop.idleCounter = 0;
}

}  // namespace

void editorEntry(Program& p) {
  p.canvas.brushWidth = 3;
  p.canvas.brushHeight = 3;
  toolPanelDraw(panelView(p));
  colourIndicatorDraw(panelView(p));
  afterToolPanelDraw(p);
  showPointer(p);
}

void editorReturn(Program& p) {
  p.canvas.brushWidth = 3;
  p.canvas.brushHeight = 3;
  toolPanelDraw(panelView(p));
  picture::stripSlotRestore(p.machine, p.strips);
  p.canvas.currentColour = 15;
  picture::canvasRender(p.machine, p.canvas, picture::Page::kWorking);
  colourIndicatorDraw(panelView(p));
  afterToolPanelDraw(p);
  showPointer(p);
}

}  // namespace trevola::core
