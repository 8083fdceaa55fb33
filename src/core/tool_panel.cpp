/*
 * Draws the panel below the canvas, rows 150 to 199 left of column 240, and sets up the editor
 * screen on entry and return. toolPanelDraw clears the area and then draws each part, while single
 * parts can also be redrawn alone after a change. Drawing also touches the event loop: the labels
 * replace its key command and the colour indicator resets its idle count.
 */
#include "core/tool_panel.h"

#include <string>

#include "picture/cell_pages.h"
#include "picture/strips.h"

namespace trevola::core {

using machine::LineKind;
using machine::randomColour;

namespace {

void box(Program& p, int x1, int y1, int x2, int y2, int colour) {
  p.machine.line(x1, y1, x2, y2, colour, LineKind::kBox);
}

// A colour from 0 to 255 has a zero high byte, so the text gets a solid background of colour 0; a
// negative one leaves the background alone.
void text(Program& p, int x, int y, const std::string& s, int colour, int scale) {
  display::scaledText(p.machine, p.display, x, y, s, colour, scale);
}

// Two rows of eight: k = 1 and j = 2 fill columns 192 to 199 and rows 175 to 199 with colour 10.
// The event loop picks a colour by reading the pixel, so each swatch must stay plainly filled.
void swatchGridDraw(Program& p) {
  for (int k = 0; k < 2; ++k) {
    for (int j = 0; j < 8; ++j) {
      p.machine.line(176 + 8 * j, 150 + 25 * k, 183 + 8 * j, 174 + 25 * k, 8 * k + j,
                     LineKind::kFilledBox);
    }
  }
}

void commandBarDraw(Program& p) {
  box(p, 0, 189, 175, 199, 15);
  text(p, 13, 191, "SAVE LOAD UNDO QUIT", -randomColour(p.machine, 100, 155), 1);
}

void arrowPadDraw(Program& p) {
  const int c = randomColour(p.machine, 70, 30);
  text(p, 25, 157, std::string(1, '\x11'), c, 1);
  text(p, 25, 176, std::string(1, '\x1e'), c, 1);
  text(p, 40, 157, std::string(1, '\x10'), c, 1);
  text(p, 40, 176, std::string(1, '\x1f'), c, 1);
  box(p, 21, 150, 36, 188, c + 1);
  box(p, 36, 150, 50, 188, c + 1);
  p.machine.line(21, 170, 50, 170, c + 1, LineKind::kLine);
}

}  // namespace

void toolPanelClear(Program& p) {
  p.machine.line(0, 150, 239, 199, 0, LineKind::kFilledBox);
}

void brushBoxDraw(Program& p) {
  box(p, 0, 150, 20, 188, randomColour(p.machine, 100, 0));
  // Shows the width in cells, 3 as "1" and 9 as "3"; one digit is enough only for widths below 30.
  const char brushDigit = static_cast<char>('0' + p.canvas.brushWidth / 3);
  text(p, 4, 153, std::string(1, brushDigit), randomColour(p.machine, 80, 25), 2);
  const char slotDigit = static_cast<char>('0' + p.strips.current);
  text(p, 4, 171, std::string(1, slotDigit), randomColour(p.machine, 80, 25), 2);
}

void modeLabelsDraw(Program& p) {
  box(p, 51, 150, 175, 160, randomColour(p.machine, 80, 30));
  // Both wordings are 15 characters long, so the new label covers the old one completely.
  text(p, 54, 152, p.strips.transparent ? "TRANSPARENT ON " : "TRANSPARENT OFF",
       randomColour(p.machine, 80, 30), 1);
  box(p, 51, 161, 175, 171, randomColour(p.machine, 80, 30));
  text(p, 54, 163, p.transforms.colourSwap ? "COLOR SWAP  ON " : "COLOR SWAP  OFF",
       randomColour(p.machine, 80, 30), 1);
  // The label texts leave a KeyCommand that matches no command.
  p.loop.keyCommand = p.transforms.colourSwap ? "COLOR SWAP  ON " : "COLOR SWAP  OFF";
}

void colourIndicatorDraw(Program& p) {
  box(p, 115, 174, 173, 186, randomColour(p.machine, 15, 0));
  p.machine.line(116, 175, 172, 185, p.canvas.currentColour, LineKind::kFilledBox);
  p.loop.idleCounter = 0;
}

// The clear must come first, since it fills the whole area the other parts draw on.
void toolPanelDraw(Program& p) {
  toolPanelClear(p);
  brushBoxDraw(p);
  swatchGridDraw(p);
  commandBarDraw(p);
  arrowPadDraw(p);
  modeLabelsDraw(p);
  colourIndicatorDraw(p);
}

void editorEntry(Program& p) {
  p.canvas.brushWidth = 3;
  p.canvas.brushHeight = 3;
  toolPanelDraw(p);
  colourIndicatorDraw(p);
  machine::showPointer(p.machine, p.mouse);
}

void editorReturn(Program& p) {
  p.canvas.brushWidth = 3;
  p.canvas.brushHeight = 3;
  toolPanelDraw(p);
  picture::stripSlotRestore(p.machine, p.strips);
  // Set after toolPanelDraw, which has already shown the former colour; the second indicator draw
  // below brings it up to date.
  p.canvas.currentColour = 15;
  picture::canvasRender(p.machine, p.canvas, picture::Page::kWorking);
  colourIndicatorDraw(p);
  machine::showPointer(p.machine, p.mouse);
}

}  // namespace trevola::core
