// The command lines of the three executables: --help, --version and an
// unknown option, and where the window program keeps its files when the menu
// starts it. Runs without a display, so nothing here may open a window.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "journal/format.h"
#include "journal/recorder.h"
#include "support/files.h"
#include "support/harness.h"
#include "support/process.h"
#include "trevola_version.h"

namespace trevola {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

std::string firstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

using Output = testing::Ran;

// Runs `program` with the literal `arguments` and no display, so that a window
// it tried to open would fail; `environment` holds NAME=value settings.
Output runWithoutDisplay(const std::string& program, const std::string& arguments,
                         const std::vector<std::string>& environment = {}) {
  std::vector<std::string> argv = testing::words(arguments);
  argv.insert(argv.begin(), program);
  testing::Command command(std::move(argv));
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    command.withoutEnvironment(name);
  }
  for (const std::string& setting : environment) command.withEnvironment(setting);
  return command.run();
}

struct Case {
  const char* program;
  std::string arguments;
  int status;
  std::string firstOut;  // the first line of standard output
  std::string firstErr;  // the first line of standard error
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << fs::path(c.program).filename().string() << " " << c.arguments;
}

class ProgramCommandLine : public ::testing::TestWithParam<Case> {};

TEST_P(ProgramCommandLine, ExitStatusAndFirstLine) {
  const Case& c = GetParam();
  const Output ran = runWithoutDisplay(c.program, c.arguments);
  EXPECT_EQ(ran.status, c.status) << ran.errors;
  EXPECT_EQ(firstLine(ran.out), c.firstOut);
  EXPECT_EQ(firstLine(ran.errors), c.firstErr);
  // Bad usage is followed by the usage, on standard error.
  if (c.status == 2) {
    EXPECT_NE(ran.errors.find("\nusage: "), std::string::npos) << ran.errors;
  }
}

const std::string kVersionText(kVersion);

INSTANTIATE_TEST_SUITE_P(
    Programs, ProgramCommandLine,
    ::testing::Values(
        Case{TREVOLA_WINDOW, "--help", 0, "usage: trevola [OPTION]...", ""},
        Case{TREVOLA_WINDOW, "-h", 0, "usage: trevola [OPTION]...", ""},
        Case{TREVOLA_WINDOW, "--version", 0, "trevola " + kVersionText, ""},
        Case{TREVOLA_WINDOW, "--no-such-option", 2, "",
             "trevola: unknown option '--no-such-option'"},
        Case{TREVOLA_WINDOW, "picture.trv", 2, "", "trevola: unexpected argument 'picture.trv'"},
        Case{TREVOLA_PLAY, "--help", 0, "usage: trevola-play [OPTION]... [SCRIPT]", ""},
        Case{TREVOLA_PLAY, "--version", 0, "trevola-play " + kVersionText, ""},
        Case{TREVOLA_PLAY, "--no-such-option", 2, "",
             "trevola-play: unknown option '--no-such-option'"},
        Case{TREVOLA_CONVERT, "--help", 0, "usage: trevola-convert [options] INPUT... [-o OUTPUT]",
             ""},
        Case{TREVOLA_CONVERT, "--version", 0, "trevola-convert " + kVersionText, ""},
        Case{TREVOLA_CONVERT, "--no-such-option", 2, "",
             "trevola-convert: unknown option '--no-such-option'"}));

TEST(MenuStart, MakesTheFolderInTheHomeFolderBeforeTheWindow) {
  const TempDir home;
  const Output ran = runWithoutDisplay(TREVOLA_WINDOW, "--menu", {"HOME=" + home.path().string()});
  EXPECT_TRUE(fs::is_directory(home.path() / "TREVOLA"));
  EXPECT_EQ(ran.status, 1);
  EXPECT_NE(ran.errors.find("trevola: cannot open the window"), std::string::npos) << ran.errors;
}

TEST(MenuStart, AFileWhereTheFolderGoesIsNamedAndNoWindowOpens) {
  const TempDir home;
  std::ofstream(home.path() / "TREVOLA") << "not a folder";
  const Output ran = runWithoutDisplay(TREVOLA_WINDOW, "--menu", {"HOME=" + home.path().string()});
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(
      firstLine(ran.errors)
          .rfind("trevola: cannot make the folder " + (home.path() / "TREVOLA").string() + ": ", 0),
      0u)
      << ran.errors;
  EXPECT_EQ(testing::readText(home.path() / "TREVOLA"), "not a folder");
}

