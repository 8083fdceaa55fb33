#pragma once
// The editor's idle state: one pass reads the mouse once, reacts to it, prints
// the cell coordinates, counts quiet passes and polls the keyboard.

#include <optional>
#include <string_view>

#include "core/program.h"

namespace trevola::core {

Next mainLoopPass(Program& program);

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
