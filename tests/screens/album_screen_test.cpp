// The album screen, run from the editor: dropping, picking up, the keys, the
// file-name dialog and the files it writes and reads.

#include "screens/album_screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "screens/album_dialog.h"
#include "support/harness.h"

namespace trevola {
namespace {

namespace fs = std::filesystem;
using backends::ScriptStep;
using testing::operator+;
using testing::probe;
using testing::script;

// Runs the whole program headless on a script of timed key and mouse steps, and judges the album
// screen by its pixels, its memory block and its files. Each fixture test hands one step list to a
// single run, usually headed by open(), which passes the title, paints two Strips and enters the
// album. State that lasts only for a moment is checked by probes placed between script steps; what
// survives the run is checked after it. The probes and the later checks share the fixture's
// program, its machine and a temporary folder.
constexpr int kStripOne = 9;  // the colours the two first Strips are painted in
constexpr int kStripTwo = 10;

TEST(AlbumColumn, IsTheFortyPixelStepUnderThePointerUpTo240) {
  const struct {
    // Both sides of a step are tried: 39 gives 0 and 40 gives 40. Plain rounding would turn 300
    // into 280, but an 80 pixel Strip must end by 320, so 240 is the last column.
    int pointerX, column;
  } cases[] = {{0, 0}, {39, 0}, {40, 40}, {79, 40}, {239, 200}, {240, 240}, {300, 240}, {319, 240}};
  for (const auto& c : cases) EXPECT_EQ(screens::albumColumn(c.pointerX), c.column) << c.pointerX;
}

class Album : public ::testing::Test {
 protected:
  // Leaves the title, paints Strips 1 and 2 and opens the album with the
  // pointer over the album column 80..159.
  std::vector<ScriptStep> open(const char* more = "") {
    // The steps are built before the program starts, so the painting has to sit in a probe: called
    // directly here, fillSlot would act before the title has even been shown. The pointer moves
    // before key A, so the album opens with its Strip at column 80.
    return testing::pastTitle() + std::vector<ScriptStep>{probe([this](machine::Machine&) {
             fillSlot(1, kStripOne);
             fillSlot(2, kStripTwo);
           })} +
           script("move 100 100\nwait 20\nkey a\nwait 300\n") + script(more);
  }
  // The function runs later, inside run(), so locals it captures by reference must live until the
  // run is over.
  ScriptStep check(std::function<void()> f) {
    return probe([f = std::move(f)](machine::Machine&) { f(); });
  }

  // Slots count from 1, and at() throws for a slot outside the array. The first 4 bytes are the
  // block header and stay untouched; the 80 * 200 pixels after it take one byte each.
  void fillSlot(int slot, int colour) {
    auto& block = run.program.strips.slots.at(static_cast<std::size_t>(slot - 1));
    auto* bytes = reinterpret_cast<std::uint8_t*>(block.data());
    std::fill(bytes + 4, bytes + 4 + 80 * 200, static_cast<std::uint8_t>(colour));
  }
  std::vector<std::uint8_t> screen() const {
    return {run.machine.screen().begin(), run.machine.screen().end()};
  }
  // The album as the ScratchBlock holds it, without the block header.
  std::vector<std::uint8_t> album() const {
    // Returns a copy, so a test can keep it while the program goes on drawing. Pixel (x, y) is at
    // y * 320 + x, and 64000 is 320 * 200.
    const auto* bytes =
        reinterpret_cast<const std::uint8_t*>(run.program.buffers.scratch.words().data());
    return {bytes + 4, bytes + 4 + 64000};
  }
  // Black with Strip 1 dropped at x 80..159.
  static std::vector<std::uint8_t> albumWithStripOneAt80() {
    std::vector<std::uint8_t> image(64000, 0);
    for (int y = 0; y < 200; ++y) {
      for (int x = 80; x < 160; ++x) image[static_cast<std::size_t>(y * 320 + x)] = kStripOne;
    }
    return image;
  }
  bool inAlbum() const { return run.program.strips.albumLayout; }
  // The editor is back: the ToolPanel's swatches are drawn.
  bool inEditor() const {
    // The layout flag alone does not prove the return is finished, so a drawn swatch and the
    // visible pointer are required as well.
    return !inAlbum() && run.pixel(176, 190) == 8 && run.machine.pointerVisible();
  }

