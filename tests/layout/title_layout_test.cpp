// The title's and the intro banner's layout: every copy on the screen, each
// line clear of the next, the second copies overlapping the first for the
// relief, and the banner inside the Canvas.

#include "layout/title_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "layout/editor_layout.h"
#include "layout/odd_edge.h"
#include "trevola_version.h"

namespace trevola::layout {
namespace {

bool inside(const Rect& outer, const Rect& inner) {
  return outer.contains(inner.left, inner.top) && outer.contains(inner.right, inner.bottom);
}

struct Line {
  const char* text;
  EchoedText at;
};

// The title's lines as title.cpp draws them, top to bottom.
const std::array<Line, 6> kLines{{
    {"TREVOLA", kTitleName},
    {"Vask", kTitleAuthor},
    {"VERSION " TREVOLA_VERSION, kTitleVersion},
    {"A", kTitleA},
    {"ZoRBeL", kTitleGroup},
    {"Zevezazevid", kTitleMotto},
}};

Rect copyBox(const char* text, Point at, int scale) {
  return textBox(at, static_cast<int>(std::string(text).size()), scale);
}

TEST(TitleLayout, EveryCopyLiesOnTheScreen) {
  for (const Line& l : kLines) {
    EXPECT_TRUE(inside(kScreen, copyBox(l.text, l.at.first, l.at.scale))) << l.text;
    EXPECT_TRUE(inside(kScreen, copyBox(l.text, l.at.second, l.at.scale))) << l.text;
  }
}

// A line's second copy ends above the next line: the relief of one line never
// runs into the letters of the next.
TEST(TitleLayout, EachLineEndsAboveTheNext) {
  for (std::size_t k = 0; k + 1 < kLines.size(); ++k) {
    const Line& l = kLines[k];
    const Rect below = copyBox(l.text, l.at.second, l.at.scale);
    EXPECT_LT(below.bottom, kLines[k + 1].at.first.y) << l.text;
  }
}

// The second copy is drawn over the first a few pixels lower, by less than a
// letter's height, so the two overlap and colour each other's edges.
TEST(TitleLayout, TheSecondCopyOverlapsTheFirstFromBelow) {
  for (const Line& l : kLines) {
    const int drop = l.at.second.y - l.at.first.y;
    EXPECT_GT(drop, 0) << l.text;
    EXPECT_LT(drop, kGlyphSize * l.at.scale) << l.text;
    EXPECT_GE(l.at.second.x, l.at.first.x) << l.text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Title, OddEdges,
    ::testing::Values(OddEdge{"NameMovesRight", kTitleName.second.x, kTitleName.first.x, +2,
                              "the name alone is also moved right in its second copy"},
                      OddEdge{"MottoAtTheBottom",
                              copyBox("Zevezazevid", kTitleMotto.second, kTitleMotto.scale).bottom,
                              kScreen.bottom, -1,
                              "the motto's second copy ends one row above the screen's edge"}),
    [](const auto& param) { return std::string(param.param.name); });

std::array<Rect, 4> bannerRows() {
  std::array<Rect, 4> rows{};
  std::size_t k = 0;
  for (int y = kBannerFirstRow.y; y <= kBannerLastTop; y += kBannerRowStep) {
    const Rect first = copyBox("ZoRBeL", {kBannerFirstRow.x, y}, kBannerScale);
    const Rect second = copyBox("ZoRBeL", {kBannerFirstRow.x, y + kBannerEchoDrop}, kBannerScale);
    EXPECT_LT(k, rows.size()) << "four rows";
    if (k < rows.size()) rows[k++] = {first.left, first.top, second.right, second.bottom};
  }
  EXPECT_EQ(k, rows.size()) << "four rows";
  return rows;
}

// The banner is the Canvas's first picture: a row past the Canvas would be
// drawn over by the ToolPanel or captured into no cell.
TEST(BannerLayout, FourRowsEachClearOfTheNextInsideTheCanvas) {
  const std::array<Rect, 4> rows = bannerRows();
  for (std::size_t k = 0; k < rows.size(); ++k) {
    EXPECT_TRUE(inside(kCanvas, rows[k])) << k;
    if (k + 1 < rows.size()) {
      EXPECT_LT(rows[k].bottom, rows[k + 1].top) << k;
    }
  }
}

}  // namespace
}  // namespace trevola::layout
