// The full-screen editor, the strip preview and the screen saver as trevola-play
// leaves them after a script from the editor, compared byte for byte with the
// screens in tests/data/screens. A script's screen is made anew, in an empty
// directory DIR, with
//   build/trevola-play --seed 3600 --dir DIR --screen tests/data/screens/NAME.raw
//   tests/data/play/NAME.play
// The animations' screens depend on the costs in machine/costs.h: a change of
// the machine's pace makes them anew.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "picture/picture_fixture.h"
#include "support/harness.h"
#include "support/play_run.h"

namespace trevola {
namespace {

std::vector<std::uint8_t> readBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class GoldenScreens : public ::testing::TestWithParam<const char*> {};

TEST_P(GoldenScreens, MatchByteForByte) {
  const std::string name = GetParam();
  const testing::TempDir work;
  const std::string screenFile = (work.path() / "screen.raw").string();
  ASSERT_TRUE(testing::playScript(work.path(), name + ".play", screenFile));
  const auto expected = readBytes(std::string(TREVOLA_TEST_DATA) + "/screens/" + name + ".raw");
  ASSERT_EQ(expected.size(), 64000u);
  EXPECT_EQ(picture::testing::screenDifference(readBytes(screenFile), expected), "");
}

INSTANTIATE_TEST_SUITE_P(Screens, GoldenScreens,
                         ::testing::Values("full_screen_editor", "strip_preview", "screen_saver"));

}  // namespace
}  // namespace trevola
