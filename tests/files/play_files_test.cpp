// Whole sessions through trevola-play that save, load and export through the
// dialog: each script in tests/data/play runs in a fresh directory holding its
// input files, and every file it writes is compared with the expected one.
// The dialog's screens are golden screens (screens/golden_screens_test.cpp).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/play_run.h"
#include "support/screen_probe.h"

namespace trevola {
namespace {

namespace fs = std::filesystem;

struct PlayFilesCase {
  const char* script;
  std::vector<std::pair<const char*, const char*>> inputs;  // fixture, name in the directory
};

const fs::path kData = TREVOLA_TEST_DATA;

// Runs the script in `work` after copying its inputs there; returns the names
// of the inputs.
std::vector<std::string> runPlay(const PlayFilesCase& c, const testing::TempDir& work) {
  std::vector<std::string> names;
  for (const auto& [fixture, name] : c.inputs) {
    fs::copy_file(kData / "files" / fixture, work / name);
    names.push_back(name);
  }
  EXPECT_TRUE(testing::playScript(work.path(), c.script));
  return names;
}

class PlayFiles : public ::testing::TestWithParam<PlayFilesCase> {};

TEST_P(PlayFiles, WriteTheExpectedFiles) {
  const PlayFilesCase& c = GetParam();
  const testing::TempDir work;
  std::vector<std::string> expectedNames = runPlay(c, work);
  const std::string stem = fs::path(c.script).stem().string();
  for (const auto& entry : fs::directory_iterator(kData / "files" / stem)) {
    const std::string name = entry.path().filename().string();
    expectedNames.push_back(name);
    EXPECT_EQ(work.read(name), testing::readFile(entry.path())) << name;
  }
  std::sort(expectedNames.begin(), expectedNames.end());
  EXPECT_EQ(work.entries(), expectedNames) << "no other file is written";
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, PlayFiles,
    ::testing::Values(PlayFilesCase{"files_save_export.play", {}},
                      PlayFilesCase{"files_load_export.play", {{"five_patterns.trv", "in.trv"}}}),
    [](const auto& param) { return fs::path(param.param.script).stem().string(); });

}  // namespace
}  // namespace trevola
