// The event loop's pointer rules: the ToolPanel's hit map, every box with a
// point just inside and one just outside each of its inclusive edges, and the
// EditWindow top that SnapWindowTop derives from the pointer row.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "core/main_loop.h"
#include "support/screen_probe.h"

namespace trevola {
namespace {

constexpr const char* kKept = "kept";  // a hit that runs the kept KeyCommand
constexpr const char* kNone = "none";  // no row takes the press

struct HitCase {
  // `buttons` is a mask: 1 is the left button, 2 the right, 3 both and 0 none.
  int x, y, buttons;
  const char* command;  // the new KeyCommand, kKept or kNone
  // Expected to be true for the two digits and the mode labels, false for the ArrowPad and the
  // CommandBar; not compared when the case expects no hit.
  bool afterRelease = false;
  int scrollTarget = -1;  // -1: not set
};

std::ostream& operator<<(std::ostream& out, const HitCase& c) {
  return out << "(" << c.x << "," << c.y << ") buttons " << c.buttons;
}

class HitMap : public ::testing::TestWithParam<HitCase> {};

TEST_P(HitMap, GivesTheBoxsCommand) {
  const HitCase& c = GetParam();
  const auto hit = core::toolPanelHit(c.x, c.y, c.buttons);
  // A miss has nothing further to compare, so the case ends here and the checks below can read the
  // hit.
  if (std::string(c.command) == kNone) {
    EXPECT_FALSE(hit.has_value());
    return;
  }
  ASSERT_TRUE(hit.has_value());
  // An empty keyCommand reads as kKept here, so a hit that leaves the KeyCommand alone is told
  // apart from one that replaces it, and from a miss, which has no hit at all.
  EXPECT_EQ(hit->keyCommand.value_or(kKept), c.command);
  EXPECT_EQ(hit->afterRelease, c.afterRelease);
  EXPECT_EQ(hit->scrollTarget.value_or(-1), c.scrollTarget);
}

// The box is x 3 to 15 and y 153 to 167. Only the left button alone counts: the centre (9, 160)
// gives nothing for masks 2 and 3.
INSTANTIATE_TEST_SUITE_P(BrushSizeDigit, HitMap,
                         ::testing::Values(HitCase{3, 153, 1, "s", true}, HitCase{2, 153, 1, kNone},
                                           HitCase{3, 152, 1, kNone},
                                           HitCase{15, 167, 1, "s", true},
                                           HitCase{16, 167, 1, kNone}, HitCase{15, 168, 1, kNone},
                                           HitCase{9, 160, 2, kNone}, HitCase{9, 160, 3, kNone}));

// The same columns as the digit above, with rows 171 to 184.
INSTANTIATE_TEST_SUITE_P(StripSlotDigit, HitMap,
                         ::testing::Values(HitCase{3, 171, 1, "d", true}, HitCase{2, 171, 1, kNone},
                                           HitCase{3, 170, 1, kNone},
                                           HitCase{15, 184, 1, "d", true},
                                           HitCase{16, 184, 1, kNone}, HitCase{15, 185, 1, kNone},
                                           HitCase{9, 178, 2, kNone}));

// The pad is x 23 to 47 and y 151 to 185, split by the lines x = 35 and y = 170 into "o" upper
// left, "p" upper right, "[" lower left and "]" lower right. The mask picks the scroll target: 1
// gives 0 (Canvas), while 2 and 3 give 1 (StripColumn), so (23, 185) with both buttons is "[" on
// the StripColumn.
INSTANTIATE_TEST_SUITE_P(
    ArrowPad, HitMap,
    ::testing::Values(HitCase{23, 151, 1, "o", false, 0}, HitCase{22, 151, 1, kNone},
                      HitCase{23, 150, 1, kNone}, HitCase{34, 169, 1, "o", false, 0},
                      HitCase{36, 169, 1, "p", false, 0}, HitCase{47, 151, 2, "p", false, 1},
                      HitCase{48, 151, 2, kNone}, HitCase{34, 171, 1, "[", false, 0},
                      HitCase{23, 185, 3, "[", false, 1}, HitCase{23, 186, 1, kNone},
                      HitCase{36, 171, 2, "]", false, 1}, HitCase{47, 185, 1, "]", false, 0},
                      HitCase{48, 185, 1, kNone}, HitCase{47, 186, 1, kNone},
                      // The dividing lines set the scroll target and keep the KeyCommand.
                      HitCase{35, 160, 1, kKept, false, 0}, HitCase{35, 180, 2, kKept, false, 1},
                      HitCase{30, 170, 1, kKept, false, 0}, HitCase{40, 170, 2, kKept, false, 1}));

// Both labels span x 53 to 172, "t" on rows 152 to 157 and "w" on rows 163 to 168. Either button
// works, and the rows between the labels belong to neither.
INSTANTIATE_TEST_SUITE_P(
    ModeLabels, HitMap,
    ::testing::Values(HitCase{53, 152, 1, "t", true}, HitCase{52, 152, 1, kNone},
                      HitCase{53, 151, 1, kNone}, HitCase{172, 157, 2, "t", true},
                      HitCase{173, 157, 1, kNone}, HitCase{172, 158, 1, kNone},
                      HitCase{53, 163, 2, "w", true}, HitCase{52, 163, 1, kNone},
                      HitCase{53, 162, 1, kNone}, HitCase{172, 168, 1, "w", true},
                      HitCase{173, 168, 1, kNone}, HitCase{172, 169, 1, kNone}));

// The bar takes x 0 to 174 and y 190 to 199, so the drawn frame at row 189 and column 175 is
// outside it. The commands sit at x 13 to 42 (tab), 54 to 83 ("l"), 93 to 123 ("u") and 133 to 174
// ("q"); the gaps between them are hits that keep the KeyCommand.
INSTANTIATE_TEST_SUITE_P(CommandBar, HitMap,
                         ::testing::Values(HitCase{0, 190, 1, kKept}, HitCase{0, 189, 1, kNone},
                                           HitCase{12, 195, 1, kKept}, HitCase{13, 195, 1, "\t"},
                                           HitCase{42, 199, 2, "\t"}, HitCase{43, 195, 1, kKept},
                                           HitCase{53, 195, 1, kKept}, HitCase{54, 195, 1, "l"},
                                           HitCase{83, 190, 1, "l"}, HitCase{84, 195, 1, kKept},
                                           HitCase{92, 195, 1, kKept}, HitCase{93, 195, 1, "u"},
                                           HitCase{123, 195, 2, "u"}, HitCase{124, 195, 1, kKept},
                                           HitCase{132, 195, 1, kKept}, HitCase{133, 195, 1, "q"},
                                           HitCase{174, 199, 1, "q"}, HitCase{175, 199, 1, kNone},
                                           HitCase{150, 189, 1, kNone}));

// No button, no hit; the swatches and the ColourIndicator are not in the hit map.
INSTANTIATE_TEST_SUITE_P(Elsewhere, HitMap,
                         ::testing::Values(HitCase{100, 195, 0, kNone}, HitCase{30, 160, 0, kNone},
                                           HitCase{200, 160, 1, kNone},
                                           HitCase{140, 180, 1, kNone}));

// With `snap` off the top is the pointer row rounded down to a multiple of 10, so 57 gives 50;
// with it on the row is taken as it is.
struct SnapCase {
  bool snap;
  int pointerY, top;
};

std::ostream& operator<<(std::ostream& out, const SnapCase& c) {
  return out << "y " << c.pointerY << (c.snap ? " snapped freely" : " in steps of 10");
}

class SnapWindowTop : public ::testing::TestWithParam<SnapCase> {};

TEST_P(SnapWindowTop, GivesTheEditWindowTop) {
  const testing::TempDir dir;
  machine::Machine machine(dir.path());
  core::Program program(machine);
  // No run is needed: snapWindowTop works on these two fields, and pointerY is both its input and
  // its result.
  program.strips.snap = GetParam().snap;
  program.loop.pointerY = GetParam().pointerY;
  core::snapWindowTop(program);
  EXPECT_EQ(program.loop.pointerY, GetParam().top);
}

// Either way the top stops at 150, so that the window of 50 rows ends on the last screen row, 199.
// In steps of 10, row 160 therefore gives 150 and not 160.
INSTANTIATE_TEST_SUITE_P(Rows, SnapWindowTop,
                         ::testing::Values(SnapCase{false, 0, 0}, SnapCase{false, 9, 0},
                                           SnapCase{false, 10, 10}, SnapCase{false, 57, 50},
                                           SnapCase{false, 149, 140}, SnapCase{false, 150, 150},
                                           SnapCase{false, 159, 150}, SnapCase{false, 160, 150},
                                           SnapCase{false, 199, 150}, SnapCase{true, 0, 0},
                                           SnapCase{true, 57, 57}, SnapCase{true, 149, 149},
                                           SnapCase{true, 150, 150}, SnapCase{true, 151, 150},
                                           SnapCase{true, 199, 150}));

}  // namespace
}  // namespace trevola
