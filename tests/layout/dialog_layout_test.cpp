// The save/load dialog's layout: the edges where its hit boxes depart on
// purpose from what it draws, each with its reason, and the rectangles that
// must fit together.

#include "layout/dialog_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "layout/editor_layout.h"
#include "layout/odd_edge.h"

namespace trevola::layout {
namespace {

// Boxes the dialog's words with textBox at compile time, then hands each pair of answering edge
// and drawn edge, with the difference expected between them, to the OddEdges suite. The one body
// of that suite stands in editor_layout_test.cpp, so these cases need that file linked into the
// same test program. Two plain tests follow, for the order of the buttons and for what must lie
// inside what. The parts lean on each other: the top and bottom offsets are measured on one button
// of a row, and the sameRows checks carry them to its neighbours.
constexpr Rect kFormatValueText{kFormatValueLeft, kFormatText.y, kFormatLabel.right,
                                textBox(kFormatText, 1, kDialogTextScale).bottom};
// The count takes in the blank: 5 letters, 1 blank and 6 letters make 12 cells. A new wording
// needs a new count here, or the overrun cases below measure the wrong text.
constexpr Rect kPixelTextBox = textBox(kPixelText, 12, kDialogTextScale);  // "PIXEL DOUBLE"
constexpr Rect kSaveTextBox = textBox(kSaveText, 4, kDialogTextScale);
constexpr Rect kLoadTextBox = textBox(kLoadText, 4, kDialogTextScale);
constexpr Rect kCloseTextBox = textBox(kCloseText, 3, kDialogTextScale);  // "(X)"
constexpr Rect kOverwriteTextBox = textBox(kPromptChoices, 9, kPromptTextScale);
// The second word begins kCancelColumn cells after the first word's start, on the same y. The step
// is in cells of kGlyphSize pixels and is not multiplied by the text scale.
constexpr Rect kCancelTextBox =
    textBox({kPromptChoices.x + kCancelColumn * kGlyphSize, kPromptChoices.y}, 6, kPromptTextScale);

// OddEdge keeps only the pointer, so a reason must outlive the registration of the cases; a string
// literal does.
constexpr const char* kValueOnly =
    "the value answers, not the word FORMAT: TRV and ANSI share one box inside the label";

// Offsets are edge minus drawn, so +1 on a left or top edge and -2 on a right edge both move the
// box inward. Left and Top are measured from the value's text, Right and Bottom from the label
// around it, since the text may overrun the label.
INSTANTIATE_TEST_SUITE_P(
    DialogFormat, OddEdges,
    ::testing::Values(
        OddEdge{"Left", kFormatValueHit.left, kFormatValueText.left, +1, kValueOnly},
        OddEdge{"Right", kFormatValueHit.right, kFormatLabel.right, -2,
                "ANSI's last letter runs to x 217, past the label; the box stays inside it"},
        OddEdge{"Top", kFormatValueHit.top, kFormatValueText.top, +1, kValueOnly},
        OddEdge{"Bottom", kFormatValueHit.bottom, kFormatLabel.bottom, -3, kValueOnly}),
    [](const auto& param) { return std::string(param.param.name); });

constexpr const char* kInsideBox =
    "the pixel label answers inside its grey box, not on the text that overruns it";

// The first four cases compare the pointer's box with the grey label. The two Text cases compare
// two drawn things instead: the text starts one row above the label and ends two columns past it.
INSTANTIATE_TEST_SUITE_P(
    DialogPixel, OddEdges,
    ::testing::Values(
        OddEdge{"Left", kPixelHit.left, kPixelLabel.left, +2, kInsideBox},
        OddEdge{"Right", kPixelHit.right, kPixelLabel.right, -2, kInsideBox},
        OddEdge{"Top", kPixelHit.top, kPixelLabel.top, 0, kInsideBox},
        OddEdge{"Bottom", kPixelHit.bottom, kPixelLabel.bottom, -2, kInsideBox},
        OddEdge{"TextAboveBox", kPixelTextBox.top, kPixelLabel.top, -1,
                "the text's top row is drawn over the dialog's grey, above the box that clears it"},
        OddEdge{"TextPastBox", kPixelTextBox.right, kPixelLabel.right, +2,
                "the text's last two columns are drawn past the box that clears it"}),
    [](const auto& param) { return std::string(param.param.name); });

constexpr const char* kByX =
    "the release picks a button by x alone, so the gaps between the words close nothing";
constexpr const char* kRowOfPress = "a press on the words' first row or last two does nothing";

// A negative offset on a left edge widens the box: SaveLeft at -1 answers one pixel before the
// word's first cell. The two Row cases use SAVE alone and hold for LOAD and (X) only while the
// three boxes share their rows, which the first test below checks.
INSTANTIATE_TEST_SUITE_P(
    DialogButtons, OddEdges,
    ::testing::Values(OddEdge{"SaveLeft", kSaveHit.left, kSaveTextBox.left, -1, kByX},
                      OddEdge{"SaveRight", kSaveHit.right, kSaveTextBox.right, -4, kByX},
                      OddEdge{"LoadLeft", kLoadHit.left, kLoadTextBox.left, 0, kByX},
                      OddEdge{"LoadRight", kLoadHit.right, kLoadTextBox.right, -3, kByX},
                      OddEdge{"CloseLeft", kCloseHit.left, kCloseTextBox.left, +3,
                              "(X) answers from its X: a click on the bracket does not close"},
                      OddEdge{"CloseRight", kCloseHit.right, kCloseTextBox.right, -6,
                              "(X) answers to its X: a click on the bracket does not close"},
                      OddEdge{"RowTop", kSaveHit.top, kSaveTextBox.top, +1, kRowOfPress},
                      OddEdge{"RowBottom", kSaveHit.bottom, kSaveTextBox.bottom, -2, kRowOfPress}),
    [](const auto& param) { return std::string(param.param.name); });

constexpr const char* kInsideWords =
    "the prompt's words answer inside their letters; between them a click keeps the prompt";

// Top and Bottom are taken from the overwrite box alone; the cancel box follows through the
// sameRows check below.
INSTANTIATE_TEST_SUITE_P(
    DialogPrompt, OddEdges,
    ::testing::Values(
        OddEdge{"OverwriteLeft", kOverwriteHit.left, kOverwriteTextBox.left, 0, kInsideWords},
        OddEdge{"OverwriteRight", kOverwriteHit.right, kOverwriteTextBox.right, -2, kInsideWords},
        OddEdge{"CancelLeft", kCancelHit.left, kCancelTextBox.left, +2, kInsideWords},
        OddEdge{"CancelRight", kCancelHit.right, kCancelTextBox.right, -2, kInsideWords},
        OddEdge{"Top", kOverwriteHit.top, kOverwriteTextBox.top, +1, kInsideWords},
        OddEdge{"Bottom", kOverwriteHit.bottom, kOverwriteTextBox.bottom, -1, kInsideWords}),
    [](const auto& param) { return std::string(param.param.name); });

// Compares the vertical extent only; the boxes may stand at any x.
bool sameRows(const Rect& a, const Rect& b) {
  return a.top == b.top && a.bottom == b.bottom;
}

// Two opposite corners are enough for upright rectangles. Right and bottom are the last pixels
// that belong to a Rect, so an inner rectangle that touches the outer one's edge, or equals it,
// still passes.
bool inside(const Rect& outer, const Rect& inner) {
  return outer.contains(inner.left, inner.top) && outer.contains(inner.right, inner.bottom);
}

TEST(DialogLayout, ButtonsShareTheirRowLeftToRightWithGapsBetween) {
  EXPECT_TRUE(sameRows(kSaveHit, kLoadHit));
  EXPECT_TRUE(sameRows(kSaveHit, kCloseHit));
  EXPECT_TRUE(sameRows(kOverwriteHit, kCancelHit));
  // The + 1 demands a free column between the boxes. If one ended at x 50, the next could not
  // start at 51, where they would touch, but at 52 or later, leaving x 51 to neither.
  EXPECT_LT(kSaveHit.right + 1, kLoadHit.left);
  EXPECT_LT(kLoadHit.right + 1, kCloseHit.left);
  EXPECT_LT(kOverwriteHit.right + 1, kCancelHit.left);
}

// The dialog covers the Canvas and the ToolPanel only: the StripColumn stays
// visible and answers its own clicks.
TEST(DialogLayout, EverythingLiesOnTheDialogLeftOfTheStripColumn) {
  EXPECT_TRUE(inside(kLeftOfStripColumn, kDialogBackdrop));
  // The array takes its size from the list, so a new rectangle is simply added. The three text
  // boxes are listed beside their hit boxes because their letters reach further: (X) runs six
  // columns past the box that answers for it.
  const std::array rects{kFormatFrame,  kFormatLabel,    kPixelLabel,   kNameField,
                         kPromptFrame,  kFormatValueHit, kPixelHit,     kSaveHit,
                         kLoadHit,      kCloseHit,       kOverwriteHit, kCancelHit,
                         kPixelTextBox, kCloseTextBox,   kCancelTextBox};
  for (const Rect& r : rects) {
    // EXPECT lets the loop go on, so one run reports every rectangle that sticks out. The
    // coordinates are printed because a Rect carries no name.
    EXPECT_TRUE(inside(kDialogFrame, r))
        << r.left << "," << r.top << " - " << r.right << "," << r.bottom;
  }
  // Tighter than the loop, which would accept a label or a prompt word anywhere on the dialog,
  // even outside its own frame.
  EXPECT_TRUE(inside(kFormatFrame, kFormatLabel));
  EXPECT_TRUE(inside(kPromptFrame, kOverwriteHit) && inside(kPromptFrame, kCancelHit));
}

}  // namespace
}  // namespace trevola::layout
