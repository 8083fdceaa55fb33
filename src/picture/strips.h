#pragma once
// The five StripSlots and the StripColumn that shows the current one.

#include "picture/picture_state.h"

namespace trevola::picture {

void stripSlotStore(platform::Machine& machine, StripState& strips);
void stripSlotRestore(platform::Machine& machine, const StripState& strips);
// Puts the given slot into the StripColumn (the strip paste's source).
void stripSlotRestoreNumber(platform::Machine& machine, const StripState& strips, int number);
void loadWindowIntoCanvas(platform::Machine& machine, CanvasState& canvas, int top);
void pasteCanvasIntoColumn(platform::Machine& machine, CanvasState& canvas,
                           const StripState& strips, int top);
void commitPaste(platform::Machine& machine, CanvasState& canvas, StripState& strips, int top);
void stripSelect(platform::Machine& machine, StripState& strips, int number);
void stripPaste(platform::Machine& machine, StripState& strips);
void stripCopy(StripState& strips);
void clearStrip(platform::Machine& machine, StripState& strips);
void flipStrip(platform::Machine& machine, StripState& strips, WorkBuffers& buffers);
void rollStrip(platform::Machine& machine, StripState& strips, WorkBuffers& buffers);
void toggleSnap(StripState& strips);

// The StripSlot after this one: 1, 2, 3, 4, 5, 1, ...
int nextSlot(int current);
// Exchanges rows a and b of the StripColumn (x 240..319) through the LineBlock
// and the ScratchBlock, which then no longer holds the album.
void exchangeColumnRows(platform::Machine& machine, WorkBuffers& buffers, int a, int b);
// Turns the StripColumn upside down on the screen only; the StripSlot keeps its picture.
void stripColumnFlip(platform::Machine& machine, WorkBuffers& buffers);

}  // namespace trevola::picture
