// A mouse event from the window or the page: the screen pixel under the host's
// pointer goes in, and the program reads it in the mouse driver's units.

#include "backends/host/pointer_input.h"

#include <gtest/gtest.h>

#include "machine/machine.h"

namespace trevola::backends {
namespace {

struct PixelCase {
  int windowX;       // in a 960 x 600 picture: three window pixels a screen pixel
  int screenX;       // the screen pixel shown there
  int programReads;  // the driver's horizontal position
};

class PointerInputTest : public testing::TestWithParam<PixelCase> {};

TEST_P(PointerInputTest, TheProgramReadsTheDriversHorizontalUnits) {
  const PixelCase& c = GetParam();
  machine::Machine machine;
  machine::HostPort host(machine);
  ClickHold hold;
  const ScreenPoint pixel = screenPixelAt({0, 0, 960, 600}, c.windowX, 300);
  ASSERT_EQ(pixel.x, c.screenX);
  applyPointer(host, hold, pixel, 1);
  const machine::MouseState read = machine.mouse(machine::Machine::kReadState);
  EXPECT_EQ(read.horizontal, c.programReads);
  EXPECT_EQ(read.vertical, 100);
  EXPECT_EQ(read.buttons, 1);
  EXPECT_EQ(host.pointer(), (machine::Pointer{c.screenX, 100, 1}));
}

INSTANTIATE_TEST_SUITE_P(Edges, PointerInputTest,
                         testing::Values(PixelCase{0, 0, 0}, PixelCase{3, 1, 2},
                                         PixelCase{478, 159, 318}, PixelCase{959, 319, 638},
                                         PixelCase{2000, 319, 638}, PixelCase{-40, 0, 0}));

TEST(PointerInputTest, SaysWhetherThePositionOrTheButtonsChanged) {
  machine::Machine machine;
  machine::HostPort host(machine);
  ClickHold hold;
  const PointerChange moved = applyPointer(host, hold, {10, 20}, 0);
  EXPECT_TRUE(moved.moved);
  EXPECT_TRUE(moved.changed);
  const PointerChange pressed = applyPointer(host, hold, {10, 20}, 2);
  EXPECT_FALSE(pressed.moved);
  EXPECT_TRUE(pressed.changed);
  const PointerChange same = applyPointer(host, hold, {10, 20}, 2);
  EXPECT_FALSE(same.changed);
  // The press is unread: its release must wait for the program.
  EXPECT_TRUE(hold.mustHold(host, 0));
}

}  // namespace
}  // namespace trevola::backends
