#pragma once
// The picture-editing state: the cell pages behind the Canvas with undo, the
// five StripSlots, the transform flags and the shared block buffers.

#include <array>
#include <cstdint>
#include <vector>

#include "layout/editor_layout.h"
#include "machine/machine.h"
#include "picture/scratch_block.h"

namespace trevola::picture {

using machine::BlockBuffer;

inline constexpr int kCellColumns = 80;
inline constexpr int kCellRows = 50;
inline constexpr int kPageCells = kCellColumns * kCellRows;
inline constexpr int kStripLeft = layout::kStripColumn.left;
inline constexpr int kStripWidth = layout::kStripColumn.width();
inline constexpr int kStripHeight = layout::kStripColumn.height();
inline constexpr int kSlotCount = 5;

// The cells cover the Canvas, and a window of them is an EditWindow.
static_assert(kCellColumns * layout::kCellSize == layout::kCanvas.width());
static_assert(kCellRows * layout::kCellSize == layout::kCanvas.height());
static_assert(kCellColumns == kStripWidth && kCellRows == layout::kWindowHeight);
static_assert(layout::kScreen.width() == machine::kScreenWidth &&
              layout::kScreen.height() == machine::kScreenHeight);

enum class Page { kWorking = 0, kUndo = 1, kRedo = 2 };
inline constexpr int kPageCount = 3;

// The buffers' sizes in elements, from what each holds.
// The three cell pages, and two spare cells after them that nothing reads.
inline constexpr int kCellPagesSize = kPageCount * kPageCells + 2;
// A StripSlot: a strip's block header and a word for each of its pixels, twice
// the room its block takes.
inline constexpr int kSlotWords = machine::kBlockHeaderWords + kStripWidth * kStripHeight;
// The LineBlock: the TRV packing buffer (index 0 unused, then a strip's
// pixels' entries and one more, see formats/trv_format.h) and one word more; it
// also holds every row, band and field block, all smaller.
inline constexpr int kTrvPackingEntries = kStripWidth * kStripHeight + 1;
inline constexpr int kLineWords = 1 + kTrvPackingEntries + 1;
static_assert(machine::blockWords(kStripWidth, kStripHeight) <= kSlotWords);

// Cell colours, brush and current colour.
struct CanvasState {
  std::vector<std::int16_t> cellPages;  // kCellPagesSize: three pages of kPageCells
  bool undoAvailable = false;
  bool undoShowsRedo = false;  // the next plain undo press shows the redo page
  int brushWidth = 0;
  int brushHeight = 0;
  int currentColour = 0;
};

struct StripState {
  std::array<BlockBuffer, kSlotCount> slots;  // each kSlotWords
  int current = 0;                            // 1..5 once start-up has run
  int copied = 0;                             // 0: no slot copied
  bool snap = false;
  bool transparent = false;
  bool albumLayout = false;  // store and restore use albumColumn instead of kStripLeft
  int albumColumn = 0;
};

struct TransformState {
  int scrollTarget = 0;  // 0 Canvas, 1 StripColumn
  bool colourSwap = false;
};

// The work buffers lent to several operations; the ScratchBlock knows whether
// it still holds the album image.
struct WorkBuffers {
  ScratchBlock scratch;
  BlockBuffer line;  // kLineWords: rows, bands and the TRV packing buffer
};

// Allocates every block buffer in its size, all elements 0.
// Defined with the cell pages, in cell_pages.cpp.
void allocateBuffers(CanvasState& canvas, StripState& strips, WorkBuffers& buffers);

}  // namespace trevola::picture
