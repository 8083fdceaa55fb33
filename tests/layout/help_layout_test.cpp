// The help screen's layout: the frame rings the three credit lines, starting
// right under the mouse lines.

#include "layout/help_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "layout/editor_layout.h"
#include "layout/odd_edge.h"
#include "trevola_version.h"

namespace trevola::layout {
namespace {

bool inside(const Rect& outer, const Rect& inner) {
  return outer.contains(inner.left, inner.top) && outer.contains(inner.right, inner.bottom);
}

// The credit lines' lengths as help_screen.cpp prints them; the second starts
// with three spaces, so its ink begins in column 4.
constexpr int kFirstCredit = 32;
const int kSecondCredit =
    static_cast<int>(std::string("   VERSION " TREVOLA_VERSION " FOR THE VGA SCREEN").size());
constexpr int kSecondCreditSpaces = 3;
constexpr int kThirdCredit = 28;

TEST(HelpLayout, TheFrameRingsTheThreeCreditLines) {
  const int row = kHelpFirstCreditRow;
  const Rect first = textCells(row, kHelpFirstCreditColumn, kFirstCredit);
  const Rect second =
      textCells(row + 1, 1 + kSecondCreditSpaces, kSecondCredit - kSecondCreditSpaces);
  const Rect third = textCells(row + 2, kHelpThirdCreditColumn, kThirdCredit);
  for (const Rect& line : {first, second, third}) {
    EXPECT_TRUE(inside(kHelpCreditFrame.inset(1), line))
        << line.left << "," << line.top << " - " << line.right << "," << line.bottom;
  }
  EXPECT_TRUE(inside(kScreen, kHelpCreditFrame));
  EXPECT_LT(kHelpFirstCreditColumn + kFirstCredit - 1, kHelpThirdCreditColumn + kThirdCredit)
      << "the tab to the third line's column has passed on row 23 only";
}

INSTANTIATE_TEST_SUITE_P(
    Help, OddEdges,
    ::testing::Values(
        OddEdge{"FrameTop", kHelpCreditFrame.top, textCells(kHelpLastMouseRow, 1, 1).bottom, +1,
                "the frame starts on the pixel row after the mouse lines, round the blank row 21"},
        OddEdge{"FrameBottom", kHelpCreditFrame.bottom,
                textCells(kHelpFirstCreditRow + 2, 1, 1).bottom, +7,
                "the frame's bottom is the screen's last row but one, seven under the credits"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace trevola::layout
