// The full-screen editor, the strip preview and the screen saver as trevola-play
// leaves them after a script from the editor, compared byte for byte with the
// screens in tests/data/screens. A script's screen is made anew, in an empty
// directory DIR, with
//   build/trevola-play --seed 3600 --dir DIR --screen tests/data/screens/NAME.raw
//   tests/data/play/NAME.play
// The animations' screens depend on the costs in platform/costs.h: a change of
// the machine's pace makes them anew.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "picture/picture_fixture.h"
#include "support/harness.h"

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
  const std::string command = std::string("'") + TREVOLA_PLAY + "' --seed 3600 --dir '" +
                              work.path().string() + "' --screen '" + screenFile + "' '" +
                              TREVOLA_TEST_DATA + "/play/" + name + ".play'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  const auto expected = readBytes(std::string(TREVOLA_TEST_DATA) + "/screens/" + name + ".raw");
  ASSERT_EQ(expected.size(), 64000u);
  EXPECT_EQ(picture::testing::screenDifference(readBytes(screenFile), expected), "");
}

INSTANTIATE_TEST_SUITE_P(Screens, GoldenScreens,
                         ::testing::Values("full_screen_editor", "strip_preview", "screen_saver"));

}  // namespace
}  // namespace trevola
