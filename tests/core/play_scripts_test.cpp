// Whole sessions through trevola-play: each script in tests/data/play runs in
// a fresh directory, and the screen it leaves is compared with the expected cells.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/harness.h"
#include "support/play_run.h"

namespace trevola {
namespace {

struct Pixel {
  int x, y, colour;
};

struct PlayCase {
  const char* script;
  std::vector<Pixel> expected;
};

std::vector<std::uint8_t> playScreen(const char* script) {
  const testing::TempDir work;
  EXPECT_TRUE(testing::playScript(work.path(), script, work / "screen.raw"));
  return work.read("screen.raw");
}

class PlayScripts : public ::testing::TestWithParam<PlayCase> {};

TEST_P(PlayScripts, LeaveTheExpectedCells) {
  const auto screen = playScreen(GetParam().script);
  ASSERT_EQ(screen.size(), 64000u);
  for (const Pixel& p : GetParam().expected) {
    EXPECT_EQ(screen[static_cast<std::size_t>(p.y * 320 + p.x)], p.colour) << p.x << "," << p.y;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, PlayScripts,
    ::testing::Values(PlayCase{"paint.play",
                               {{30, 30, 12},
                                {32, 32, 12},
                                {33, 30, 0},
                                {30, 33, 0},
                                {90, 90, 10},
                                {95, 95, 10},
                                {96, 90, 0},
                                {90, 96, 0},
                                {140, 180, 10}}},
                      PlayCase{"strip_round_trip.play",
                               // The cell reached the Strip at 1:1 and came back into the Canvas.
                               {{250, 30, 12},
                                {251, 30, 0},
                                {250, 31, 0},
                                {30, 30, 12},
                                {32, 32, 12},
                                {33, 30, 0},
                                {0, 0, 0}}}),
    [](const auto& param) {
      std::string name = param.param.script;
      return name.substr(0, name.find('.'));
    });

}  // namespace
}  // namespace trevola
