#pragma once
// The idle screen saver: lines through a zooming coordinate window.

#include "modes/context.h"

namespace trevola::screens {

// What the saver keeps from one run to the next.
struct SaverState {
  int p1 = 0, p2 = 0, p3 = 0, p4 = 0;
  int parameterCounter = 0;
  int colourCounter = 0;
};

// The zoom of one run: the half-size z of the world window (1..400) and the way
// it moves.
struct SaverZoom {
  int z = 400;
  int direction = +1;
};

// Turns the zoom round at either end and moves it on by one: the z drawn with.
// From the start it gives 398, 397, ..., 1, 3, 4, ..., 400, 398, ...
int nextZoom(SaverZoom& zoom);

// The dispatcher's "i": captures the Canvas and runs the saver until a key
// (consumed) or a mouse button, then waits for the buttons to be released.
// Ends with kEditorReturn, the editor screen's redraw.
modes::Next screenSaver(modes::Context& context, SaverState& saver);

}  // namespace trevola::screens
