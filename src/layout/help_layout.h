#pragma once
// The help screen's layout. It is printed in the text output's rows and
// columns (rect.h's textCells), line after line from the top; only the
// credits are placed: on rows 22 to 24 from the columns below, inside a frame
// that starts on the pixel row after the mouse lines (rows 17 to 20). The help
// screen takes keys only. tests/layout pins the frame round the credits.

#include "layout/rect.h"

namespace trevola::layout {

// The first credit line from column 5 of row 22; the second goes on from where
// its line break leaves the cursor (row 23, column 1); the third is tabbed to
// column 11, which the second line has passed, so it lands on row 24.
inline constexpr int kHelpFirstCreditColumn = 5;
inline constexpr int kHelpThirdCreditColumn = 11;
inline constexpr int kHelpFirstCreditRow = 22;
inline constexpr int kHelpLastMouseRow = 20;
inline constexpr Rect kHelpCreditFrame{10, 160, 309, 198};

}  // namespace trevola::layout
