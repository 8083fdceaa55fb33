#pragma once
// The fixed layout of the editor screen's ToolPanel.

#include "core/program.h"

namespace trevola::core {

void toolPanelDraw(Program& program);
void toolPanelClear(Program& program);
void brushBoxDraw(Program& program);
void modeLabelsDraw(Program& program);
void colourIndicatorDraw(Program& program);

// The two ways into the editor screen.
void editorEntry(Program& program);
void editorReturn(Program& program);

}  // namespace trevola::core
