#pragma once
// The Canvas as 80 x 50 cells of 3 x 3 pixels and the pages behind it.

#include "picture/picture_state.h"

namespace trevola::picture {

// Every operation here reads or writes the screen; the caller hides the pointer.
void canvasCapture(machine::Machine& machine, CanvasState& canvas, Page page);
void canvasRender(machine::Machine& machine, const CanvasState& canvas, Page page);
void windowCapture(machine::Machine& machine, CanvasState& canvas, int top);
// Draws the working page into the StripColumn at rows top..top + 49; a
// transparent render skips the cells of the current colour.
void windowRender(machine::Machine& machine, const CanvasState& canvas, int top,
                  bool transparent = false);
void undoSnapshot(machine::Machine& machine, CanvasState& canvas);
void undoRedo(machine::Machine& machine, CanvasState& canvas);
void brushSizeStep(CanvasState& canvas);

std::int16_t& cellAt(CanvasState& canvas, Page page, int column, int row);
std::int16_t cellAt(const CanvasState& canvas, Page page, int column, int row);

}  // namespace trevola::picture
