/*
 * Keeps the five strip pictures in their slots and edits them by way of the screen. An edit puts a
 * slot's picture on the screen, changes it there and stores the screen back into the current slot,
 * so whatever is drawn but not stored is lost at the next restore. Slot numbers count from 1, and
 * a store or restore with a number outside 1 to 5 does nothing.
 */
#include "picture/strips.h"

#include "picture/cell_pages.h"

namespace trevola::picture {

using machine::LineKind;
using machine::Machine;

namespace {

int stripLeft(const StripState& strips) {
  return strips.albumLayout ? strips.albumColumn : kStripLeft;
}

bool validSlot(int number) {
  return number >= 1 && number <= kSlotCount;
}

BlockBuffer& slot(StripState& strips, int number) {
  return strips.slots[static_cast<std::size_t>(number - 1)];
}

const BlockBuffer& slot(const StripState& strips, int number) {
  return strips.slots[static_cast<std::size_t>(number - 1)];
}

}  // namespace

int nextSlot(int current) {
  return current > 4 ? 1 : current + 1;
}

// Both rows are copied off the screen before either is put back, so neither overwrites the other;
// with a equal to b the row stays as it was.
void exchangeColumnRows(Machine& machine, WorkBuffers& buffers, int a, int b) {
  machine.blockCopy(kStripLeft, a, kStripLeft + kStripWidth - 1, a, buffers.line);
  BlockBuffer& scratch = buffers.scratch.lend();
  machine.blockCopy(kStripLeft, b, kStripLeft + kStripWidth - 1, b, scratch);
  machine.blockPut(kStripLeft, a, scratch);
  machine.blockPut(kStripLeft, b, buffers.line);
}

void stripColumnFlip(Machine& machine, WorkBuffers& buffers) {
  // Stops at 99 because each pass moves two rows: 0 with 199, and last 99 with 100. Going on to
  // 199 would turn the picture back again.
  for (int y = 0; y <= 99; ++y) exchangeColumnRows(machine, buffers, y, 199 - y);
}

void stripSlotStore(Machine& machine, StripState& strips) {
  if (!validSlot(strips.current)) return;
  const int left = stripLeft(strips);
  machine.blockCopy(left, 0, left + kStripWidth - 1, kStripHeight - 1,
                    slot(strips, strips.current));
}

void stripSlotRestore(Machine& machine, const StripState& strips) {
  stripSlotRestoreNumber(machine, strips, strips.current);
}

void stripSlotRestoreNumber(Machine& machine, const StripState& strips, int number) {
  if (!validSlot(number)) return;
  machine.blockPut(stripLeft(strips), 0, slot(strips, number));
}

void loadWindowIntoCanvas(Machine& machine, CanvasState& canvas, int top) {
  windowCapture(machine, canvas, top);
  canvasRender(machine, canvas, Page::kWorking);
}

// Leaves the Canvas in the working page and shows it in the column without storing it; commitPaste
// draws that same page and also stores the result.
void pasteCanvasIntoColumn(Machine& machine, CanvasState& canvas, const StripState& strips,
                           int top) {
  canvasCapture(machine, canvas, Page::kWorking);
  windowRender(machine, canvas, top, strips.transparent);
}

void commitPaste(Machine& machine, CanvasState& canvas, StripState& strips, int top) {
  windowRender(machine, canvas, top, strips.transparent);
  stripSlotStore(machine, strips);
}

void stripSelect(Machine& machine, StripState& strips, int number) {
  strips.current = number;
  stripSlotRestore(machine, strips);
}

void stripPaste(Machine& machine, StripState& strips) {
  if (!validSlot(strips.copied)) return;
  // The screen carries the picture from the copied slot to the current one, so the column ends up
  // showing what was pasted.
  stripSlotRestoreNumber(machine, strips, strips.copied);
  stripSlotStore(machine, strips);
}

void stripCopy(StripState& strips) {
  // Only the slot's number is kept, so a paste takes the picture that slot holds at that time,
  // later edits included.
  strips.copied = strips.current;
}

void clearStrip(Machine& machine, StripState& strips) {
  machine.line(kStripLeft, 0, kStripLeft + kStripWidth - 1, kStripHeight - 1, 0,
               LineKind::kFilledBox);
  stripSlotStore(machine, strips);
}

void flipStrip(Machine& machine, StripState& strips, WorkBuffers& buffers) {
  stripSlotRestore(machine, strips);
  stripColumnFlip(machine, buffers);
  stripSlotStore(machine, strips);
}

void rollStrip(Machine& machine, StripState& strips, WorkBuffers& buffers) {
  stripSlotRestore(machine, strips);
  // Row 99 serves as the carrier for the upper half: after the swap with row 0 it holds old row 0,
  // which the next swap drops into row 1, and so on. The upper half thus moves down one row, old
  // row 99 going to the top, while the lower half moves up one row around row 100, old row 100
  // going to row 199.
  for (int y = 0; y <= 99; ++y) {
    exchangeColumnRows(machine, buffers, y, 99);
    exchangeColumnRows(machine, buffers, 199 - y, 100);
  }
  stripSlotStore(machine, strips);
}

void toggleSnap(StripState& strips) {
  strips.snap = !strips.snap;
}

}  // namespace trevola::picture
