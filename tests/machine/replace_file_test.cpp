// Output files replaced whole: nothing of a new file shows until it is
// complete, a file that is not committed leaves the old one and nothing
// beside it, and a replaced file keeps its mode and its links.

#include "machine/replace_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/files.h"

namespace trevola::machine {
namespace {

namespace fs = std::filesystem;

const std::vector<std::uint8_t> kNew{'n', 'e', 'w'};

mode_t modeOf(const fs::path& file) {
  struct stat status {};
  EXPECT_EQ(::stat(file.c_str(), &status), 0);
  return status.st_mode & 07777;
}

TEST(ReplaceFile, ANewFileShowsOnlyOnceCommitted) {
  testing::TempDir dir;
  dir.write("out.raw", "old");
  {
    ReplacementFile file(dir / "out.raw");
    ASSERT_GE(file.descriptor(), 0) << file.error();
    ASSERT_EQ(::write(file.descriptor(), kNew.data(), kNew.size()), 3);
    EXPECT_EQ(dir.readText("out.raw"), "old");
    EXPECT_EQ(dir.entries().size(), 2u);  // the new file beside it, under a name of its own
  }
  // Never committed, as in a write that failed: the old file, and nothing else.
  EXPECT_EQ(dir.readText("out.raw"), "old");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.raw"});
}

TEST(ReplaceFile, KeepsTheModeOfTheFileItReplaces) {
  testing::TempDir dir;
  dir.write("out.raw", "old");
  ::chmod((dir / "out.raw").c_str(), 0640);
  std::string error;
  ASSERT_TRUE(replaceFileWhole(dir / "out.raw", kNew, error)) << error;
  EXPECT_EQ(dir.readText("out.raw"), "new");
  EXPECT_EQ(modeOf(dir / "out.raw"), 0640u);
  const mode_t before = ::umask(027);
  ASSERT_TRUE(replaceFileWhole(dir / "fresh.raw", kNew, error)) << error;
  ::umask(before);
  EXPECT_EQ(modeOf(dir / "fresh.raw"), 0640u);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"fresh.raw", "out.raw"}));
}

TEST(ReplaceFile, ThroughALinkReplacesTheFileItNames) {
  testing::TempDir dir;
  fs::create_directory(dir / "real");
  dir.write("real/out.raw", "old");
  fs::create_symlink("real/out.raw", dir / "out.raw");
  std::string error;
  ASSERT_TRUE(replaceFileWhole(dir / "out.raw", kNew, error)) << error;
  EXPECT_TRUE(fs::is_symlink(dir / "out.raw"));
  EXPECT_EQ(dir.readText("real/out.raw"), "new");
}

TEST(ReplaceFile, AFolderThatCannotBeWrittenGivesTheReason) {
  std::string error;
  EXPECT_FALSE(replaceFileWhole("/no-such-folder/out.raw", kNew, error));
  EXPECT_EQ(error, "No such file or directory");
}

}  // namespace
}  // namespace trevola::machine
