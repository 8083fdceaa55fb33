// Files replaced whole: nothing of a new file shows until it is complete, a
// file that is not committed leaves the old one and nothing beside it, a
// replaced file keeps its mode and its links; the names of the new files, and
// the removal of those a kill left behind.

#include "machine/replace_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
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
    // The new file has no name yet, or one of its own that the start-up sweep knows.
    for (const std::string& name : dir.entries()) {
      EXPECT_TRUE(name == "out.raw" || isCopyName(name)) << name;
    }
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

TEST(SaveCopies, FreshNamesAreHiddenFromDosAndKnownAsCopies) {
  std::set<std::string> names;
  for (int i = 0; i < 100; ++i) {
    const std::string name = newCopyName(i % 2 == 0 ? "ART.TRV" : "time lapse.gif");
    EXPECT_TRUE(isCopyName(name)) << name;
    EXPECT_EQ(name.front(), '.') << name;
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 100U) << "each name is new";
}

struct CopyNameCase {
  const char* name;
  bool copy;
};

class CopyNameTest : public ::testing::TestWithParam<CopyNameCase> {};

TEST_P(CopyNameTest, KnowsOnlyTheProgramsOwnCopies) {
  EXPECT_EQ(isCopyName(GetParam().name), GetParam().copy) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Names, CopyNameTest,
    ::testing::Values(
        // The fixed name of earlier versions, and the fresh names of this one.
        CopyNameCase{"art.trv.trevola-tmp", true}, CopyNameCase{"ART.ANS.trevola-tmp", true},
        CopyNameCase{"trevola.pix.trevola-tmp", true}, CopyNameCase{"x.trevola-tmp", true},
        CopyNameCase{".art.trv.Ab12Cd.trevola-tmp", true},
        CopyNameCase{".X.Qw3456.trevola-tmp", true},
        // A tool's output, whose name need not be a DOS name.
        CopyNameCase{".time lapse.gif.Qw3456.trevola-tmp", true},
        // Anything else stays: other suffixes, fixed names DOS could not have
        // made, a unique part of another length or with other characters.
        CopyNameCase{"art.trv", false}, CopyNameCase{"art.trv.trevola-tmp.bak", false},
        CopyNameCase{"notes.trevola-tmp.txt", false}, CopyNameCase{".trevola-tmp", false},
        CopyNameCase{"longfilename.trv.trevola-tmp", false},
        CopyNameCase{".art.trv.Ab12C.trevola-tmp", false},
        CopyNameCase{".art.trv.Ab1-Cd.trevola-tmp", false},
        CopyNameCase{".hidden.trevola-tmp", false}, CopyNameCase{"..Ab12Cd.trevola-tmp", false}));

class StaleCopies : public ::testing::Test {
 protected:
  // A file last written `minutes` ago.
  void writeOld(const std::string& name, int minutes, const std::string& text = "half") {
    dir.write(name, text);
    fs::last_write_time(dir / name,
                        fs::file_time_type::clock::now() - std::chrono::minutes(minutes));
  }
  testing::TempDir dir;
  testing::TempDir elsewhere;
};

TEST_F(StaleCopies, OldCopiesGoYoungOnesAndEverythingElseStay) {
  fs::create_directories(dir / "Art" / "old");
  fs::create_directory(dir / "not a dos name");
  writeOld("art.trv.trevola-tmp", 60);
  writeOld(".art.trv.Ab12Cd.trevola-tmp", 10);
  writeOld("Art/one.ans.trevola-tmp", 60);
  writeOld("Art/old/.x.trv.Qw3456.trevola-tmp", 60);
  // Another instance may be saving this one now.
  writeOld(".new.trv.Zx9876.trevola-tmp", 1);
  // Not the program's, or where no save of the program goes.
  writeOld("art.trv", 60, "art");
  writeOld("notes.trevola-tmp.txt", 60);
  writeOld("not a dos name/a.trv.trevola-tmp", 60);
  fs::create_directory(dir / "b.trv.trevola-tmp");

  EXPECT_EQ(removeStaleCopies(dir.path()), 4);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{".new.trv.Zx9876.trevola-tmp", "Art",
                                                     "art.trv", "b.trv.trevola-tmp",
                                                     "not a dos name", "notes.trevola-tmp.txt"}));
  EXPECT_TRUE(fs::is_empty(dir / "Art" / "old"));
  EXPECT_EQ(dir.readText("art.trv"), "art");
  EXPECT_TRUE(fs::exists(dir / "not a dos name" / "a.trv.trevola-tmp"));
}

// A tool killed while writing its output into the folder leaves no file, or
// one the sweep removes once it is old.
TEST_F(StaleCopies, ATooledOutputCutShortIsSweptToo) {
  dir.write("timelapse.gif", "old");
  ReplacementFile output(dir / "timelapse.gif");
  ASSERT_GE(output.descriptor(), 0) << output.error();
  for (const std::string& name : dir.entries()) {
    if (name != "timelapse.gif") writeOld(name, 60);
  }
  removeStaleCopies(dir.path());
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"timelapse.gif"});
  EXPECT_EQ(dir.readText("timelapse.gif"), "old");
}

TEST_F(StaleCopies, NoLinkIsFollowedOrRemoved) {
  elsewhere.write("x.trv.trevola-tmp", "theirs");
  fs::last_write_time(elsewhere / "x.trv.trevola-tmp",
                      fs::file_time_type::clock::now() - std::chrono::hours(1));
  fs::create_directory_symlink(elsewhere.path(), dir / "linked");
  fs::create_symlink(elsewhere / "x.trv.trevola-tmp", dir / "y.trv.trevola-tmp");

  EXPECT_EQ(removeStaleCopies(dir.path()), 0);
  EXPECT_EQ(elsewhere.readText("x.trv.trevola-tmp"), "theirs");
  EXPECT_TRUE(fs::is_symlink(dir / "y.trv.trevola-tmp"));
}

}  // namespace
}  // namespace trevola::machine
