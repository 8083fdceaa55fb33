// trevola-play as a command: options, scripts, exit status and the screen it
// writes. Each test runs the built executable in fresh directories.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "backends/headless/headless.h"
#include "png/png_image.h"
#include "support/harness.h"
#include "support/indexed_png.h"
#include "support/process.h"
#include "support/watchdog.h"

namespace trevola {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

using testing::readFile;
using testing::words;
using testing::writeFile;
using Played = testing::Ran;

// Runs trevola-play in `cwd` with `arguments`, `input` on standard input.
Played play(const fs::path& cwd, std::vector<std::string> arguments,
            const std::string& input = "") {
  // The executable's path goes in front, so callers pass options alone. Taking the vector by value
  // keeps this insertion away from the caller's copy.
  arguments.insert(arguments.begin(), TREVOLA_PLAY);
  return testing::Command(arguments).in(cwd).withInput(input).run();
}

// Runs `script` from a file and returns the screen it leaves (empty on a fault).
std::vector<std::uint8_t> screenAfter(const std::string& script, const std::string& options = "") {
  // Each call gets its own directory, so screens from two calls in one test cannot overwrite each
  // other.
  const TempDir work;
  writeFile(work.path() / "script", script);
  const Played played = play(work.path(), words(options + " --screen screen.raw script"));
  // A fatal ASSERT needs a void function, so a failed run is only recorded here and the caller
  // still gets a screen, perhaps empty. Callers therefore check for 64000 bytes before they rely
  // on it.
  EXPECT_EQ(played.status, 0) << played.errors;
  return readFile(work.path() / "screen.raw");
}

// The screen is row by row, 320 bytes a row: x 240, y 1 is byte 560. The checked at() throws on a
// short screen instead of reading past its end.
int at(const std::vector<std::uint8_t>& screen, int x, int y) {
  return screen.at(static_cast<std::size_t>(y * 320 + x));
}

// How many pixels of the swatch grid have their swatch's colour.
int swatchPixelsRight(const std::vector<std::uint8_t>& screen) {
  // Swatches stand in two rows of eight, each 8 pixels wide and 25 high, with both loop ends
  // inclusive. Colour 10 is k = 1, j = 2, so it must fill x 192..199 and y 175..199.
  int right = 0;
  for (int k = 0; k < 2; ++k) {
    for (int j = 0; j < 8; ++j) {
      for (int y = 150 + 25 * k; y <= 174 + 25 * k; ++y) {
        for (int x = 176 + 8 * j; x <= 183 + 8 * j; ++x) right += at(screen, x, y) == 8 * k + j;
      }
    }
  }
  return right;
}
// 16 swatches of 8 by 25 pixels, 3200 in all: the count when no pixel of the grid is wrong.
constexpr int kSwatchPixels = 16 * 8 * 25;

// Counts over x 240..319 in all 200 rows, the part of the screen where the editor shows the strip.
int pixelsOfColourInStripColumn(const std::vector<std::uint8_t>& screen, int colour) {
  int count = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 240; x < 320; ++x) count += at(screen, x, y) == colour;
  }
  return count;
}
constexpr int kStripPixels = 80 * 200;

TEST(PlayTool, KeyLeavesTheTitleForTheEditorWithItsSwatchGrid) {
  const auto screen = screenAfter("key x\n");
  ASSERT_EQ(screen.size(), 64000u);
  EXPECT_EQ(swatchPixelsRight(screen), kSwatchPixels);
  // Without the key the title stays, and has no swatch grid.
  EXPECT_LT(swatchPixelsRight(screenAfter("# nothing\n")), kSwatchPixels);
}

TEST(PlayTool, SameSeedGivesTheSameScreenAndOtherSeedsAnother) {
  const auto first = screenAfter("key x\n", "--seed 40000");
  // Two failed runs would both give empty screens and compare equal; the size check rules that
  // out.
  ASSERT_EQ(first.size(), 64000u);
  EXPECT_EQ(screenAfter("key x\n", "--seed 40000"), first);
  // Leaving out --seed must mean the same as seed 0.
  EXPECT_EQ(screenAfter("key x\n"), screenAfter("key x\n", "--seed 0"));
  EXPECT_NE(screenAfter("key x\n", "--seed 0"), first);
}

