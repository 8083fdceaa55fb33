#pragma once
// The editor screen's layout: every rectangle of it named once, as it is drawn
// and as the pointer finds it. Edges are inclusive pixels of the 320 x 200
// screen. Where the pointer's rectangle is not the drawn one, its comment says
// how and why; tests/layout pins each of those edges with its reason.

#include "layout/rect.h"

namespace trevola::layout {

// ------------------------------------------------------------ the three parts

inline constexpr Rect kScreen{0, 0, 319, 199};
// The picture being painted: 80 x 50 cells of kCellSize x kCellSize pixels.
inline constexpr Rect kCanvas{0, 0, 239, 149};
inline constexpr int kCellSize = 3;
// The current Strip, 80 x 200.
inline constexpr Rect kStripColumn{240, 0, 319, 199};
inline constexpr Rect kToolPanel{0, 150, 239, 199};
// The Canvas and the ToolPanel together, which the strip preview and the
// start-up black out.
inline constexpr Rect kLeftOfStripColumn{kCanvas.left, kCanvas.top, kToolPanel.right,
                                         kToolPanel.bottom};

// An EditWindow: the 80 x 50 part of the StripColumn that the Canvas is loaded
// from and pasted into.
inline constexpr int kWindowHeight = 50;
inline constexpr int kLastWindowTop = kStripColumn.height() - kWindowHeight;
constexpr Rect editWindow(int top) {
  return {kStripColumn.left, top, kStripColumn.right, top + kWindowHeight - 1};
}

// ------------------------------------------------------------ the ToolPanel as drawn

// The BrushBox frame and its two scale-2 digits: the brush size above, the
// current StripSlot below.
inline constexpr Rect kBrushBox{0, 150, 20, 188};
inline constexpr Point kBrushDigit{4, 153};
inline constexpr Point kSlotDigit{4, 171};

// The ArrowPad: two frames that share the column x = 36, a line across both,
// and a triangle in each quarter.
inline constexpr Rect kArrowPadLeftFrame{21, 150, 36, 188};
inline constexpr Rect kArrowPadRightFrame{36, 150, 50, 188};
inline constexpr Rect kArrowPadMiddleLine{21, 170, 50, 170};
inline constexpr Point kArrowLeft{25, 157};
inline constexpr Point kArrowUp{25, 176};
inline constexpr Point kArrowRight{40, 157};
inline constexpr Point kArrowDown{40, 176};

// The ModeLabels: a frame and a 15-character text each.
inline constexpr Rect kTransparentLabel{51, 150, 175, 160};
inline constexpr Point kTransparentText{54, 152};
inline constexpr Rect kColourSwapLabel{51, 161, 175, 171};
inline constexpr Point kColourSwapText{54, 163};

// A frame round a box of the current colour.
inline constexpr Rect kColourIndicator{115, 174, 173, 186};

// Two rows of eight swatches, colours 0..7 above and 8..15 below.
inline constexpr Rect kSwatchGrid{176, 150, 239, 199};
inline constexpr int kSwatchWidth = 8;
inline constexpr int kSwatchHeight = 25;
constexpr Rect swatch(int colour) {
  const int left = kSwatchGrid.left + kSwatchWidth * (colour % 8);
  const int top = kSwatchGrid.top + kSwatchHeight * (colour / 8);
  return {left, top, left + kSwatchWidth - 1, top + kSwatchHeight - 1};
}

// The CommandBar: a white frame round "SAVE LOAD UNDO QUIT".
inline constexpr Rect kCommandBar{0, 189, 175, 199};
inline constexpr Point kCommandBarText{13, 191};

// The coordinate readout, printed in the text output's rows and columns
// between the ArrowPad and the ColourIndicator: "(##" with the column, then
// ",##)" with the row.
inline constexpr int kReadoutTextRow = 23;
inline constexpr int kReadoutColumnAt = 8;
inline constexpr int kReadoutRowAt = 11;

// ------------------------------------------------------------ the ToolPanel as the hit map finds
// it

// The digits answer a little inside what they draw (x 4..19).
inline constexpr Rect kBrushDigitHit{3, 153, 15, 167};
inline constexpr Rect kSlotDigitHit{3, 171, 15, 184};

// The ArrowPad answers inside its frames only: from 2 pixels in on the left,
// 1 at the top, 3 on the right and at the bottom. Its quarters meet at the
// dividing lines x = 35 and y = 170, where the kept KeyCommand runs; x = 35 is
// one column left of the frames' shared column, which belongs to the right half.
inline constexpr Rect kArrowPadHit{23, 151, 47, 185};
inline constexpr int kArrowPadDividerX = 35;
inline constexpr int kArrowPadDividerY = kArrowPadMiddleLine.top;

// The ModeLabels answer on their texts, not on their frames.
inline constexpr Rect kTransparentHit{53, 152, 172, 157};
inline constexpr Rect kColourSwapHit{53, 163, 172, 168};

// The CommandBar inside its frame, and its buttons left to right; in the gaps
// between them (x 0..12, 43..53, 84..92, 124..132) the kept KeyCommand runs.
inline constexpr Rect kCommandBarHit{0, 190, 174, 199};
inline constexpr Rect kSaveButton{13, 190, 42, 199};
inline constexpr Rect kLoadButton{54, 190, 83, 199};
inline constexpr Rect kUndoButton{93, 190, 123, 199};
inline constexpr Rect kQuitButton{133, 190, 174, 199};

// ------------------------------------------------------------ where the event loop's pointer does
// what

// A left press paints here: the Canvas without its last column, so that at
// x 239 and 240 a press neither paints nor loads a window.
inline constexpr Rect kPaintHit{0, 0, 238, 149};
// The StripColumn's hover and clicks, in the editor and in the save/load
// dialog, start one column in from its edge; the pointer leaves it only left
// of x = 240, so x = 240 does neither.
inline constexpr Rect kStripColumnHit{241, 0, 319, 199};
// A left press picks a swatch's colour below the ToolPanel's top row, which
// answers neither this nor the paint.
inline constexpr Rect kSwatchPickHit{176, 151, 239, 199};
// The readout shows the cell under the pointer one column and one row short
// of the Canvas's edges; the idle count compares the row it shows (see
// core/main_loop.cpp), so the short edge stays.
inline constexpr Rect kReadoutHit{0, 0, 238, 148};

}  // namespace trevola::layout
