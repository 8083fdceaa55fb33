#pragma once
// The strip preview: an enlarged window scrolls down and up the current Strip
// on the left of the screen, and the StripColumn turns over after each pass.

#include <vector>

#include "modes/context.h"

namespace trevola::screens {

// The preview's speed, kept from one preview to the next: rows the window
// moves per frame.
struct PreviewState {
  int step = 0;
};

// The highest window top of a preview frame: row 199 is never shown.
inline constexpr int kPreviewLastTop = 149;

// The window tops of the down phase (0, S, 2S, ... up to 149) and of the up
// phase (149, 149 - S, ... down to 0). A step below 1 is taken as 1.
std::vector<int> previewDownTops(int step);
std::vector<int> previewUpTops(int step);

// The preview step of keys "6".."9": 1, 3, 5 and 7 rows a frame.
int previewStepForKey(char key);

// Keys "6".."9": sets the step, takes the undo snapshot, restores the StripSlot,
// blacks out x 0..239 and runs the animation until a key. Ends with
// kEditorReturn, the editor screen's redraw.
modes::Next startStripPreview(modes::Context& context, PreviewState& preview, int step);
// Runs the animation at the preview step until a key, which is consumed. The
// working page is left holding the last window shown.
void runStripPreview(modes::Context& context, const PreviewState& preview);

}  // namespace trevola::screens
