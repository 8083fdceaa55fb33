#pragma once
// The save/load dialog's layout over the Canvas and the ToolPanel: every
// rectangle and text position named once, as it is drawn and as the pointer
// finds it. Where a hit box is not what is drawn, its comment says how; the
// edges are pinned with their reasons in tests/layout/. Recorded sessions
// replay clicks by the pixel, so no hit box moves with a change to the drawing.

#include "layout/rect.h"

namespace trevola::layout {

// ------------------------------------------------------------ the dialog as drawn

// A grey backdrop with a dark frame two pixels in from its edge.
inline constexpr Rect kDialogBackdrop{10, 10, 229, 189};
inline constexpr Rect kDialogFrame = kDialogBackdrop.inset(2);

// The format line: a frame round a grey label "FORMAT  TRV" or "FORMAT  ANSI";
// the value starts after the label's eight characters.
inline constexpr Rect kFormatFrame{20, 15, 220, 40};
inline constexpr Rect kFormatLabel{25, 19, 212, 35};
inline constexpr Point kFormatText{kFormatLabel.left + 1, kFormatLabel.top + 1};
inline constexpr int kFormatValueColumn = 8;
inline constexpr int kDialogTextScale = 2;
inline constexpr int kFormatValueLeft =
    kFormatText.x + kFormatValueColumn * kGlyphSize * kDialogTextScale;

// "PIXEL DOUBLE" or "PIXEL SINGLE" on a grey box; the text starts one row
// above the box and runs two columns past it.
inline constexpr Rect kPixelLabel{24, 66, 214, 79};
inline constexpr Point kPixelText{kPixelLabel.left + 1, kPixelLabel.top - 1};

inline constexpr Point kFileSpecText{50, 95};

// The name being typed, on a grey field.
inline constexpr Rect kNameField{55, 125, 215, 142};
inline constexpr Point kNameText{kNameField.left + 1, kNameField.top + 2};

// The button row: three words at scale 2.
inline constexpr Point kSaveText{25, 160};
inline constexpr Point kLoadText{100, 160};
inline constexpr Point kCloseText{175, 160};

// The overwrite and error prompts: a frame round a filled box over the name
// field, a heading, and a second line (the choices or the error's text).
inline constexpr Rect kPromptFrame{25, 120, 215, 148};
inline constexpr Rect kPromptBox = kPromptFrame.inset(1);
inline constexpr Point kPromptHeading{29, 125};
inline constexpr Point kPromptDetail{29, 136};
inline constexpr int kPromptTextScale = 1;
// "OVERWRITE   CANCEL" at scale 1: CANCEL begins twelve characters in.
inline constexpr Point kPromptChoices{45, 136};
inline constexpr int kCancelColumn = 12;

// ------------------------------------------------------------ the dialog as the pointer finds it

// The format value answers from one column right of where it starts to two
// columns inside the label's right edge, whichever value is shown, and from
// one row below the text's top to three rows short of the label's bottom.
inline constexpr Rect kFormatValueHit{kFormatValueLeft + 1, kFormatText.y + 1, 210, 32};
// The pixel label answers inside its grey box: two columns in on each side,
// and from its top row to two rows short of its bottom.
inline constexpr Rect kPixelHit{kPixelLabel.left + 2, kPixelLabel.top, kPixelLabel.right - 2,
                                kPixelLabel.bottom - 2};
// A press in the rows 161..173 (the words' rows less one at the top and two at
// the bottom) waits for the release; the release picks a button by x alone.
// SAVE answers from one column left of its text to four short of its end, LOAD
// from its first column to three short of its end, (X) from three columns in
// to six short of its end.
inline constexpr Rect kSaveHit{24, 161, 84, 173};
inline constexpr Rect kLoadHit{100, 161, 160, 173};
inline constexpr Rect kCloseHit{178, 161, 216, 173};
// The prompt's words answer one row in from their top and bottom; OVERWRITE
// from its first column to two short of its end, CANCEL from two columns in to
// two short of its end.
inline constexpr Rect kOverwriteHit{45, 137, 114, 142};
inline constexpr Rect kCancelHit{143, 137, 186, 142};

}  // namespace trevola::layout
