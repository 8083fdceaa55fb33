#pragma once
// The editor screen: the Canvas, the StripColumn and the ToolPanel, and the
// two ways into it.

#include "core/program.h"

namespace trevola::core {

// The first time, after start-up: the ToolPanel over the intro banner, brush 3
// and the current colour as it is.
void editorEntry(Program& program);
// After every full-screen mode: the whole editor screen redrawn from the
// working page and the current StripSlot, brush 3 and current colour 15.
void editorReturn(Program& program);

}  // namespace trevola::core