  // Must stay above run: members are built in declaration order, and run takes its path from dir.
  // They are destroyed in reverse, so the folder outlasts the program.
  testing::TempDir dir;
  testing::ProgramRun run{dir.path(), 777};
};

TEST_F(Album, FirstVisitShowsABlackAlbumWithTheFloatingStripAFrameAndADigit) {
  // Expectations inside a probe count for nothing if the run ends before reaching it. This flag
  // turns that silent pass into a failure.
  bool checked = false;
  run.run(open() + std::vector<ScriptStep>{check([&] {
            checked = true;
            EXPECT_TRUE(inAlbum());
            EXPECT_TRUE(run.program.buffers.scratch.holdsAlbum());
            EXPECT_EQ(album(), std::vector<std::uint8_t>(64000, 0));
            // The frame's colour is not fixed here beyond being at most 100; it is read from one
            // corner, and the other edge pixels must match it.
            const int frame = run.pixel(80, 0);
            EXPECT_LE(frame, 100);
            int digit = 0;
            for (int y = 0; y < 200; ++y) {
              for (int x = 0; x < 320; ++x) {
                const int p = run.pixel(x, y);
                if (x < 80 || x > 159) {
                  ASSERT_EQ(p, 0) << x << "," << y;
                } else if (x == 80 || x == 159 || y == 0 || y == 199) {
                  ASSERT_EQ(p, frame) << x << "," << y;
                } else if (p != kStripOne) {
                  // The digit may cover x 95..158 and y 70..133, which is 64 pixels each way: an 8
                  // by 8 character enlarged 8 times. It starts 15 pixels right of the Strip's
                  // column.
                  ASSERT_TRUE(p >= 26 && p <= 56 && x >= 95 && x < 159 && y >= 70 && y < 134)
                      << "only the digit covers the Strip: " << x << "," << y << " " << p;
                  ++digit;
                }
              }
            }
            // One enlarged dot is 8 * 8 = 64 pixels, so more than 500 needs at least 8 dots of the
            // character.
            EXPECT_GT(digit, 500) << "a digit 8 times enlarged";
            EXPECT_TRUE(run.machine.pointerVisible());
          })});
  EXPECT_TRUE(checked);
}

// The Canvas is kept on entering the album: the editor redraws it from there
// on the way back, strokes painted since the last command included.
TEST_F(Album, AStrokePaintedJustBeforeIsInTheCanvasAfterwards) {
  for (const char* leave :
       {"key esc\n", "key space\n", "click left 100 100\nclick right 100 100\n"}) {
    // Each way of leaving gets its own folder and program, so a stroke from an earlier round
    // cannot satisfy the check.
    testing::TempDir here;
    testing::ProgramRun session(here.path(), 777);
    session.run(testing::pastTitle() +
                script("key c\nclick left 210 160\nmove 30 30\npress left\nwait 300\nrelease\n"
                       "move 100 100\nwait 50\nkey a\nwait 300\n") +
                script(leave) + script("wait 300\n"));
    EXPECT_FALSE(session.program.strips.albumLayout) << leave;
    EXPECT_EQ(session.pixel(31, 31), 4) << "the stroke, after leaving with " << leave;
    EXPECT_EQ(session.pixel(90, 90), 0) << leave;
  }
}

TEST_F(Album, TheBigDigitNamesTheCurrentStripSlot) {
  // Slots 3 and 5 are black, so the digit is read against colour 0; the
  // pointer rests below it.
  std::string digits;
  // Appends what it reads, so the final string proves both the digits and their order. For column
  // 200 the character is read from x 215.
  const auto readDigit = [&](int column) {
    return check(
        [&, column] { digits += testing::scaledTextAt(run.machine, column + 15, 70, 1, 8); });
  };
  // The pointer at x 205 puts the Strip in column 200 and at x 5 in column 0. At y 190 it is clear
  // of the digit's rows, which end at 133.
  run.run(open("key 3\nmove 205 190\nwait 50\n") + std::vector<ScriptStep>{readDigit(200)} +
          script("key 5\nmove 5 190\nwait 50\n") + std::vector<ScriptStep>{readDigit(0)});
  EXPECT_EQ(digits, "35");
}

TEST_F(Album, AHeldRightButtonDropsTheStripOnceWhereItWasPressed) {
  // The press is in column 80; the held moves go on to columns 160 and 240. A drop repeated while
  // the button is held would paint those as well, and the comparison of the whole album would
  // catch it.
  run.run(
      open("press right\nwait 50\nmove 180 100\nwait 50\nmove 260 100\nwait 50\n"
           "release\nwait 50\n"));
  EXPECT_TRUE(inAlbum());
  EXPECT_EQ(album(), albumWithStripOneAt80());
}

// The pointer is hidden whenever the album draws: on the PC a draw under the
// pointer leaves pieces of it on the screen.
TEST_F(Album, NothingIsDrawnWhileThePointerIsShown) {
  std::vector<std::uint8_t> shown;  // the screen as it was at the last service, if shown then
  std::string drawnUnder;
  // Compares the screen between two services only if the pointer was shown at both. A hidden
  // pointer empties the saved screen, so whatever is drawn while it is hidden becomes the new
  // starting point and is not counted.
  const auto watch = [&](machine::Machine& m) {
    const auto screen = m.screen();
    if (!m.pointerVisible()) {
      shown.clear();
      return;
    }
    const bool changed = !shown.empty() && !std::equal(screen.begin(), screen.end(), shown.begin());
    // Only changes in the album count, since the watcher also sees the title and the editor. The
    // first offence is kept because its time is the useful one.
    if (changed && inAlbum() && drawnUnder.empty()) {
      drawnUnder = "at " + std::to_string(m.now()) + " us";
    }
    if (shown.empty() || changed) shown.assign(screen.begin(), screen.end());
  };
  // Walks through the screen's drawing paths in one visit: floating, dropping, picking up,
  // abandoning a pick-up, selecting, clearing, both dialogs left with Esc, and leaving.
  run.run(open("move 20 100\nwait 50\nmove 180 100\nwait 50\nclick right 180 100\nwait 50\n"
               "click left 180 100\nwait 50\nclick left 180 100\nwait 50\n"
               "click left 20 100\nwait 50\nmove 100 100\nwait 50\n"
               "key 2\nwait 50\nkey c\nwait 50\nkey s\nkey esc\nwait 50\n"
               "key l\nkey esc\nwait 50\nmove 300 100\nwait 50\nkey space\nwait 300\n"),
          watch);
  EXPECT_TRUE(inEditor());
  EXPECT_EQ(drawnUnder, "") << "the album drew with the pointer shown";
}

TEST_F(Album, ARightClickDropsTheStripWhichIsThereOnTheNextVisit) {
  std::vector<std::uint8_t> afterDrop;
  // The album is copied right after the drop, because by the end of the run the program has been
  // through the editor and a second visit.
  run.run(open("click right 100 100\nwait 50\n") +
          std::vector<ScriptStep>{check([&] { afterDrop = album(); })} +
          script("key space\nwait 300\n") + std::vector<ScriptStep>{check([&] {
            EXPECT_TRUE(inEditor());
            EXPECT_EQ(run.pixel(300, 100), kStripOne) << "the StripColumn is back";
          })} +
          script("move 10 100\nwait 20\nkey a\nwait 300\n") + std::vector<ScriptStep>{check([&] {
            EXPECT_TRUE(inAlbum());
            // Column 0 floats Strip 1 at 0..79; the dropped one shows at 80..159.
            EXPECT_EQ(run.pixel(120, 100), kStripOne);
            EXPECT_EQ(run.pixel(159, 199), kStripOne);
            // The first pixel to the right of the dropped Strip is still black, so its width is
            // exactly 80.
            EXPECT_EQ(run.pixel(160, 100), 0);
          })});
  EXPECT_EQ(afterDrop, albumWithStripOneAt80());
}

TEST_F(Album, TwoLeftClicksInOneColumnPickItUpAndMovingAwayAbandonsIt) {
  // The file's colours depend on the position, so a Strip picked up from the wrong column or row
  // would show.
  testing::writeAlbum(dir.path(), "one.pix");
  run.run(open("key l\ntype one\nkey enter\nwait 50\n"
               // abandoned: the second click lands in column 200 and only starts a pick-up there
               "click left 100 100\nmove 210 100\nwait 50\nclick left 210 100\nwait 50\n") +
          std::vector<ScriptStep>{check([&] {
            // Column 80 and column 200 have had one click each by now. Two clicks in different
            // columns must not add up to a pick-up, so the Strip still has its painted colour.
            EXPECT_EQ(run.slotPixel(1, 40, 100), kStripOne);
            EXPECT_TRUE(inAlbum());
          })} +
          script("move 100 100\nwait 50\nclick left 100 100\nwait 50\nclick left 100 100\n"
                 "wait 50\nkey space\nwait 300\n"));
  EXPECT_TRUE(inEditor());
  for (int y = 0; y < 200; y += 3) {
    for (int x = 0; x < 80; ++x) {
      ASSERT_EQ(run.slotPixel(1, x, y), testing::albumColour(80 + x, y)) << x << "," << y;
    }
  }
  // The StripColumn starts at x 240, so screen x 250 is x 10 in the Strip, which came from album x
  // 80 + 10 = 90.
  EXPECT_EQ(run.pixel(250, 20), testing::albumColour(90, 20)) << "the editor shows the new Strip";
}

TEST_F(Album, ALeftClickThenARightClickLeaves) {
  // With a pick-up started, the right button leaves instead of dropping. The block is still marked
  // as the album and still black.
  run.run(open("click left 100 100\nwait 50\nclick right 100 100\nwait 300\n"));
  EXPECT_TRUE(inEditor());
  EXPECT_TRUE(run.program.buffers.scratch.holdsAlbum());
  EXPECT_EQ(album(), std::vector<std::uint8_t>(64000, 0)) << "nothing was dropped";
}

TEST_F(Album, SavingWritesTheAlbumWithoutFrameDigitOrFloatingStrip) {
  // After the drop the pointer goes to column 240, so the floating Strip no longer covers the
  // dropped one and would show up in the file if it were saved too.
  run.run(open("click right 100 100\nwait 50\nmove 250 100\nwait 50\n"
               "key s\ntype one\nkey enter\nwait 50\n") +
          std::vector<ScriptStep>{check([&] {
            EXPECT_TRUE(inAlbum());
            EXPECT_EQ(screen(), album()) << "the album is shown again";
          })});
  // The file is pixels only: the block's 4 header bytes are not in it.
  ASSERT_EQ(fs::file_size(dir / "one.pix"), 64000u);
  EXPECT_EQ(dir.read("one.pix"), albumWithStripOneAt80());
}

TEST_F(Album, TheDialogIgnoresAFullStopAndANinthCharacter) {
  // Without the full stop ten letters remain, and the first eight are kept: abcdefgh. Comparing
  // the whole folder listing also shows that no second file was made.
  run.run(open("key s\ntype ab.cdefghij\nkey enter\nwait 50\n"));
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"abcdefgh.pix"});
}

