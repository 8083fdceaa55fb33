// The names of a save's new files and the removal of those a kill left behind.

#include "machine/save_copies.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/files.h"

namespace trevola::machine {
namespace {

namespace fs = std::filesystem;

TEST(SaveCopies, FreshNamesAreHiddenFromDosAndKnownAsCopies) {
  std::set<std::string> names;
  for (int i = 0; i < 100; ++i) {
    const std::string name = newCopyName("ART.TRV");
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
        // Anything else stays: other suffixes, names DOS could not have made, a
        // unique part of another length or with other characters.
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
