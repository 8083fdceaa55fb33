#include "core/tool_panel.h"

#include <string>

namespace trevola::core {

using machine::LineKind;
using machine::randomColour;

namespace {

bool inside(int v, int low, int high) {
  return v >= low && v <= high;
}

void box(const PanelView& p, int x1, int y1, int x2, int y2, int colour) {
  p.machine.line(x1, y1, x2, y2, colour, LineKind::kBox);
}

void text(const PanelView& p, int x, int y, const std::string& s, int colour, int scale) {
  display::scaledText(p.machine, p.display, x, y, s, colour, scale);
}

std::string colourSwapLabel(bool on) {
  return on ? "COLOR SWAP  ON " : "COLOR SWAP  OFF";
}

void toolPanelClear(const PanelView& p) {
  p.machine.line(0, 150, 239, 199, 0, LineKind::kFilledBox);
}

void swatchGridDraw(const PanelView& p) {
  for (int k = 0; k < 2; ++k) {
    for (int j = 0; j < 8; ++j) {
      p.machine.line(176 + 8 * j, 150 + 25 * k, 183 + 8 * j, 174 + 25 * k, 8 * k + j,
                     LineKind::kFilledBox);
    }
  }
}

void commandBarDraw(const PanelView& p) {
  box(p, 0, 189, 175, 199, 15);
  text(p, 13, 191, "SAVE LOAD UNDO QUIT", -randomColour(p.machine, 100, 155), 1);
}

void arrowPadDraw(const PanelView& p) {
  const int c = randomColour(p.machine, 70, 30);
  text(p, 25, 157, std::string(1, '\x11'), c, 1);
  text(p, 25, 176, std::string(1, '\x1e'), c, 1);
  text(p, 40, 157, std::string(1, '\x10'), c, 1);
  text(p, 40, 176, std::string(1, '\x1f'), c, 1);
  box(p, 21, 150, 36, 188, c + 1);
  box(p, 36, 150, 50, 188, c + 1);
  p.machine.line(21, 170, 50, 170, c + 1, LineKind::kLine);
}

// The ArrowPad's quadrant; none on its dividing lines.
std::optional<std::string_view> arrowPadCommand(int x, int y) {
  if (x < 35 && y < 170) return "o";
  if (x > 35 && y < 170) return "p";
  if (x < 35 && y > 170) return "[";
  if (x > 35 && y > 170) return "]";
  return std::nullopt;
}

// The CommandBar's buttons; none in its gaps.
std::optional<std::string_view> commandBarCommand(int x) {
  if (inside(x, 13, 42)) return "\t";
  if (inside(x, 54, 83)) return "l";
  if (inside(x, 93, 123)) return "u";
  if (inside(x, 133, 174)) return "q";
  return std::nullopt;
}

}  // namespace

PanelView panelView(Program& p) {
  return {p.machine, p.display, p.canvas, p.strips, p.transforms};
}

void brushBoxDraw(const PanelView& p) {
  box(p, 0, 150, 20, 188, randomColour(p.machine, 100, 0));
  const char brushDigit = static_cast<char>('0' + p.canvas.brushWidth / 3);
  text(p, 4, 153, std::string(1, brushDigit), randomColour(p.machine, 80, 25), 2);
  const char slotDigit = static_cast<char>('0' + p.strips.current);
  text(p, 4, 171, std::string(1, slotDigit), randomColour(p.machine, 80, 25), 2);
}

void modeLabelsDraw(const PanelView& p) {
  box(p, 51, 150, 175, 160, randomColour(p.machine, 80, 30));
  text(p, 54, 152, p.strips.transparent ? "TRANSPARENT ON " : "TRANSPARENT OFF",
       randomColour(p.machine, 80, 30), 1);
  box(p, 51, 161, 175, 171, randomColour(p.machine, 80, 30));
  text(p, 54, 163, colourSwapLabel(p.transforms.colourSwap), randomColour(p.machine, 80, 30), 1);
}

void colourIndicatorDraw(const PanelView& p) {
  box(p, 115, 174, 173, 186, randomColour(p.machine, 15, 0));
  p.machine.line(116, 175, 172, 185, p.canvas.currentColour, LineKind::kFilledBox);
}

void toolPanelDraw(const PanelView& p) {
  toolPanelClear(p);
  brushBoxDraw(p);
  swatchGridDraw(p);
  commandBarDraw(p);
  arrowPadDraw(p);
  modeLabelsDraw(p);
  colourIndicatorDraw(p);
}

std::string modeLabelsKeyCommand(const picture::TransformState& transforms) {
  return colourSwapLabel(transforms.colourSwap);
}

std::optional<PanelHit> toolPanelHit(int x, int y, int buttons) {
  if (buttons == 0) return std::nullopt;
  const bool left = buttons == 1;
  if (inside(x, 3, 15) && inside(y, 153, 167) && left) return PanelHit{"s", true, std::nullopt};
  if (inside(x, 3, 15) && inside(y, 171, 184) && left) return PanelHit{"d", true, std::nullopt};
  if (inside(x, 23, 47) && inside(y, 151, 185)) {
    return PanelHit{arrowPadCommand(x, y), false, left ? 0 : 1};
  }
  if (inside(x, 53, 172) && inside(y, 152, 157)) return PanelHit{"t", true, std::nullopt};
  if (inside(x, 53, 172) && inside(y, 163, 168)) return PanelHit{"w", true, std::nullopt};
  if (inside(x, 0, 174) && inside(y, 190, 199)) {
    return PanelHit{commandBarCommand(x), false, std::nullopt};
  }
  return std::nullopt;
}

}  // namespace trevola::core
