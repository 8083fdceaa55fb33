// The sessions folder: only journals are read, ordered, kept or removed; the
// newest are found by their start time; a new journal is private.

#include "journal/session_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "journal/format.h"
#include "journal/recorder.h"
#include "support/files.h"

namespace trevola {
namespace {

namespace fs = std::filesystem;
using journal::KeptSession;

// The bytes of a journal that started at `startUnixMs`, with `keys` keys in it.
std::vector<std::uint8_t> journalBytes(std::int64_t startUnixMs, int keys) {
  auto sink = std::make_unique<journal::MemorySink>();
  auto* bytes = sink.get();
  journal::Recorder recorder(std::move(sink), journal::currentHeader(0, startUnixMs), {});
  recorder.clockRead(0, 100.0);
  for (int i = 0; i < keys; ++i) recorder.keyPushed(1000 * (i + 1), "a");
  recorder.finish(100'000);
  return bytes->bytes();
}

std::vector<std::string> namesOf(const std::vector<KeptSession>& sessions) {
  std::vector<std::string> names;
  for (const auto& session : sessions) names.push_back(session.file.filename().string());
  return names;
}

mode_t modeOf(const fs::path& path) {
  struct stat status {};
  ::stat(path.c_str(), &status);
  return status.st_mode & 0777;
}

// Only regular files with the journal's magic are sessions; a text file, an
// empty file and links are neither listed nor removed, whatever their names.
TEST(SessionsFolder, OnlyJournalsCountAndNothingElseIsTouched) {
  const testing::TempDir folder;
  folder.write("2030-01-01T00-00-00.000Z.trvj", journalBytes(2000, 1));
  folder.write("AAA.trvj", std::string_view("not a journal\n"));
  folder.write("0-my-important-work.trvj", std::string_view("my notes"));
  folder.write("empty.trvj", std::string_view(""));
  folder.write("old.txt", journalBytes(1000, 1));
  fs::create_symlink(folder / "2030-01-01T00-00-00.000Z.trvj", folder / "link.trvj");
  fs::create_directory(folder / "folder.trvj");

  EXPECT_EQ(namesOf(journal::sessionsIn(folder.path())),
            std::vector<std::string>{"2030-01-01T00-00-00.000Z.trvj"});
  journal::pruneSessions(folder.path(), 0);
  for (const char* name : {"AAA.trvj", "0-my-important-work.trvj", "empty.trvj", "old.txt",
                           "link.trvj", "folder.trvj"})
    EXPECT_TRUE(fs::exists(fs::symlink_status(folder / name))) << name;
}

// Names say nothing: a clock once ahead named journals in the future.
TEST(SessionsFolder, NewestIsByStartTimeAndHoldsWork) {
  const testing::TempDir folder;
  folder.write("9999-a.trvj", journalBytes(1000, 2));
  folder.write("0000-b.trvj", journalBytes(3000, 1));
  folder.write("5555-c.trvj", journalBytes(4000, 0));  // newest, but no input in it
  EXPECT_EQ(namesOf(journal::sessionsIn(folder.path())),
            (std::vector<std::string>{"5555-c.trvj", "0000-b.trvj", "9999-a.trvj"}));
  EXPECT_EQ(journal::newestWithWork(folder.path()), folder / "0000-b.trvj");
}

TEST(SessionsFolder, PruningKeepsTheNewestWithWorkAndSparesTheResumedOne) {
  const testing::TempDir folder;
  for (int i = 0; i < 6; ++i)
    folder.write("s" + std::to_string(i) + ".trvj", journalBytes(1000 * i, i == 4 ? 0 : 1));
  journal::pruneSessions(folder.path(), 3, folder / "s0.trvj");
  // s5, s3 and s2 hold work; s4 (none) lies among them; s1 goes; s0 is spared.
  EXPECT_EQ(namesOf(journal::sessionsIn(folder.path())),
            (std::vector<std::string>{"s5.trvj", "s4.trvj", "s3.trvj", "s2.trvj", "s0.trvj"}));
}

TEST(SessionsFolder, ANewJournalIsPrivateInAPrivateFolder) {
  const testing::TempDir work;
  const fs::path folder = work / "state" / "sessions";
  std::string error;
  auto first = journal::createJournalFile(folder, 1'700'000'000'000, error);
  auto second = journal::createJournalFile(folder, 1'700'000'000'000, error);
  ASSERT_TRUE(first && second) << error;  // the same millisecond gets a name of its own
  EXPECT_EQ(modeOf(folder), 0700u);
  for (const auto& entry : fs::directory_iterator(folder))
    EXPECT_EQ(modeOf(entry.path()), 0600u) << entry.path();
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
}

// A journal is not made in the program's own folder, which holds only what is
// saved, whichever path names that folder.
TEST(SessionsFolder, TheProgramsOwnDirectoryIsRefused) {
  const testing::TempDir work;
  const testing::TempDir elsewhere;
  fs::create_directory_symlink(work.path(), elsewhere / "link");
  for (const fs::path& folder :
       {work.path(), work.path() / ".", work.path() / "", elsewhere / "link",
        work.path().parent_path() / "." / work.path().filename()}) {
    std::string error;
    EXPECT_FALSE(journal::makeSessionJournal(folder, work.path(), 1000, std::nullopt, error))
        << folder;
    EXPECT_NE(error.find("the program's own directory"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_empty(work.path())) << folder;
  }
}

class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(SessionsFolder, ARelativeStateHomeIsIgnored) {
  const ScopedEnvironment dir("TREVOLA_JOURNAL_DIR", nullptr);
  const ScopedEnvironment home("HOME", "/home/someone");
  {
    const ScopedEnvironment state("XDG_STATE_HOME", "relative/state");
    EXPECT_EQ(journal::journalFolder(), fs::path("/home/someone/.local/state/trevola/sessions"));
  }
  const ScopedEnvironment state("XDG_STATE_HOME", "/var/state");
  EXPECT_EQ(journal::journalFolder(), fs::path("/var/state/trevola/sessions"));
}

}  // namespace
}  // namespace trevola