TEST(PlayTool, QuitKeyEndsTheProgramWithExitZero) {
  const TempDir work;
  writeFile(work.path() / "script", "key x\nkey q\n");
  const Played played = play(work.path(), {"script"});
  EXPECT_EQ(played.status, 0) << played.errors;

  // The program itself ends: the steps after "q" are never reached.
  machine::Machine machine(work.path());
  // Exit status 0 does not show that "q" ended anything, since a script that merely runs out exits
  // with 0 too. The second half runs the program in this process, with a probe behind "q" that
  // must stay untouched.
  bool reached = false;
  auto steps = testing::script("key x\nkey q\n");
  steps.push_back(testing::probe([&](machine::Machine&) { reached = true; }));
  backends::HeadlessBackend backend(std::move(steps));
  EXPECT_EQ(backends::runHeadless(machine, backend, core::trevolaMain), 0);
  EXPECT_FALSE(reached);
}

TEST(PlayTool, ScriptComesFromAFileOrStandardInput) {
  const std::string script = "key x\nwait 100\n";
  const auto fromFile = screenAfter(script);
  ASSERT_EQ(fromFile.size(), 64000u);
  // Both "-" and no script name at all mean standard input. No script file is written to this
  // directory, so a matching screen can only come from the piped text.
  for (const std::string arguments : {"--screen screen.raw -", "--screen screen.raw"}) {
    const TempDir work;
    const Played played = play(work.path(), words(arguments), script);
    EXPECT_EQ(played.status, 0) << arguments << ": " << played.errors;
    EXPECT_EQ(readFile(work.path() / "screen.raw"), fromFile) << arguments;
  }
}

TEST(PlayTool, AlbumInTheProgramDirectoryShowsInTheStripColumn) {
  const TempDir album, elsewhere;
  // Every byte is 4, so the test can look for one colour and need not know which part of the album
  // is shown.
  writeFile(album.path() / "trevola.pix", std::string(64000, '\x04'));
  writeFile(elsewhere.path() / "script", "key x\n");

  struct Case {
    fs::path cwd;
    std::vector<std::string> options;
    bool albumExpected;
  };
  // The album is found through --dir, then through the current directory, and in the last case not
  // at all.
  for (const Case& c : {Case{elsewhere.path(), {"--dir", album.path().string()}, true},
                        Case{album.path(), {}, true}, Case{elsewhere.path(), {}, false}}) {
    auto arguments = c.options;
    // The screen's relative name is resolved in the current directory, not in --dir. The first and
    // third cases share a directory, so the third meets the screen.raw left by the first, hence
    // --force.
    arguments.insert(arguments.end(),
                     {"--screen", "screen.raw", "--force", (elsewhere.path() / "script").string()});
    const Played played = play(c.cwd, arguments);
    ASSERT_EQ(played.status, 0) << played.errors;
    const auto screen = readFile(c.cwd / "screen.raw");
    ASSERT_EQ(screen.size(), 64000u);
    const int fours = pixelsOfColourInStripColumn(screen, 4);
    // The margins leave room for other drawing in the column: at least 14400 of 16000 pixels with
    // the album, fewer than 1600 without it.
    if (c.albumExpected)
      EXPECT_GE(fours, kStripPixels * 9 / 10) << c.cwd;
    else
      EXPECT_LT(fours, kStripPixels / 10);
  }
}

TEST(PlayTool, PngScreenHoldsTheSamePixelsAsTheRawOne) {
  const auto raw = screenAfter("key x\n", "--seed 123");
  const TempDir work;
  writeFile(work.path() / "script", "key x\n");
  // The upper-case extension must select PNG as well. The seed matches the raw run's, otherwise
  // the pictures could differ.
  const Played played = play(work.path(), words("--seed 123 --screen Screen.PNG script"));
  ASSERT_EQ(played.status, 0) << played.errors;
  testing::IndexedImage png;
  std::string error;
  ASSERT_TRUE(testing::decodeIndexedPng(readFile(work.path() / "Screen.PNG"), png, error)) << error;
  EXPECT_EQ(png.width, 320);
  EXPECT_EQ(png.height, 200);
  // Palette indexes are compared, not the colours they stand for.
  EXPECT_EQ(png.pixels, raw);
}

