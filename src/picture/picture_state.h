#pragma once
// The picture-editing state: the cell pages behind the Canvas with undo, the
// five StripSlots, the transform flags and the shared block buffers.

#include <array>
#include <cstdint>
#include <vector>

#include "machine/machine.h"

namespace trevola::picture {

using machine::BlockBuffer;

inline constexpr int kCellColumns = 80;
inline constexpr int kCellRows = 50;
inline constexpr int kPageCells = kCellColumns * kCellRows;
inline constexpr int kStripLeft = 240;
inline constexpr int kStripWidth = 80;
inline constexpr int kStripHeight = 200;
inline constexpr int kSlotCount = 5;

enum class Page { kWorking = 0, kUndo = 1, kRedo = 2 };

// Cell colours, brush and current colour.
struct CanvasState {
  std::vector<std::int16_t> cellPages;  // indices 0..12001: three pages of 4000 cells
  bool undoAvailable = false;
  bool undoShowsRedo = false;  // the next plain undo press shows the redo page
  int brushWidth = 0;
  int brushHeight = 0;
  int currentColour = 0;
};

struct StripState {
  std::array<BlockBuffer, kSlotCount> slots;  // each indices 0..16001
  int current = 0;                            // 1..5 once start-up has run
  int copied = 0;                             // 0: no slot copied
  bool snap = false;
  bool transparent = false;
  bool albumLayout = false;  // store and restore use albumColumn instead of 240
  int albumColumn = 0;
};

struct TransformState {
  int scrollTarget = 0;  // 0 Canvas, 1 StripColumn
  bool colourSwap = false;
};

// The work buffers lent to several operations; albumHeld says whether the
// ScratchBlock still holds the album image.
struct WorkBuffers {
  BlockBuffer scratch;  // indices 0..32001: one whole-screen block
  BlockBuffer line;     // indices 0..16002: rows, bands and the TRV packing buffer
  bool albumHeld = false;
};

// The strip preview's speed: rows the window moves per frame.
struct PreviewState {
  int step = 0;
};

// Allocates every block buffer in its size, all elements 0.
void allocateBuffers(CanvasState& canvas, StripState& strips, WorkBuffers& buffers);

}  // namespace trevola::picture
