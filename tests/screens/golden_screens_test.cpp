// Whole sessions through trevola-play, from the title, compared byte for byte
// with the golden screens of tests/data/golden: the full-screen editor, the
// strip preview, the screen saver, the save/load dialog and its overwrite
// prompt, each as its script in tests/data/play leaves it. The animations'
// screens depend on the costs in machine/costs.h: a change of the machine's
// pace makes them anew (tests/README.md says how).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/golden.h"
#include "support/play_run.h"
#include "support/screen_probe.h"

namespace trevola {
namespace {

namespace fs = std::filesystem;

struct GoldenSession {
  const char* name;  // of the script and of the golden screen
  std::vector<std::pair<const char*, const char*>> inputs;  // in tests/data/files, name in DIR
};

class GoldenScreens : public ::testing::TestWithParam<GoldenSession> {};

TEST_P(GoldenScreens, MatchByteForByte) {
  const GoldenSession& session = GetParam();
  const testing::TempDir work;
  for (const auto& [fixture, name] : session.inputs) {
    fs::copy_file(fs::path(TREVOLA_TEST_DATA) / "files" / fixture, work / name);
  }
  const std::string name = session.name;
  ASSERT_TRUE(testing::playScript(work.path(), name + ".play", work / "screen.raw"));
  testing::expectScreen(work.read("screen.raw"), name);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, GoldenScreens,
    ::testing::Values(GoldenSession{"full_screen_editor", {}}, GoldenSession{"strip_preview", {}},
                      GoldenSession{"screen_saver", {}}, GoldenSession{"files_dialog", {}},
                      GoldenSession{"files_overwrite_prompt", {{"one_byte.trv", "pic.trv"}}}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace trevola
