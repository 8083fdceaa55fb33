/*
 * Stores the requested step as given in the caller's preview state; the screen and the buffers are
 * left untouched.
 */
#include "picture/strip_preview.h"

namespace trevola::picture {

void startStripPreview(platform::Machine&, platform::MouseRecord&, CanvasState&, const StripState&,
                       WorkBuffers&, PreviewState& preview, int step) {
  preview.step = step;
}

void runStripPreview(platform::Machine&, CanvasState&, WorkBuffers&, const PreviewState&) {}

}  // namespace trevola::picture