TEST_F(Album, EscInTheDialogAndAMissingNameChangeNothing) {
  // Taken after a drop, so the album is not all black and an accidental clear would be noticed.
  std::vector<std::uint8_t> before;
  run.run(open("click right 100 100\nwait 50\n") +
          std::vector<ScriptStep>{check([&] { before = album(); })} +
          script("key s\ntype abc\nkey esc\nwait 50\nkey l\ntype none\nkey enter\nwait 50\n") +
          std::vector<ScriptStep>{check([&] {
            EXPECT_TRUE(inAlbum());
            EXPECT_EQ(album(), before);
            EXPECT_EQ(screen(), before);
          })});
  EXPECT_TRUE(dir.entries().empty());
}

TEST_F(Album, LoadingReplacesTheAlbum) {
  // The name on disk is in capitals and the typed one is not: the lookup has to ignore case.
  testing::writeAlbum(dir.path(), "ONE.PIX");
  run.run(open("key l\ntype one\nkey enter\nwait 50\n"));
  const auto image = album();
  // A step of 17 shares no factor with 320, so the samples wander through all the columns. For
  // example, i = 340 is x 20, y 1.
  for (int i = 0; i < 64000; i += 17) {
    ASSERT_EQ(image[static_cast<std::size_t>(i)], testing::albumColour(i % 320, i / 320)) << i;
  }
}