// A journal that started at `startUnixMs` with `keys` keys in it.
void writeJournal(const fs::path& file, std::int64_t startUnixMs, int keys) {
  auto sink = std::make_unique<journal::MemorySink>();
  auto* bytes = sink.get();
  journal::Recorder recorder(std::move(sink), journal::currentHeader(0, startUnixMs), {});
  for (int i = 0; i < keys; ++i) recorder.keyPushed(1'000'000 * (i + 1), "a");
  recorder.finish(90'000'000);
  testing::writeFile(file, bytes->bytes());
}

TEST(Sessions, ListedNewestFirstByStartTime) {
  const TempDir folder;
  const Output none = runWithoutDisplay(TREVOLA_WINDOW, "--sessions",
                                        {"TREVOLA_JOURNAL_DIR=" + folder.path().string()});
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.out, "no sessions kept in '" + folder.path().string() + "'\n");

  writeJournal(folder / "zzz-older.trvj", 1'700'000'000'000, 3);
  writeJournal(folder / "aaa-newer.trvj", 1'700'000'100'000, 1);
  folder.write("notes.trvj", std::string_view("not a journal"));
  const Output listed = runWithoutDisplay(
      TREVOLA_WINDOW, "--sessions", {"TREVOLA_JOURNAL_DIR=" + folder.path().string(), "TZ=UTC"});
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.out,
            "  1  2023-11-14 22:15    1:30         1 inputs    0 files  aaa-newer.trvj\n"
            "  2  2023-11-14 22:13    1:30         3 inputs    0 files  zzz-older.trvj\n");
}

TEST(Sessions, ARefusedResumeLeavesTheFolderAsItWas) {
  const TempDir folder;
  writeJournal(folder / "only.trvj", 1'700'000'000'000, 3);
  const std::vector<std::string> environment = {"TREVOLA_JOURNAL_DIR=" + folder.path().string()};
  const Output missing = runWithoutDisplay(TREVOLA_WINDOW, "--resume 2", environment);
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.errors.find("no session 2 in"), std::string::npos) << missing.errors;
  for (const char* arguments : {"--resume", "--resume 1", "--resume 1 --at 0:01"}) {
    const Output refused = runWithoutDisplay(TREVOLA_WINDOW, arguments, environment);
    EXPECT_EQ(refused.status, 1) << arguments;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
  const Output badTime = runWithoutDisplay(TREVOLA_WINDOW, "--resume --at 1:75", environment);
  EXPECT_EQ(badTime.status, 2);
}

// A name that would clear the screen and set the terminal's title, were it printed raw.
TEST(ProgramMessages, ShowControlCharactersInNamesEscaped) {
  const TempDir work;
  const std::string name = "e\x1b[2J\x1b]0;PWNED\ax";
  const std::string escaped = "e\\033[2J\\033]0;PWNED\\ax";
  testing::writeFile(work.path() / (name + ".pix"), std::string(10, '\1'));
  const struct {
    std::vector<std::string> argv;
    std::string shown;
  } cases[] = {
      {{TREVOLA_CONVERT, "--info", name + ".pix"}, escaped + ".pix\n"},
      {{TREVOLA_CONVERT, "--info", name + ".trv"}, "trevola-convert: " + escaped + ".trv: "},
      {{TREVOLA_CONVERT, name + ".pix", "-o", name + ".gif"}, "'" + escaped + ".gif'"},
      {{TREVOLA_PLAY, name + ".txt"}, "cannot read script '" + escaped + ".txt'"},
      {{TREVOLA_PLAY, "--journal", name + ".journal"}, "trevola-play: " + escaped + ".journal: "},
      {{TREVOLA_WINDOW, "--resume=" + name + ".journal"},
       "trevola: cannot resume " + escaped + ".journal: "},
  };
  for (const auto& c : cases) {
    testing::Command command(c.argv);
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
      command.withoutEnvironment(variable);
    }
    const Output ran = command.in(work.path()).run();
    const std::string printed = ran.out + ran.errors;
    EXPECT_NE(printed.find(c.shown), std::string::npos) << printed;
    EXPECT_EQ(printed.find_first_of("\x1b\a"), std::string::npos) << printed;
  }
}

}  // namespace
}  // namespace trevola