struct BadScript {
  std::string script;
  std::string message;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in BadScript's namespace.
// Failures then show the message instead of a dump of the struct's bytes.
void PrintTo(const BadScript& c, std::ostream* os) {
  *os << c.message;
}

class PlayToolBadScript : public ::testing::TestWithParam<BadScript> {};

TEST_P(PlayToolBadScript, NamesTheLineAndRunsNothing) {
  const TempDir work;
  writeFile(work.path() / "script", GetParam().script);
  const Played played = play(work.path(), words("--screen screen.raw script"));
  EXPECT_NE(played.status, 0);
  EXPECT_NE(played.errors.find(GetParam().message), std::string::npos) << played.errors;
  EXPECT_FALSE(fs::exists(work.path() / "screen.raw"));
}

INSTANTIATE_TEST_SUITE_P(
    PlayTool, PlayToolBadScript,
    ::testing::Values(
        BadScript{"# start\n\nkey foo\n", "trevola-play: line 3: unknown key name 'foo'"},
        BadScript{"key x\nkey q\nmove 999 0\n", "trevola-play: line 3: move needs X"},
        BadScript{"key x\r\nhover 1 2\r\n", "trevola-play: line 2: unknown line 'hover 1 2'"}));

class PlayToolBadCommandLine : public ::testing::TestWithParam<std::string> {};

// One line for the fault, and where the help is when it is bad usage; never the whole usage.
TEST_P(PlayToolBadCommandLine, SaysWhatIsWrongAndFails) {
  const TempDir work;
  writeFile(work.path() / "script", "key x\n");
  const Played played = play(work.path(), words("--screen screen.raw " + GetParam()));
  EXPECT_EQ(played.status, 2);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(played.errors.rfind("trevola-play: ", 0), 0u) << played.errors;
  EXPECT_EQ(played.errors.find("usage:"), std::string::npos) << played.errors;
  EXPECT_LE(std::count(played.errors.begin(), played.errors.end(), '\n'), 2) << played.errors;
  EXPECT_FALSE(fs::exists(work.path() / "screen.raw"));
}

INSTANTIATE_TEST_SUITE_P(PlayTool, PlayToolBadCommandLine,
                         ::testing::Values("--seed abc script", "--seed -5 script",
                                           "--seed 100000 script", "--seed 86400 script",
                                           "--until -1 --journal j", "--every 0 --journal j",
                                           "--frobnicate script", "script script", "missing-script",
                                           ".", "script --seed"));

// A script or journal that is a FIFO or a device is refused by name, never waited on or
// read without end.
TEST(PlayTool, InputsThatAreNoRegularFilesAreRefused) {
  // Opening a FIFO without a writer blocks, and /dev/zero has no end, so a run that read either
  // one would hang the test.
  const testing::Watchdog watchdog{std::chrono::seconds(20)};
  const TempDir work;
  ASSERT_EQ(::mkfifo((work.path() / "pipe").c_str(), 0600), 0);
  // The link gives the device a name in the working directory; the file type must be taken from
  // its target, not from the link.
  fs::create_symlink("/dev/zero", work.path() / "zero");
  const struct {
    std::string arguments, message;
  } cases[] = {
      {"pipe", "cannot read script 'pipe': is a FIFO (named pipe), not a regular file"},
      {"zero", "cannot read script 'zero': is a device, not a regular file"},
      {"--journal pipe", "pipe: 'pipe' is not a regular file"},
      {"--journal zero", "zero: 'zero' is not a regular file"},
  };
  for (const auto& c : cases) {
    const Played played = play(work.path(), words(c.arguments));
    EXPECT_EQ(played.status, 2) << c.arguments;
    EXPECT_NE(played.errors.find(c.message), std::string::npos) << played.errors;
  }
}

TEST(PlayTool, MissingProgramDirectoryIsAnError) {
  const TempDir work;
  writeFile(work.path() / "script", "key x\n");
  const Played played = play(work.path(), words("--dir no-such-dir --screen screen.raw script"));
  EXPECT_NE(played.status, 0);
  EXPECT_NE(played.errors.find("no-such-dir"), std::string::npos) << played.errors;
  EXPECT_FALSE(fs::exists(work.path() / "screen.raw"));
}

TEST(PlayTool, UnwritableScreenFileIsAnError) {
  const TempDir work;
  writeFile(work.path() / "script", "key x\n");
  // A missing parent directory makes the write fail even for root, which a read-only file would
  // not.
  const Played played = play(work.path(), words("--screen no-such-dir/screen.raw script"));
  EXPECT_NE(played.status, 0);
  EXPECT_NE(played.errors.find("no-such-dir/screen.raw"), std::string::npos) << played.errors;
}

}  // namespace
}  // namespace trevola
