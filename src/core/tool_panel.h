#pragma once
// The editor screen's ToolPanel: its drawing and its hit map. The drawing only
// draws; what it leaves in the loop's state is its caller's to set.

#include <optional>
#include <string>
#include <string_view>

#include "core/program.h"

namespace trevola::core {

// The screen the ToolPanel is drawn on and the state it shows, which the
// drawing does not change.
struct PanelView {
  machine::Machine& machine;
  display::DisplayLibrary& display;
  const picture::CanvasState& canvas;
  const picture::StripState& strips;
  const picture::TransformState& transforms;
};
PanelView panelView(Program& program);

void toolPanelDraw(const PanelView& panel);
void brushBoxDraw(const PanelView& panel);
void modeLabelsDraw(const PanelView& panel);
void colourIndicatorDraw(const PanelView& panel);

// The KeyCommand that drawing the ModeLabels leaves: the COLOR SWAP label's
// text, which matches no command, so that a press on a gap or a dividing line
// afterwards repeats nothing typed before.
std::string modeLabelsKeyCommand(const picture::TransformState& transforms);

// What a press on the ToolPanel asks for.
struct PanelHit {
  // The new KeyCommand; none on the ArrowPad's dividing lines and in the
  // CommandBar's gaps, where the kept KeyCommand runs.
  std::optional<std::string_view> keyCommand;
  bool afterRelease = false;        // wait until the buttons are up, then dispatch
  std::optional<int> scrollTarget;  // set by the ArrowPad: 0 for the left button alone
};
// The ToolPanel's hit map at pointer (x, y) with the buttons pressed, its rows
// tested in order; none where no row takes the press.
std::optional<PanelHit> toolPanelHit(int x, int y, int buttons);

}  // namespace trevola::core
