#include "core/tool_panel.h"

#include <string>

#include "layout/editor_layout.h"

namespace trevola::core {

using layout::Point;
using layout::Rect;
using machine::LineKind;
using machine::randomColour;

namespace {

void draw(const PanelView& p, const Rect& r, int colour, LineKind kind) {
  p.machine.line(r.left, r.top, r.right, r.bottom, colour, kind);
}

void box(const PanelView& p, const Rect& r, int colour) {
  draw(p, r, colour, LineKind::kBox);
}

void text(const PanelView& p, Point at, const std::string& s, int colour, int scale) {
  display::scaledText(p.machine, p.display, at.x, at.y, s, colour, scale);
}

std::string colourSwapLabel(bool on) {
  return on ? "COLOR SWAP  ON " : "COLOR SWAP  OFF";
}

void toolPanelClear(const PanelView& p) {
  draw(p, layout::kToolPanel, 0, LineKind::kFilledBox);
}

// Row by row from the top, colour numbers counting up from 0.
void swatchGridDraw(const PanelView& p) {
  for (int colour = 0; colour < 16; ++colour) {
    draw(p, layout::swatch(colour), colour, LineKind::kFilledBox);
  }
}

void commandBarDraw(const PanelView& p) {
  box(p, layout::kCommandBar, 15);
  text(p, layout::kCommandBarText, "SAVE LOAD UNDO QUIT", -randomColour(p.machine, 100, 155), 1);
}

void arrowPadDraw(const PanelView& p) {
  const int c = randomColour(p.machine, 70, 30);
  text(p, layout::kArrowLeft, std::string(1, '\x11'), c, 1);
  text(p, layout::kArrowUp, std::string(1, '\x1e'), c, 1);
  text(p, layout::kArrowRight, std::string(1, '\x10'), c, 1);
  text(p, layout::kArrowDown, std::string(1, '\x1f'), c, 1);
  box(p, layout::kArrowPadLeftFrame, c + 1);
  box(p, layout::kArrowPadRightFrame, c + 1);
  draw(p, layout::kArrowPadMiddleLine, c + 1, LineKind::kLine);
}

// The ArrowPad's quadrant; none on its dividing lines.
std::optional<std::string_view> arrowPadCommand(int x, int y) {
  using layout::kArrowPadDividerX, layout::kArrowPadDividerY;
  if (x < kArrowPadDividerX && y < kArrowPadDividerY) return "o";
  if (x > kArrowPadDividerX && y < kArrowPadDividerY) return "p";
  if (x < kArrowPadDividerX && y > kArrowPadDividerY) return "[";
  if (x > kArrowPadDividerX && y > kArrowPadDividerY) return "]";
  return std::nullopt;
}

// The CommandBar's buttons; none in its gaps.
std::optional<std::string_view> commandBarCommand(int x, int y) {
  if (layout::kSaveButton.contains(x, y)) return "\t";
  if (layout::kLoadButton.contains(x, y)) return "l";
  if (layout::kUndoButton.contains(x, y)) return "u";
  if (layout::kQuitButton.contains(x, y)) return "q";
  return std::nullopt;
}

}  // namespace

PanelView panelView(Program& p) {
  return {p.machine, p.display, p.canvas, p.strips, p.transforms};
}

void brushBoxDraw(const PanelView& p) {
  box(p, layout::kBrushBox, randomColour(p.machine, 100, 0));
  const char brushDigit = static_cast<char>('0' + p.canvas.brushWidth / 3);
  text(p, layout::kBrushDigit, std::string(1, brushDigit), randomColour(p.machine, 80, 25), 2);
  const char slotDigit = static_cast<char>('0' + p.strips.current);
  text(p, layout::kSlotDigit, std::string(1, slotDigit), randomColour(p.machine, 80, 25), 2);
}

void modeLabelsDraw(const PanelView& p) {
  box(p, layout::kTransparentLabel, randomColour(p.machine, 80, 30));
  text(p, layout::kTransparentText, p.strips.transparent ? "TRANSPARENT ON " : "TRANSPARENT OFF",
       randomColour(p.machine, 80, 30), 1);
  box(p, layout::kColourSwapLabel, randomColour(p.machine, 80, 30));
  text(p, layout::kColourSwapText, colourSwapLabel(p.transforms.colourSwap),
       randomColour(p.machine, 80, 30), 1);
}

void colourIndicatorDraw(const PanelView& p) {
  box(p, layout::kColourIndicator, randomColour(p.machine, 15, 0));
  draw(p, layout::kColourIndicator.inset(1), p.canvas.currentColour, LineKind::kFilledBox);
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
  if (layout::kBrushDigitHit.contains(x, y) && left) return PanelHit{"s", true, std::nullopt};
  if (layout::kSlotDigitHit.contains(x, y) && left) return PanelHit{"d", true, std::nullopt};
  if (layout::kArrowPadHit.contains(x, y)) {
    return PanelHit{arrowPadCommand(x, y), false, left ? 0 : 1};
  }
  if (layout::kTransparentHit.contains(x, y)) return PanelHit{"t", true, std::nullopt};
  if (layout::kColourSwapHit.contains(x, y)) return PanelHit{"w", true, std::nullopt};
  if (layout::kCommandBarHit.contains(x, y)) {
    return PanelHit{commandBarCommand(x, y), false, std::nullopt};
  }
  return std::nullopt;
}

}  // namespace trevola::core
