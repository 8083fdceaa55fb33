#pragma once
// The Canvas picture enlarged to the whole screen, one 4 x 4 block a cell,
// painted with a square brush.

#include "picture/picture_state.h"
#include "platform/mouse_service.h"

namespace trevola::picture {

// Captures the Canvas, runs the editor until a leave key and reads the picture
// back into the working page, rendered into the Canvas. The caller then redraws
// the editor screen.
void fullScreenEditor(platform::Machine& machine, platform::MouseRecord& mouse,
                      CanvasState& canvas);

}  // namespace trevola::picture
