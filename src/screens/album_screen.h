#pragma once
// The album: a whole-screen picture in which Strips are laid side by side.

#include "modes/context.h"

namespace trevola::screens {

// The left edge of the 80-pixel album column under the pointer: 0, 40, ..., 240.
int albumColumn(int pointerX);

// The dispatcher's "a" and Esc. Ends with kEditorReturn when the user leaves
// (the caller draws the BrushBox, then redraws the editor) or kEnd on "q".
modes::Next albumScreen(modes::Context& context);

}  // namespace trevola::screens
