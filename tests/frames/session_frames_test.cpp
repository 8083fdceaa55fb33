// The frames of a replay: frame k stands for k * every of session time and
// shows the first tick at or after it, so a jump of the clock gives the
// frames it passes over the screen of the tick that ends it.

#include "frames/session_frames.h"

#include <gtest/gtest.h>

#include <ostream>

#include "support/files.h"

namespace trevola {
namespace {

struct TickCase {
  const char* name;
  machine::Micros tick;  // session time of the tick, after one at 0
  std::size_t first;     // the frames due then, none when count is 0
  std::size_t count;
};

void PrintTo(const TickCase& c, std::ostream* os) {
  *os << c.name;
}

class FrameTakerTicks : public ::testing::TestWithParam<TickCase> {};

TEST_P(FrameTakerTicks, GiveTheFramesDueByThen) {
  const TickCase& c = GetParam();
  const testing::TempDir work;
  machine::Machine m(work.path());
  machine::HostPort host(m);
  frames::FrameTaker taker(250);
  ASSERT_EQ(taker.take(host)->count, 1u);  // frame 0 at the first tick
  EXPECT_FALSE(taker.take(host)) << "a second tick at the same time takes nothing";
  host.advance(c.tick);
  const auto due = taker.take(host);
  ASSERT_EQ(due.has_value(), c.count > 0);
  if (due) {
    EXPECT_EQ(due->first, c.first);
    EXPECT_EQ(due->count, c.count);
  }
  EXPECT_EQ(taker.taken(), c.first + c.count + (c.count == 0 ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Ticks, FrameTakerTicks,
                         ::testing::Values(TickCase{"BeforeTheNextMoment", 249, 0, 0},
                                           TickCase{"AtTheNextMoment", 250, 1, 1},
                                           TickCase{"JustAfterIt", 251, 1, 1},
                                           TickCase{"AJumpOverThreeMoments", 1000, 1, 4},
                                           TickCase{"AJumpToJustBeforeTheFifth", 1249, 1, 4}),
                         [](const auto& test) { return std::string(test.param.name); });

// A frame shows the host's screen and its pointer, which the picture draws in.
TEST(FrameTaker, AFrameShowsTheScreenAndThePointerOfItsTick) {
  const testing::TempDir work;
  machine::Machine m(work.path());
  machine::HostPort host(m);
  m.setPixel(5, 5, 12);
  m.setPixel(100, 50, 9);
  m.mouse(1);
  host.setPointer(100, 50, 0);
  frames::FrameTaker taker(1000);
  const auto due = taker.take(host);
  ASSERT_TRUE(due);
  const std::vector<std::uint8_t> shown = frames::picture(due->shot);
  EXPECT_EQ(shown[5 * 320 + 5], 12);
  EXPECT_EQ(shown[50 * 320 + 100], 0) << "the pointer's outline at its tip";
  EXPECT_EQ(shown[52 * 320 + 101], 15) << "its fill";
  EXPECT_EQ(due->shot.screen[50 * 320 + 100], 9) << "the screen itself stays without the pointer";
  m.mouse(2);
  EXPECT_EQ(frames::picture(frames::shotOf(host))[52 * 320 + 101], 0)
      << "a hidden pointer is not drawn";
}

}  // namespace
}  // namespace trevola
