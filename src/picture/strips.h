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

}  // namespace trevola::picture
