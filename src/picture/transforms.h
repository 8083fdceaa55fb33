#pragma once
// Whole-picture transforms of the Canvas and of the StripColumn.

#include "picture/picture_state.h"

namespace trevola::picture {

enum class Scroll { kLeft, kRight, kUp, kDown };

// Every transform works on the screen; the caller hides the pointer.
void flipCanvasUpsideDown(machine::Machine& machine, WorkBuffers& buffers);
void flipCanvasLeftToRight(machine::Machine& machine, WorkBuffers& buffers);
void clearCanvas(machine::Machine& machine);
// Moves the Canvas by the brush width, wrapping around.
void scrollCanvas(machine::Machine& machine, WorkBuffers& buffers, Scroll direction, int width);
// Moves the current Strip by one pixel, wrapping around, and stores it.
void scrollStrip(machine::Machine& machine, StripState& strips, WorkBuffers& buffers,
                 Scroll direction);
// Paints every cell whose colour is oldColour in newColour.
void colourSwap(machine::Machine& machine, int oldColour, int newColour);

}  // namespace trevola::picture
