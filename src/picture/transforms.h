#pragma once
// Whole-picture transforms of the Canvas and of the StripColumn.

#include "picture/picture_state.h"

namespace trevola::picture {

enum class Scroll { kLeft, kRight, kUp, kDown };

// Every transform works on the screen; the caller hides the pointer.
void flipCanvasUpsideDown(platform::Machine& machine, WorkBuffers& buffers);
void flipCanvasLeftToRight(platform::Machine& machine, WorkBuffers& buffers);
void clearCanvas(platform::Machine& machine);
// Moves the Canvas by the brush width, wrapping around.
void scrollCanvas(platform::Machine& machine, WorkBuffers& buffers, Scroll direction, int width);
// Moves the current Strip by one pixel, wrapping around, and stores it.
void scrollStrip(platform::Machine& machine, StripState& strips, WorkBuffers& buffers,
                 Scroll direction);
// Paints every cell whose colour is oldColour in newColour.
void colourSwap(platform::Machine& machine, int oldColour, int newColour);

}  // namespace trevola::picture
