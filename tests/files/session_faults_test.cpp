// Whole sessions through trevola-play at the edges of the file system: copies
// left by a save cut short are gone after start-up, and a file-size limit fails
// a save like a full disk, without ending the program.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/process.h"

namespace trevola {
namespace {

namespace fs = std::filesystem;

testing::Command play(const testing::TempDir& work, const std::string& script) {
  return testing::Command({TREVOLA_PLAY, "--seed", "3600", "--dir", work.path().string(), "-"})
      .withInput(script);
}

void ageBy(const fs::path& file, std::chrono::minutes age) {
  fs::last_write_time(file, fs::file_time_type::clock::now() - age);
}

TEST(SessionFaults, CopiesLeftByASaveCutShortAreRemovedAtStartUp) {
  const testing::TempDir work;
  fs::create_directory(work / "sub");
  for (const std::string name :
       {"art.trv.trevola-tmp", ".art.trv.Ab12Cd.trevola-tmp", "sub/x.ans.trevola-tmp"}) {
    work.write(name, std::string(8192, '\0'));
    ageBy(work / name, std::chrono::minutes(30));
  }
  work.write(".young.trv.Qw3456.trevola-tmp", "a save going on now");
  work.write("art.trv", "art");
  const testing::Ran ran = play(work, "wait 100\n").run();
  EXPECT_EQ(ran.status, 0) << ran.errors;
  EXPECT_EQ(work.entries(),
            (std::vector<std::string>{".young.trv.Qw3456.trevola-tmp", "art.trv", "sub"}));
  EXPECT_TRUE(fs::is_empty(work / "sub"));
}

// The save over the old file needs more room than the limit leaves, as its
// old tail is kept; the next, smaller save works.
TEST(SessionFaults, AFileSizeLimitFailsTheSaveAndTheProgramGoesOn) {
  const testing::TempDir work;
  const std::string old(100'000, 'x');
  work.write("big.trv", old);
  const testing::Ran ran = play(work,
                                "key space\nwait 300\nkey l\ntype big\nkey enter\nwait 500\n"
                                "key o\nwait 2000\nkey x\nkey backspace\nkey backspace\n"
                                "key backspace\ntype ok\nkey enter\nwait 2000\n")
                               .withFileSizeLimit(80'000)
                               .run();
  EXPECT_EQ(ran.status, 0) << ran.errors;
  EXPECT_EQ(work.readText("big.trv"), old);
  EXPECT_EQ(work.entries(), (std::vector<std::string>{"big.trv", "ok.trv"}));
  EXPECT_GT(fs::file_size(work / "ok.trv"), 0U);
}

}  // namespace
}  // namespace trevola
