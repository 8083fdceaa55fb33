// The album's layout and its name dialog's: how the parts fit together.

#include "layout/album_layout.h"

#include <gtest/gtest.h>

namespace trevola::layout {
namespace {

bool inside(const Rect& outer, const Rect& inner) {
  return outer.contains(inner.left, inner.top) && outer.contains(inner.right, inner.bottom);
}

TEST(AlbumLayout, EveryColumnsFrameLiesOnTheScreenAndTheLastIsTheStripColumn) {
  for (int column = 0; column <= kLastAlbumColumn; column += kAlbumColumnStep)
    EXPECT_TRUE(inside(kScreen, albumFrame(column))) << column;
  EXPECT_EQ(kLastAlbumColumn % kAlbumColumnStep, 0) << "the pointer reaches the last column";
  const Rect last = albumFrame(kLastAlbumColumn);
  EXPECT_TRUE(last.left == kStripColumn.left && last.right == kStripColumn.right);
}

TEST(AlbumLayout, TheSlotDigitLiesInsideItsColumnsFrame) {
  const Rect frame = albumFrame(0).inset(1);
  const Rect digit = textBox(kAlbumDigitOffset, 1, kAlbumDigitScale);
  EXPECT_TRUE(inside(frame, digit));
}

// The name is redrawn by putting the kept field back first: a longest name
// that ran past the field would leave its old letters on the screen.
TEST(AlbumDialogLayout, TheFieldCoversTheLongestNameAndLiesInTheFrame) {
  constexpr int kLongestName = 8;
  EXPECT_TRUE(inside(kAlbumNameField, textBox(kAlbumNameText, kLongestName, kAlbumTextScale)));
  EXPECT_TRUE(inside(kAlbumDialogFrame, kAlbumNameField));
}

TEST(AlbumDialogLayout, TheTitleLiesInTheFrameAboveTheField) {
  const Rect title = textBox(kAlbumTitleText, 10, kAlbumTextScale);  // "SAVE ALBUM"
  EXPECT_TRUE(inside(kAlbumDialogFrame, title));
  EXPECT_LT(title.bottom, kAlbumNameField.top) << "putting the field back keeps the title";
}

}  // namespace
}  // namespace trevola::layout
