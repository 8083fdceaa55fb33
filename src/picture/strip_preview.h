#pragma once
// The strip preview: an enlarged window scrolls down and up the current Strip
// on the left of the screen, and the StripColumn turns over after each pass.

#include "picture/picture_state.h"
#include "platform/mouse_service.h"

namespace trevola::picture {

// Keys "6".."9": sets the step, takes the undo snapshot, restores the StripSlot,
// blacks out x 0..239 and runs the animation until a key.
void startStripPreview(platform::Machine& machine, platform::MouseRecord& mouse,
                       CanvasState& canvas, const StripState& strips, WorkBuffers& buffers,
                       PreviewState& preview, int step);
// Runs the animation at the preview step until a key, which is consumed.
void runStripPreview(platform::Machine& machine, CanvasState& canvas, WorkBuffers& buffers,
                     const PreviewState& preview);

}  // namespace trevola::picture
