#pragma once
// The idle screen saver: lines through a zooming coordinate window.

#include "core/context.h"

namespace trevola::screens {

// What the saver keeps from one run to the next.
struct SaverState {
  int p1 = 0, p2 = 0, p3 = 0, p4 = 0;
  int parameterCounter = 0;
  int colourCounter = 0;
};

// The dispatcher's "i": captures the Canvas and runs the saver until a key or a
// mouse button. The editor screen is then redrawn.
void screenSaver(core::Context& context, SaverState& saver);

}  // namespace trevola::screens
