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

// Runs the script in `work` after copying its inputs there; returns the names
// of the inputs. With a screen file, the screen at the end is written to it.
std::vector<std::string> runPlay(const PlayFilesCase& c, const testing::TempDirectory& work,
                                 const std::string& screen = "") {
  std::vector<std::string> names;
  for (const auto& [fixture, name] : c.inputs) {
    fs::copy_file(kData / "files" / fixture, work / name);
    names.push_back(name);
  }
  std::string command = std::string("'") + TREVOLA_PLAY + "' --seed 3600 --dir '" +
                        work.path().string() + "' '" + (kData / "play" / c.script).string() + "'";
  if (!screen.empty()) command += " --screen '" + screen + "'";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  return names;
}

std::vector<std::uint8_t> readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PlayFiles : public ::testing::TestWithParam<PlayFilesCase> {};

TEST_P(PlayFiles, WriteTheExpectedFiles) {
  const PlayFilesCase& c = GetParam();
  const testing::TempDirectory work;
  std::vector<std::string> expectedNames = runPlay(c, work);
  const std::string stem = fs::path(c.script).stem().string();
  for (const auto& entry : fs::directory_iterator(kData / "files" / stem)) {
    const std::string name = entry.path().filename().string();
    expectedNames.push_back(name);
    EXPECT_EQ(work.read(name), readFile(entry.path())) << name;
  }
  std::sort(expectedNames.begin(), expectedNames.end());
  EXPECT_EQ(work.entries(), expectedNames) << "no other file is written";
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, PlayFiles,
    ::testing::Values(PlayFilesCase{"files_save_export.play", {}},
                      PlayFilesCase{"files_load_export.play", {{"five_patterns.trv", "in.trv"}}}),
    [](const auto& param) { return fs::path(param.param.script).stem().string(); });

// Golden screens at a fixed seed, byte for byte: the dialog and the overwrite prompt.
class PlayScreens : public ::testing::TestWithParam<PlayFilesCase> {};

TEST_P(PlayScreens, LeaveTheExpectedScreen) {
  const PlayFilesCase& c = GetParam();
  const testing::TempDirectory work;
  runPlay(c, work, (work / "screen.raw").string());
  const std::string stem = fs::path(c.script).stem().string();
  EXPECT_TRUE(work.read("screen.raw") == readFile(kData / "files" / (stem + ".screen")))
      << "the screen differs from tests/data/files/" << stem << ".screen";
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, PlayScreens,
    ::testing::Values(PlayFilesCase{"files_dialog.play", {}},
                      PlayFilesCase{"files_overwrite_prompt.play", {{"one_byte.trv", "pic.trv"}}}),
    [](const auto& param) { return fs::path(param.param.script).stem().string(); });

}  // namespace
}  // namespace trevola