TEST_F(Album, AShortFileReplacesOnlyTheFirstPixelsOfTheAlbum) {
  dir.write("row.pix", std::vector<std::uint8_t>(320, 200));
  run.run(open("click right 100 100\nwait 50\nkey l\ntype row\nkey enter\nwait 50\n"));
  // 320 bytes are exactly one row, so only y 0 turns to 200; the Strip dropped earlier must remain
  // from y 1 down.
  std::vector<std::uint8_t> expected = albumWithStripOneAt80();
  std::fill(expected.begin(), expected.begin() + 320, 200);
  EXPECT_EQ(album(), expected) << "the rest is the album, not the dialog's rings";
}

TEST_F(Album, ClearBlacksTheAlbumAndADigitSelectsTheStripShownInTheColumn) {
  run.run(open("click right 100 100\nwait 50\nkey c\nwait 50\n") +
          std::vector<ScriptStep>{
              check([&] { EXPECT_EQ(album(), std::vector<std::uint8_t>(64000, 0)); })} +
          script("key 2\nwait 50\n") + std::vector<ScriptStep>{check([&] {
            EXPECT_EQ(run.program.strips.current, 2);
            // This point lies inside the area where the digit would be, so it can tell whether one
            // was drawn.
            EXPECT_EQ(run.pixel(120, 100), kStripTwo) << "no digit this time";
            EXPECT_EQ(run.pixel(80, 100), run.pixel(159, 0)) << "framed";
          })} +
          script("key space\nwait 300\n"));
  EXPECT_TRUE(inEditor());
  EXPECT_EQ(run.pixel(300, 100), kStripTwo) << "the selected Strip stays current";
}

