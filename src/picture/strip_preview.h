#pragma once
// The strip preview: an enlarged window scrolls down and up the current Strip
// on the left of the screen, and the StripColumn turns over after each pass.

#include <vector>

#include "machine/mouse_service.h"
#include "picture/picture_state.h"

namespace trevola::picture {

// The highest window top of a preview frame: row 199 is never shown.
inline constexpr int kPreviewLastTop = 149;

// The window tops of the down phase (0, S, 2S, ... up to 149) and of the up
// phase (149, 149 - S, ... down to 0). A step below 1 is taken as 1.
std::vector<int> previewDownTops(int step);
std::vector<int> previewUpTops(int step);

// Keys "6".."9": sets the step, takes the undo snapshot, restores the StripSlot,
// blacks out x 0..239 and runs the animation until a key.
void startStripPreview(machine::Machine& machine, machine::MouseRecord& mouse, CanvasState& canvas,
                       const StripState& strips, WorkBuffers& buffers, PreviewState& preview,
                       int step);
// Runs the animation at the preview step until a key, which is consumed. The
// working page is left holding the last window shown.
void runStripPreview(machine::Machine& machine, CanvasState& canvas, WorkBuffers& buffers,
                     const PreviewState& preview);

}  // namespace trevola::picture
