// The command lines of the three executables: --help, --version and an
// unknown option, and where the window program keeps its files when the menu
// starts it. Runs without a display, so nothing here may open a window.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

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
      {{TREVOLA_WINDOW, "--resume=" + name + ".journal"}, "trevola: " + escaped + ".journal: "},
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