TEST_F(Album, QEndsTheProgram) {
  bool ranOn = false;
  // The run returns exit code 0, and the probe after key Q must never be reached.
  EXPECT_EQ(run.run(open("key q\n") + std::vector<ScriptStep>{check([&] { ranOn = true; })} +
                    script("wait 100\n")),
            0);
  EXPECT_FALSE(ranOn);
}

TEST_F(Album, AnotherUserOfTheScratchBlockMeansABlackAlbumNextTime) {
  // Key X in the editor takes the block over. The dropped Strip is lost with it, and the next
  // visit starts from black instead of showing foreign data.
  run.run(open("click right 100 100\nwait 50\nkey space\nwait 300\nkey x\nwait 50\n") +
          std::vector<ScriptStep>{
              check([&] { EXPECT_FALSE(run.program.buffers.scratch.holdsAlbum()); })} +
          script("key a\nwait 300\n"));
  EXPECT_TRUE(inAlbum());
  EXPECT_EQ(album(), std::vector<std::uint8_t>(64000, 0));
}

// A save or load that fails says why, waits, and keeps the album and the screen.
struct FailureCase {
  // Becomes part of the test's name, so it must be unique and made of letters and digits.
  const char* name;
  const char* typed;
  // Searched for within the screen row, so its position there does not matter.
  const char* message;
  const char* dismiss;
};

class AlbumFailure : public Album, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(AlbumFailure, ShowsThePlatformMessageAndKeepsTheAlbum) {
  const FailureCase& c = GetParam();
  // Typing "dir" gets .pix added and so meets this folder where a file should go.
  fs::create_directory(dir / "dir.pix");
  testing::writeAlbum(dir.path(), "one.pix");
  std::vector<std::uint8_t> before;
  bool waited = false;
  run.run(open("click right 100 100\nwait 50\n") +
          std::vector<ScriptStep>{check([&] { before = album(); })} + script(c.typed) +
          script("wait 500\n") + std::vector<ScriptStep>{check([&] {
            waited = true;
            const std::string row = testing::textAt(run.machine, 14, 1, 40);
            EXPECT_NE(row.find(c.message), std::string::npos) << row;
            // The notice must really be on the screen; otherwise the equal screen after the
            // dismissal would prove nothing.
            EXPECT_NE(screen(), before);
          })} +
          script(c.dismiss) + script("wait 50\n") + std::vector<ScriptStep>{check([&] {
            EXPECT_TRUE(inAlbum());
            EXPECT_EQ(album(), before);
            EXPECT_EQ(screen(), before);
          })} +
          script("key space\nwait 300\n"));
  EXPECT_TRUE(waited);
  EXPECT_TRUE(inEditor()) << "the screen went on";
}

// No folder named a is created, so saving to a/b fails on the path, while dir fails because a
// folder already has that name.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlbumFailure,
    ::testing::Values(FailureCase{"SaveIntoAMissingFolder", "key s\ntype a/b\nkey enter\n",
                                  "Path not found", "key x\n"},
                      FailureCase{"SaveOverAFolder", "key s\ntype dir\nkey enter\n",
                                  "Path/File access error", "click left 100 100\n"},
                      // A button held since before the notice, and its release, do
                      // not answer it: only a press after it has shown does.
                      FailureCase{"SaveWithAButtonHeld",
                                  "key s\ntype a/b\npress left\nkey enter\nwait 200\nrelease\n",
                                  "Path not found", "click left 100 100\n"},
                      // The lookup finds one.pix for the pattern, and the load refuses
                      // the name as the save/load dialog does.
                      FailureCase{"LoadAPattern", "key l\ntype *\nkey enter\n", "Bad file name",
                                  "key x\n"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace trevola
