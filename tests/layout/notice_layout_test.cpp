// The file failure notice's layout: every message DOS gives, and the album's
// headings, centred inside the notice's frame, top to bottom without overlap.

#include "layout/notice_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "machine/file_error.h"

namespace trevola::layout {
namespace {

bool inside(const Rect& outer, const Rect& inner) {
  return outer.contains(inner.left, inner.top) && outer.contains(inner.right, inner.bottom);
}

Rect centredText(std::string_view text, int top, int scale) {
  const int characters = static_cast<int>(text.size());
  return textBox({centredOnColumns(characters, scale), top}, characters, scale);
}

// Inside the frame, which the texts must not draw over.
constexpr Rect kInside = kNoticeBox.inset(1);

TEST(NoticeLayout, EveryFileMessageFitsInsideTheFrame) {
  for (int e = 1; e <= static_cast<int>(machine::FileError::kDeviceIoError); ++e) {
    const std::string_view message = machine::describe(static_cast<machine::FileError>(e));
    ASSERT_FALSE(message.empty()) << e;
    EXPECT_TRUE(inside(kInside, centredText(message, kNoticeMessageTop, kNoticeTextScale)))
        << message;
  }
}

TEST(NoticeLayout, TheHeadingsAndTheHintFitInsideTheFrameInRowsOfTheirOwn) {
  for (const std::string_view heading : {"ALBUM NOT SAVED", "ALBUM NOT LOADED"}) {
    EXPECT_TRUE(inside(kInside, centredText(heading, kNoticeHeadingTop, kNoticeHeadingScale)))
        << heading;
  }
  const Rect heading = centredText("ALBUM NOT LOADED", kNoticeHeadingTop, kNoticeHeadingScale);
  const Rect message = centredText("Disk full", kNoticeMessageTop, kNoticeTextScale);
  const Rect hint = centredText("PRESS A KEY", kNoticeHintTop, kNoticeTextScale);
  EXPECT_TRUE(inside(kInside, hint));
  EXPECT_LT(heading.bottom, message.top);
  EXPECT_LT(message.bottom, hint.top);
}

// Centred texts start on a character column, as the text output's rows do.
TEST(NoticeLayout, CentredTextsStartOnTheCharacterGrid) {
  EXPECT_EQ(centredOnColumns(11, 1), 14 * kGlyphSize) << "29 columns left over, 14 on the left";
  EXPECT_EQ(centredOnColumns(16, 2), 4 * kGlyphSize);
  EXPECT_EQ(kNoticeMessageTop % kGlyphSize, 0);
  EXPECT_EQ(kNoticeHintTop % kGlyphSize, 0);
}

}  // namespace
}  // namespace trevola::layout
