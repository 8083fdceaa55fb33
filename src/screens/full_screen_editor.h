#pragma once
// The Canvas picture enlarged to the whole screen, one 4 x 4 block a cell,
// painted with a square brush.

#include "machine/machine.h"
#include "modes/context.h"

namespace trevola::screens {

inline constexpr int kBlockSize = 4;

// The full-screen brush side for a Canvas brush width: 4, 8, 12, 16 or 20.
int fullScreenBrushSize(int brushWidth);
// Key "s": 4, 8, 12, 16, 4, ...; 20 steps to 4 as well.
int nextFullScreenBrushSize(int size);
struct BrushCorner {
  int x = 0;
  int y = 0;
};
// The brush's top-left pixel for a mouse position: on the 4-pixel grid and
// clamped so that the whole brush stays on the screen.
BrushCorner fullScreenBrushCorner(const machine::MouseState& mouse, int size);

// The dispatcher's space (and Enter): captures the Canvas, runs the editor
// until a leave key and reads the picture back into the working page,
// rendered into the Canvas. Ends with kEditorReturn, the editor screen's redraw.
modes::Next fullScreenEditor(modes::Context& context);

}  // namespace trevola::screens
