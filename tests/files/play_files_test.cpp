// Whole sessions through trevola-play that save, load and export through the
// dialog: each script in tests/data/play runs in a fresh directory holding its
// input files, and every file it writes is compared with the expected one.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/screen_probe.h"

namespace trevola {
namespace {

namespace fs = std::filesystem;

struct PlayFilesCase {
  const char* script;
  std::vector<std::pair<const char*, const char*>> inputs;  // fixture, name in the directory
};

const fs::path kData = TREVOLA_TEST_DATA;

class PlayFiles : public ::testing::TestWithParam<PlayFilesCase> {};

TEST_P(PlayFiles, WriteTheExpectedFiles) {
  const PlayFilesCase& c = GetParam();
  const testing::TempDirectory work;
  std::vector<std::string> expectedNames;
  for (const auto& [fixture, name] : c.inputs) {
    fs::copy_file(kData / "files" / fixture, work / name);
    expectedNames.push_back(name);
  }
  const std::string command = std::string("'") + TREVOLA_PLAY + "' --seed 3600 --dir '" +
                              work.path().string() + "' '" + (kData / "play" / c.script).string() +
                              "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;

  const std::string stem = fs::path(c.script).stem().string();
  for (const auto& entry : fs::directory_iterator(kData / "files" / stem)) {
    const std::string name = entry.path().filename().string();
    expectedNames.push_back(name);
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<std::uint8_t> expected{std::istreambuf_iterator<char>(in),
                                             std::istreambuf_iterator<char>()};
    EXPECT_EQ(work.read(name), expected) << name;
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
