#pragma once
// The five StripSlots and the StripColumn that shows the current one.

#include "picture/picture_state.h"

namespace trevola::picture {

void stripSlotStore(machine::Machine& machine, StripState& strips);
void stripSlotRestore(machine::Machine& machine, const StripState& strips);
// Puts the given slot into the StripColumn (the strip paste's source).
void stripSlotRestoreNumber(machine::Machine& machine, const StripState& strips, int number);
void loadWindowIntoCanvas(machine::Machine& machine, CanvasState& canvas, int top);
void pasteCanvasIntoColumn(machine::Machine& machine, CanvasState& canvas, const StripState& strips,
                           int top);
void commitPaste(machine::Machine& machine, CanvasState& canvas, StripState& strips, int top);
void stripSelect(machine::Machine& machine, StripState& strips, int number);
void stripPaste(machine::Machine& machine, StripState& strips);
void stripCopy(StripState& strips);
void clearStrip(machine::Machine& machine, StripState& strips);
void flipStrip(machine::Machine& machine, StripState& strips, WorkBuffers& buffers);
void rollStrip(machine::Machine& machine, StripState& strips, WorkBuffers& buffers);
void toggleSnap(StripState& strips);

// The StripSlot after this one: 1, 2, 3, 4, 5, 1, ...
int nextSlot(int current);
// Exchanges rows a and b of the StripColumn (x 240..319) through the LineBlock
// and the ScratchBlock, which then no longer holds the album.
void exchangeColumnRows(machine::Machine& machine, WorkBuffers& buffers, int a, int b);
// Turns the StripColumn upside down on the screen only; the StripSlot keeps its picture.
void stripColumnFlip(machine::Machine& machine, WorkBuffers& buffers);

}  // namespace trevola::picture
