// The save/load dialog in whole sessions: the program runs headless from a
// script, with the five StripSlots holding known patterns.

#include "screens/save_load_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "display/display_library.h"
#include "formats/ansi_export.h"
#include "formats/trv_format.h"
#include "support/harness.h"
#include "support/resource_limits.h"

namespace trevola::screens {
namespace {

using backends::ScriptStep;
using formats::decodeRuns;
using formats::doublePixelExport;
using formats::encodeRuns;
using formats::kTrvBufferSize;
using formats::kTrvHeight;
using formats::kTrvWidth;
using formats::packPicture;
using formats::readTrvBytes;
using formats::RunWords;
using formats::singlePixelExport;
using formats::TrvContents;
using formats::trvFileBytes;
using formats::trvFileWords;
using formats::TrvPicture;
using formats::TrvRead;
using formats::unpackPicture;
using testing::operator+;
using testing::probe;
using testing::script;

// A Strip of colours 0..15 in which every row differs from its mirror row and
// every slot from the others; it has bright pairs for the preview to merge.
int pattern(int slot, int x, int y) {
  // For slot 1 at (7, 9) this is (21 + 45 + 7) % 16 = 9. Rows y and 199 - y differ by 5 * (2y -
  // 199), an odd number, so no pixel equals its mirror pixel. The factor 7 is odd too, so slots
  // less than 16 apart differ at every pixel, also 1..5 against the 11..15 used for files.
  return (x * 3 + y * 5 + slot * 7) % 16;
}

TrvPicture patternPicture(int slot) {
  TrvPicture picture{};
  for (int y = 0; y < kTrvHeight; ++y) {
    for (int x = 0; x < kTrvWidth; ++x) {
      picture[static_cast<std::size_t>(y * kTrvWidth + x)] =
          static_cast<std::uint8_t>(pattern(slot, x, y));
    }
  }
  return picture;
}

// Row y comes from row 199 - y, top to bottom without mirroring left to right. Applied twice it
// gives the picture back.
TrvPicture flipped(const TrvPicture& picture) {
  TrvPicture out{};
  for (int y = 0; y < kTrvHeight; ++y) {
    std::memcpy(&out[static_cast<std::size_t>(y * kTrvWidth)],
                &picture[static_cast<std::size_t>((199 - y) * kTrvWidth)], kTrvWidth);
  }
  return out;
}

// Expected result of the double-pixel preview. Rows are taken in pairs, and where both pixels are
// above 7 the lower one takes the upper one's colour. In pattern 1 at x = 1 the first pair is 10
// over 15 and becomes 10 over 10. The loop stops at x = 78, so the last column keeps its colours.
TrvPicture previewed(const TrvPicture& picture) {
  TrvPicture out = picture;
  for (int y = 0; y < kTrvHeight; y += 2) {
    for (int x = 0; x < 79; ++x) {
      const auto upper = out[static_cast<std::size_t>(y * kTrvWidth + x)];
      auto& lower = out[static_cast<std::size_t>((y + 1) * kTrvWidth + x)];
      if (upper > 7 && lower > 7) lower = upper;
    }
  }
  return out;
}

// Slots are numbered from 1 here, as in the program's current slot, and the array from 0. The two
// leading entries are set first and the pixels start at byte 4, after them. The screen is not
// touched.
void setSlot(testing::ProgramRun& run, int slot, const TrvPicture& picture) {
  auto& block = run.program.strips.slots[static_cast<std::size_t>(slot - 1)];
  block[0] = 640;
  block[1] = 200;
  std::memcpy(reinterpret_cast<std::uint8_t*>(block.data()) + 4, picture.data(), picture.size());
}

// Copies the 80 pixels of each row to x 240..319, straight into screen memory and without changing
// a slot.
void showOnScreen(machine::Machine& m, const TrvPicture& picture) {
  for (int y = 0; y < 200; ++y) {
    std::memcpy(&m.screenForLibrary()[static_cast<std::size_t>(y * 320 + 240)],
                &picture[static_cast<std::size_t>(y * 80)], 80);
  }
}

// Reads what the slot stores, whatever the screen shows. Together with columnPicture this lets a
// test tell a change of the screen from a change of the stored strip.
TrvPicture slotPicture(const testing::ProgramRun& run, int slot) {
  TrvPicture picture{};
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 80; ++x) {
      picture[static_cast<std::size_t>(y * 80 + x)] =
          static_cast<std::uint8_t>(run.slotPixel(slot, x, y));
    }
  }
  return picture;
}

// Reads x 240..319 of the screen, including a flip or preview that no slot holds.
TrvPicture columnPicture(const testing::ProgramRun& run) {
  TrvPicture picture{};
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 80; ++x) {
      picture[static_cast<std::size_t>(y * 80 + x)] =
          static_cast<std::uint8_t>(run.pixel(240 + x, y));
    }
  }
  return picture;
}

// Leaves the title and puts the patterns into the StripSlots and slot 1 on the screen.
std::vector<ScriptStep> startWithPatterns(testing::ProgramRun& run) {
  // The patterns go in from a probe, so they are set while the session runs and after the title
  // has been left. The probe keeps a reference to the run, which must therefore outlive the steps.
  return testing::pastTitle() + std::vector<ScriptStep>{probe([&run](machine::Machine& m) {
           for (int slot = 1; slot <= 5; ++slot) setSlot(run, slot, patternPicture(slot));
           // Filling a slot does not redraw the column, so the current slot's picture is put on
           // the screen as well.
           showOnScreen(m, patternPicture(1));
         })};
}

// A TRV file of these strips, as the program saves them.
std::vector<std::uint8_t> trvOf(const std::vector<TrvPicture>& pictures) {
  std::vector<RunWords> strips;
  std::vector<std::int16_t> buffer(kTrvBufferSize, 0);
  for (const TrvPicture& p : pictures) {
    packPicture(p, buffer);
    strips.push_back(encodeRuns(buffer));
  }
  return trvFileBytes(strips);
}

class DialogSession : public ::testing::Test {
 protected:
  std::vector<ScriptStep> start() { return startWithPatterns(run); }
  std::vector<ScriptStep> start(std::string_view text) { return start() + script(text); }
  void setSlot(int slot, const TrvPicture& picture) { screens::setSlot(run, slot, picture); }
  TrvPicture slotPicture(int slot) const { return screens::slotPicture(run, slot); }
  TrvPicture columnPicture() const { return screens::columnPicture(run); }
  // The strips of a TRV file in the directory, decoded one after another.
  std::vector<TrvPicture> fileStrips(const std::string& name) const {
    const TrvContents contents = readTrvBytes(dir.read(name), TrvRead::kWholeFile);
    std::vector<std::int16_t> buffer(kTrvBufferSize, 0);
    std::vector<TrvPicture> pictures;
    for (const RunWords& words : contents.strips) {
      decodeRuns(words, buffer);
      pictures.push_back(unpackPicture(buffer));
    }
    return pictures;
  }
  void writeTrv(const std::string& name, const std::vector<TrvPicture>& pictures) const {
    dir.write(name, trvOf(pictures));
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(dir / name); }

  // The directory must be declared before the run, since members are built in this order and the
  // run takes its path.
  testing::TempDir dir;
  testing::ProgramRun run{dir.path(), 3600};
};

// ---------------------------------------------------------------- TRV saves

TEST_F(DialogSession, OneStripSaveWritesTheFlippedColumnAndTheSlotStaysUpright) {
  EXPECT_EQ(
      run.run(start("key l\nclick right 280 100\nmove 100 170\ntype pic\nkey enter\nwait 2000\n")),
      0);
  const auto strips = fileStrips("pic.trv");
  ASSERT_EQ(strips.size(), 1u);
  EXPECT_EQ(strips[0], flipped(patternPicture(1)));
  EXPECT_EQ(slotPicture(1), patternPicture(1));
  EXPECT_EQ(columnPicture(), patternPicture(1)) << "closing the dialog discards the flip";
  EXPECT_FALSE(run.program.buffers.scratch.holdsAlbum());
}

TEST_F(DialogSession, FiveStripSaveWritesEverySlotAndEndsOnSlotOne) {
  // SINGLE, then StripSlot 3 current.
  EXPECT_EQ(run.run(start("key l\nkey tab\nkey `\nkey `\ntype all\nkey enter\nwait 2000\n")), 0);
  const auto strips = fileStrips("all.trv");
  ASSERT_EQ(strips.size(), 5u);
  for (int slot = 1; slot <= 5; ++slot) {
    // In whole-file mode the strips come from the slots, in slot order, although slot 3 was
    // current when the save began.
    EXPECT_EQ(strips[static_cast<std::size_t>(slot - 1)], patternPicture(slot)) << slot;
  }
  // The save ends on slot 1, and the column must show that slot again.
  EXPECT_EQ(run.program.strips.current, 1);
  EXPECT_EQ(columnPicture(), patternPicture(1));
}

TEST_F(DialogSession, SavingOverALongerFileKeepsItsLengthAndItStillLoads) {
  // Far longer than the strip that is about to be saved, so old bytes remain behind the new ones.
  dir.write("big.trv", std::vector<std::uint8_t>(40000, 0x41));
  // Because the file exists, ENTER brings up the overwrite prompt, and "o" accepts it.
  auto steps = start("key l\ntype big\nkey enter\nkey o\nwait 2000\n");
  // The probe sits between the save and the load. It clears slot 1, so that the pattern found at
  // the end can only have come from the file. The load needs no typing, as the name is kept from
  // the first opening.
  steps = steps + std::vector<ScriptStep>{probe([this](machine::Machine&) {
            EXPECT_EQ(dir.read("big.trv").size(), 40000u);
            setSlot(1, TrvPicture{});
          })};
  // Whole-file load (SINGLE) of the one-strip file into StripSlot 1.
  steps = steps + script("key l\nkey tab\nclick left 120 165\nwait 2000\n");
  EXPECT_EQ(run.run(steps), 0);
  EXPECT_EQ(slotPicture(1), patternPicture(1));
}

TEST_F(DialogSession, TheTailOfTheBufferOutlivesALoadAndIsSavedAgain) {
  // A strip whose runs give value 9 to entries 8001..8126 of the tail.
  std::vector<std::int16_t> buffer(kTrvBufferSize, 0);
  // The picture is packed first and the tail set afterwards, so packing cannot wipe the nines. The
  // runs are made from the whole buffer, tail included.
  packPicture(patternPicture(4), buffer);
  for (int k = 8001; k <= 8126; ++k) buffer[static_cast<std::size_t>(k)] = 9;
  const std::vector<RunWords> strips{encodeRuns(buffer)};
  dir.write("tail.trv", trvFileBytes(strips));
  // Load and save happen in one session, with four backspaces to remove "tail" from the name. The
  // save packs the picture into the same buffer and must leave the entries behind it as the load
  // set them.
  EXPECT_EQ(run.run(start("key l\ntype tail\nclick left 120 165\nwait 2000\n"
                          "key l\nkey backspace\nkey backspace\nkey backspace\nkey backspace\n"
                          "type again\nkey enter\nwait 2000\n")),
            0);
  const TrvContents saved = readTrvBytes(dir.read("again.trv"), TrvRead::kFirstStrip);
  ASSERT_EQ(saved.strips.size(), 1u);
  // Decoding starts from zeros, so a 9 found here must have come from the saved file.
  std::vector<std::int16_t> decoded(kTrvBufferSize, 0);
  decodeRuns(saved.strips[0], decoded);
  EXPECT_EQ(decoded[8001], 9);
  EXPECT_EQ(decoded[8126], 9);
  // The tail lies outside the picture, so the slot shows the plain pattern.
  EXPECT_EQ(slotPicture(1), patternPicture(4));
}

// ---------------------------------------------------------------- TRV loads

TEST_F(DialogSession, LoadsFollowThePixelMode) {
  // Each case uses patterns from 11 upwards, and its slots begin empty.
  struct Case {
    const char* what;
    int stripsInFile;
    const char* keys;                // after "key l": the pixel mode and the slot steps
    std::vector<int> expectedSlots;  // the pattern each slot ends with (0: unchanged)
    int current;
  };
  // One strip, because of the mode or because the file holds no more, goes into the current slot:
  // two steps from slot 1 make that slot 3. Five strips fill all the slots and end on slot 1,
  // although slot 2 had been chosen.
  const std::vector<Case> cases = {
      {"one-strip load of a five-strip file", 5, "key `\nkey `\n", {0, 0, 11, 0, 0}, 3},
      {"whole-file load of a one-strip file", 1, "key tab\nkey `\nkey `\n", {0, 0, 11, 0, 0}, 3},
      {"whole-file load of a five-strip file", 5, "key tab\nkey `\n", {11, 12, 13, 14, 15}, 1},
  };
  for (const Case& c : cases) {
    const testing::TempDir here;
    testing::ProgramRun session(here.path(), 3600);
    std::vector<TrvPicture> pictures;
    for (int s = 0; s < c.stripsInFile; ++s) pictures.push_back(patternPicture(11 + s));
    std::vector<RunWords> strips;
    std::vector<std::int16_t> buffer(kTrvBufferSize, 0);
    for (const auto& p : pictures) {
      packPicture(p, buffer);
      strips.push_back(encodeRuns(buffer));
    }
    here.write("in.trv", trvFileBytes(strips));
    // The mode and slot keys come before the name, and the click at (120, 165) is LOAD.
    const std::string text =
        std::string("key l\n") + c.keys + "type in\nclick left 120 165\nwait 2000\n";
    EXPECT_EQ(session.run(testing::pastTitle() + script(text)), 0) << c.what;
    EXPECT_EQ(session.program.strips.current, c.current) << c.what;
    for (int slot = 1; slot <= 5; ++slot) {
      const int expected = c.expectedSlots[static_cast<std::size_t>(slot - 1)];
      // One pixel is enough to tell the patterns apart. At (7, 9) patterns 11..15 give 15, 6, 13,
      // 4 and 11, none of them the 0 of an untouched slot.
      const int colour = session.slotPixel(slot, 7, 9);
      EXPECT_EQ(colour, expected == 0 ? 0 : pattern(expected, 7, 9)) << c.what << " slot " << slot;
    }
  }
}

TEST_F(DialogSession, LoadingAMissingFileOrWithAnsiKeepsTheDialogOpen) {
  // A missing file with LOAD in both pixel modes, then LOAD in the ANSI format.
  auto steps = start(
      "key l\ntype none\nclick left 120 165\nwait 2000\nkey tab\nclick left 120 165\n"
      "wait 2000\nkey esc\nwait 2000\nkey tab\nclick left 120 165\nwait 2000\ntype x\n");
  // The ESC in the middle closes the dialog, and the TAB after it opens it again for ANSI. "none"
  // is kept, so the "x" makes "nonex".
  steps = steps + std::vector<ScriptStep>{probe([this](machine::Machine&) {
            // Still in the dialog: the name field shows what was typed afterwards.
            EXPECT_EQ(run.program.dialog.name, "nonex");
            EXPECT_EQ(run.pixel(5, 5), 0) << "the Canvas stays black";
          })};
  EXPECT_EQ(run.run(steps), 0);
  // A load that fails must not create the file it looked for.
  EXPECT_TRUE(dir.entries().empty());
  EXPECT_EQ(run.program.strips.current, 1);
}

// LOAD reads TRV files alone: in either ANSI mode a NAME.ans, even one that
// holds a TRV, is not read, and the dialog stays open.
TEST_F(DialogSession, LoadInTheAnsiFormatReadsNothing) {
  const std::vector<TrvPicture> inFile{patternPicture(11), patternPicture(12), patternPicture(13),
                                       patternPicture(14), patternPicture(15)};
  for (const char* mode : {"key tab\n", "key tab\nkey tab\n"}) {
    const testing::TempDir here;
    testing::ProgramRun session(here.path(), 3600);
    here.write("pic.ans", trvOf(inFile));
    auto steps = startWithPatterns(session) +
                 script(std::string(mode) + "type pic\nclick left 120 165\nwait 2000\ntype x\n");
    steps = steps + std::vector<ScriptStep>{probe([&](machine::Machine&) {
              EXPECT_EQ(session.program.dialog.name, "picx") << mode;
              for (int slot = 1; slot <= 5; ++slot) {
                EXPECT_EQ(screens::slotPicture(session, slot), patternPicture(slot))
                    << mode << " slot " << slot;
              }
            })};
    EXPECT_EQ(session.run(steps + script("key esc\nwait 2000\n")), 0) << mode;
  }
}

TEST_F(DialogSession, DamagedFilesLoadWhatTheyHoldAndLeaveTheRestAlone) {
  struct Case {
    const char* what;
    std::size_t cutAtByte;  // the five-strip file is cut here
    std::vector<bool> replaced;
  };
  // The five strips are encoded once, and each case writes a shorter piece of the same bytes.
  std::vector<RunWords> strips;
  std::vector<std::int16_t> buffer(kTrvBufferSize, 0);
  for (int s = 0; s < 5; ++s) {
    packPicture(patternPicture(11 + s), buffer);
    strips.push_back(encodeRuns(buffer));
  }
  const auto whole = trvFileBytes(strips);
  // The file begins with a two-byte strip count. Each strip then takes a two-byte length and two
  // bytes for each run word, so this is the offset just behind the second strip.
  const std::size_t firstTwo = 2 + (2 + strips[0].size() * 2) + (2 + strips[1].size() * 2);
  // The 20 extra bytes of the second case hold the third strip's length and its first nine run
  // words. With only the count, or with nothing at all, no slot may change.
  const std::vector<Case> cases = {
      {"cut after two strips", firstTwo, {true, true, false, false, false}},
      {"cut inside the third strip", firstTwo + 20, {true, true, true, false, false}},
      {"only the strip count", 2, {false, false, false, false, false}},
      {"empty", 0, {false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    const testing::TempDir here;
    testing::ProgramRun session(here.path(), 3600);
    here.write("bad.trv", std::vector<std::uint8_t>(
                              whole.begin(), whole.begin() + static_cast<long>(c.cutAtByte)));
    EXPECT_EQ(session.run(testing::pastTitle() +
                          script("key l\nkey tab\ntype bad\nclick left 120 165\nwait 2000\n")),
              0)
        << c.what;
    // A file that ends too early is not a fault of the program: the session must finish normally.
    EXPECT_FALSE(session.machine.failed());
    for (int slot = 1; slot <= 3; ++slot) {
      // Row 0 of the third strip is among its first runs; later rows keep the old picture.
      const int colour = session.slotPixel(slot, 7, 0);
      const bool replaced = c.replaced[static_cast<std::size_t>(slot - 1)];
      EXPECT_EQ(colour, replaced ? pattern(10 + slot, 7, 0) : 0) << c.what << " slot " << slot;
    }
    // No case holds any part of the fourth strip, so its slot stays empty.
    EXPECT_EQ(session.slotPixel(4, 7, 0), 0) << c.what;
  }
}

// A negative count reads no words: that strip is drawn from the packing buffer
// as it stands, which holds the strip decoded before it, and reading goes on.
TEST_F(DialogSession, ANegativeCountDrawsTheBufferAndTheNextStripsStillLoad) {
  std::vector<RunWords> strips;
  std::vector<std::int16_t> buffer(kTrvBufferSize, 0);
  // Patterns 11..15, one for each slot, so that a strip drawn in the wrong place is noticed.
  for (int s = 1; s <= 5; ++s) {
    packPicture(patternPicture(10 + s), buffer);
    strips.push_back(encodeRuns(buffer));
  }
  // The file is changed as words: the strip count, then for each strip its length and its run
  // words. Strip 3's length is therefore behind one word for the count, two lengths and the runs
  // of two strips.
  std::vector<std::int16_t> words = trvFileWords(strips);
  // Strip 3's count becomes -5 and its run words go.
  const auto third = words.begin() + static_cast<long>(1 + 2 + strips[0].size() + strips[1].size());
  // The run words go while the length stays. Erasing behind the iterator leaves it valid, so the
  // length can still be changed through it.
  words.erase(third + 1, third + 1 + static_cast<long>(strips[2].size()));
  *third = -5;
  std::vector<std::uint8_t> bytes;
  // Words are stored low byte first: -5 is 0xFFFB and becomes FB FF. The cast to unsigned keeps
  // the shift from dragging the sign along.
  for (const std::int16_t w : words) {
    bytes.push_back(static_cast<std::uint8_t>(w & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(w) >> 8));
  }
  dir.write("neg.trv", bytes);
  EXPECT_EQ(run.run(start("key l\nkey tab\ntype neg\nclick left 120 165\nwait 2000\n")), 0);
  // Slot 3 repeats pattern 12, which strip 2 left in the buffer. Strips 4 and 5 still arrive,
  // because reading goes on directly behind the negative count.
  const int expected[] = {11, 12, 12, 14, 15};
  for (int slot = 1; slot <= 5; ++slot) {
    EXPECT_EQ(slotPicture(slot), patternPicture(expected[slot - 1])) << "slot " << slot;
  }
  EXPECT_EQ(run.program.strips.current, 1);
}

TEST_F(DialogSession, AOneStripFileWithANegativeCountGivesTheSlotTheBuffersPicture) {
  // The ordinary file is loaded first to give the buffer known contents.
  writeTrv("b.trv", {patternPicture(12)});
  dir.write("one.trv", std::vector<std::uint8_t>{1, 0, 0xFB, 0xFF});  // the words [1, -5]
  // The first load leaves pattern 12 in the buffer; the second goes into slot 2.
  EXPECT_EQ(run.run(start("key l\ntype b\nclick left 120 165\nwait 2000\n"
                          "key l\nkey backspace\ntype one\nkey `\nclick left 120 165\n"
                          "wait 2000\n")),
            0);
  EXPECT_EQ(run.program.strips.current, 2);
  EXPECT_EQ(slotPicture(1), patternPicture(12));
  // Compared with the program's own buffer first and with the pattern after that, so a failure
  // shows whether the drawing or the buffer's contents went wrong.
  EXPECT_EQ(slotPicture(2), unpackPicture(run.program.buffers.line));
  EXPECT_EQ(slotPicture(2), patternPicture(12));
}

// -------------------------------------------------------------- ANSI exports

TEST_F(DialogSession, ExportsWriteTheColumnAsShownWithFlipAndPreview) {
  // DOUBLE with the preview (TAB twice), then SINGLE after a flip.
  EXPECT_EQ(run.run(start("key tab\nkey tab\nkey tab\ntype dbl\nkey enter\nwait 2000\n"
                          "key tab\nkey backspace\nkey backspace\nkey backspace\n"
                          "key tab\nclick right 280 100\ntype sgl\nkey enter\nwait 2000\n")),
            0);
  // The first TAB opens the dialog for ANSI, the second selects SINGLE and the third returns to
  // DOUBLE, which draws the preview. The export reads the column, so the merged pixels are in the
  // file.
  EXPECT_EQ(dir.readText("dbl.ans"), doublePixelExport(previewed(patternPicture(1))));
  // Here one TAB inside the dialog selects SINGLE, so no preview is in the column and only the
  // flip reaches the file.
  EXPECT_EQ(dir.readText("sgl.ans"), singlePixelExport(flipped(patternPicture(1))));
  // Neither the preview nor the flip may reach the slot.
  EXPECT_EQ(slotPicture(1), patternPicture(1));
}

// ------------------------------------------------------------ dialog controls

TEST_F(DialogSession, StepsTheSlotByClickAndKeyAndFlipsOnlyTheScreen) {
  // "5" makes the last slot current, so the left click on the column has to wrap round to slot 1.
  auto steps = start("key 5\nwait 100\nkey l\nclick left 280 50\n");
  steps = steps + std::vector<ScriptStep>{probe([this](machine::Machine&) {
            EXPECT_EQ(run.program.strips.current, 1);
            EXPECT_EQ(columnPicture(), patternPicture(1));
          })};
  // Two key steps lead from slot 1 to slot 3, and the right click then flips what is shown.
  steps = steps + script("key `\nkey `\nclick right 280 50\nwait 500\n");
  steps = steps + std::vector<ScriptStep>{probe([this](machine::Machine&) {
            EXPECT_EQ(run.program.strips.current, 3);
            EXPECT_EQ(columnPicture(), flipped(patternPicture(3)));
            EXPECT_EQ(slotPicture(3), patternPicture(3));
          })};
  // The pointer leaves the StripColumn, where the editor would frame a window.
  EXPECT_EQ(run.run(steps + script("move 100 170\nkey esc\nwait 2000\n")), 0);
  // Closing the dialog draws the slot again, which removes the flip.
  EXPECT_EQ(columnPicture(), patternPicture(3));
}

TEST_F(DialogSession, PixelToggleByKeyAndClickShowsAndRemovesThePreview) {
  // Builds a probe for one expected state. The flag is captured by value, because the probe runs
  // long after this call has returned.
  auto check = [this](bool preview) {
    return probe([this, preview](machine::Machine&) {
      const TrvPicture expected = preview ? previewed(patternPicture(1)) : patternPicture(1);
      const TrvPicture shown = columnPicture();
      // Compares pixel by pixel and stops at the first difference, so the message can name its
      // place: index 165 is x 5, y 2.
      for (std::size_t i = 0; i < shown.size(); ++i) {
        ASSERT_EQ(shown[i], expected[i])
            << "preview " << preview << " at " << i % 80 << "," << i / 80;
      }
      // The preview is a matter of the screen only, so the slot must stay as it was in both
      // states.
      EXPECT_EQ(slotPicture(1), patternPicture(1));
    });
  };
  // The dialog opens in DOUBLE but without drawing the preview. That is why the first TAB, to
  // SINGLE, shows no change, and only the second brings the preview up.
  auto steps = start("key l\n") + std::vector<ScriptStep>{check(false)};
  // Each probe waits for the preview or the restore to be drawn.
  steps = steps + script("key tab\nwait 1000\n") + std::vector<ScriptStep>{check(false)};
  steps = steps + script("key tab\nwait 1000\n") + std::vector<ScriptStep>{check(true)};
  steps = steps + script("click left 100 70\nwait 1000\n") + std::vector<ScriptStep>{check(false)};
  steps = steps + script("click left 100 70\nwait 1000\n") + std::vector<ScriptStep>{check(true)};
  EXPECT_EQ(run.run(steps + script("key esc\nwait 2000\n")), 0);
  // The pixel mode outlasts the dialog, while the preview is gone from the column.
  EXPECT_TRUE(run.program.dialog.pixelDouble);
  EXPECT_EQ(columnPicture(), patternPicture(1));
}

TEST_F(DialogSession, TheNameKeepsEightCharactersAndSurvivesReopening) {
  // "." and "," are ignored; a ninth character is dropped; the format follows the key.
  EXPECT_EQ(run.run(start("key tab\ntype a b.,cdefgh\nkey backspace\ntype z\nkey esc\nwait 2000\n"
                          "key l\nkey enter\nwait 2000\n")),
            0);
  // The typed text gives "a bcdefg" when full, so "h" is dropped. The backspace removes "g", and
  // "z" takes its place. The space counts as a character.
  EXPECT_EQ(run.program.dialog.name, "a bcdefz");
  // The name was typed with ANSI chosen, but the dialog was reopened with "l", so the file gets
  // the TRV extension.
  EXPECT_TRUE(exists("a bcdefz.trv"));
  EXPECT_FALSE(exists("a bcdefz.ans"));
}

TEST_F(DialogSession, TheToolPanelsSaveAndLoadButtonsOpenTheDialog) {
  // SAVE opens it with ANSI, LOAD with TRV; the name is kept between openings.
  EXPECT_EQ(run.run(start("move 100 100\nclick left 25 195\ntype n\nkey enter\nwait 2000\n"
                          "move 100 100\nclick left 65 195\nkey enter\nwait 2000\n")),
            0);
  // ENTER saves whichever button opened the dialog, so the LOAD button leads to n.trv here.
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"n.ans", "n.trv"}));
  // A freshly opened dialog is in DOUBLE without a preview, so the plain pattern is exported.
  EXPECT_EQ(dir.readText("n.ans"), doublePixelExport(patternPicture(1)));
}

TEST_F(DialogSession, SaveClickNeedsAName) {
  // With an empty name the click on SAVE writes nothing and leaves the dialog open, which is why
  // "p" can be typed without opening it again.
  auto steps = start("key tab\nclick left 50 165\nwait 2000\n");
  steps = steps + std::vector<ScriptStep>{
                      probe([this](machine::Machine&) { EXPECT_TRUE(dir.entries().empty()); })};
  EXPECT_EQ(run.run(steps + script("type p\nclick left 50 165\nwait 2000\n")), 0);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"p.ans"});
}

// Once the buttons come up, the pointer's x alone chooses the action, wherever
// the release happens to be.
TEST_F(DialogSession, AReleaseOutsideTheButtonRowStillChoosesByX) {
  struct Case {
    const char* what;
    int x;
    std::vector<std::string> entries;
    bool dialogOpen;
  };
  const std::vector<Case> cases = {
      {"SAVE", 50, {"r.ans"}, false},
      {"LOAD (of a missing file: stays open)", 120, {}, true},
      {"(X)", 190, {}, false},
      {"between the buttons", 90, {}, true},
  };
  // The button goes down in the row at y 165 and comes up at y 100 with the same x. The final
  // "type s" shows whether the dialog is still open: the name becomes "rs" if it is and stays "r"
  // if it has closed.
  for (const Case& c : cases) {
    const testing::TempDir here;
    testing::ProgramRun session(here.path(), 3600);
    const std::string x = std::to_string(c.x);
    auto steps = startWithPatterns(session) +
                 script("key tab\ntype r\nmove " + x + " 165\npress left\nmove " + x +
                        " 100\nrelease\nwait 2000\ntype s\n");
    EXPECT_EQ(session.run(steps), 0) << c.what;
    EXPECT_EQ(here.entries(), c.entries) << c.what;
    // Typing goes to the name field only while the dialog is open.
    EXPECT_EQ(session.program.dialog.name, c.dialogOpen ? "rs" : "r") << c.what;
  }
}

TEST_F(DialogSession, OverwritePromptTakesLowerCaseKeysAndCancelKeepsTheFlip) {
  // An existing file, so that ENTER asks before it writes.
  dir.write("pic.trv", std::string("old"));
  // None of upper-case O, upper-case C and the space bar may count as consent; the probe that
  // follows finds the old contents still there.
  auto steps = start("key l\nclick right 280 100\ntype pic\nkey enter\nkey O\nkey C\nkey space\n");
  steps = steps + std::vector<ScriptStep>{probe([this](machine::Machine&) {
            EXPECT_EQ(dir.readText("pic.trv"), "old");
            EXPECT_EQ(columnPicture(), flipped(patternPicture(1)));
          })};
  // The first click cancels, ENTER asks again, and the click at (60, 140) accepts.
  steps =
      steps + script("key enter\nclick left 150 140\nkey enter\nclick left 60 140\nwait 2000\n");
  EXPECT_EQ(run.run(steps), 0);
  const auto strips = fileStrips("pic.trv");
  ASSERT_EQ(strips.size(), 1u);
  // The flip was made before the first prompt and must still be in the column when the file is
  // finally written.
  EXPECT_EQ(strips[0], flipped(patternPicture(1)));
}

// ------------------------------------------------------------------- errors

// The error prompt's inside (x 27..213, y 122..146), one text line a row: '#'
// for each pixel that differs from the prompt's fill.
std::string promptTextMask(const machine::Machine& m) {
  std::string mask;
  // The fill is read from the corner pixel, so no text may reach that corner. Noting only whether
  // a pixel differs from the fill keeps colours out of the comparison, and a prompt can be matched
  // with text drawn on a bare screen.
  const int fill = testing::pixelAt(m, 27, 122);
  for (int y = 122; y <= 146; ++y) {
    for (int x = 27; x <= 213; ++x) mask += testing::pixelAt(m, x, y) != fill ? '#' : '.';
    mask += '\n';
  }
  return mask;
}

// The same for the heading and the message drawn alone at their places.
std::string expectedPromptMask(std::string_view heading, std::string_view message) {
  // A separate machine, which needs its graphics mode set before anything is drawn. The heading
  // starts at (29, 125) and the message at (29, 136), both within the area that the mask covers.
  machine::Machine m;
  m.setMode13h();
  display::DisplayLibrary library;
  display::scaledText(m, library, 29, 125, heading, 0xFF0F, 1);
  display::scaledText(m, library, 29, 136, message, 0xFF0F, 1);
  return promptTextMask(m);
}

TEST_F(DialogSession, AFileErrorIsShownAndEverythingStaysAsItWas) {
  struct Case {
    const char* name;
    const char* keys;  // after typing the name
    const char* message;
    bool readOnly = false;  // ab.trv may not be written
    const char* heading = "FILE NOT SAVED";
    bool diskFull = false;  // no file may grow past 0 bytes
  };
  const std::vector<Case> cases = {
      {"sub/x", "key enter\n", "Path not found"},
      {"/x", "key enter\n", "Path not found"},
      {"a:b", "key enter\n", "Path not found"},
      // The pattern finds ab.trv, so the overwrite prompt comes first.
      {"a*", "key enter\nkey o\n", "Bad file name"},
      // LOAD looks the pattern up too, then refuses it.
      {"a*", "click left 120 165\n", "Bad file name", false, "FILE NOT LOADED"},
      {"ab", "key enter\nkey o\n", "Path/File access error", true},
      {"ab", "key enter\nkey o\n", "Disk full", false, "FILE NOT SAVED", true},
      // A DOS device is no file, whatever the case of its name.
      {"con", "key enter\n", "Bad file name"},
      {"Nul", "key enter\n", "Bad file name"},
      {"clock$", "key enter\n", "Bad file name"},
      {"lpt1", "key enter\n", "Bad file name"},
  };
  for (const Case& c : cases) {
    const testing::TempDir here;
    testing::ProgramRun session(here.path(), 3600);
    here.write("ab.trv", std::string("keep"));
    if (c.readOnly) {
      std::filesystem::permissions(here / "ab.trv", std::filesystem::perms::owner_read);
    }
    auto steps = testing::pastTitle() + script(std::string("key l\nkey tab\ntype ") + c.name +
                                               "\n" + c.keys + "wait 1000\n");
    steps = steps + std::vector<ScriptStep>{probe([&](machine::Machine& m) {
              EXPECT_EQ(promptTextMask(m), expectedPromptMask(c.heading, c.message)) << c.name;
            })};
    steps = steps + script("key x\nkey y\nwait 100\n");
    steps = steps + std::vector<ScriptStep>{probe([&](machine::Machine&) {
              // The key that closed the prompt is not typed; the next one is.
              EXPECT_EQ(session.program.dialog.name, std::string(c.name) + "y") << c.name;
              EXPECT_FALSE(session.program.dialog.pixelDouble);
            })};
    std::optional<testing::FileSizeLimit> noRoom;
    if (c.diskFull) noRoom.emplace(0);
    EXPECT_EQ(session.run(steps + script("key esc\nwait 2000\nkey l\nkey esc\nwait 2000\n")), 0);
    noRoom.reset();
    EXPECT_FALSE(session.machine.failed()) << c.name;
    EXPECT_EQ(here.entries(), std::vector<std::string>{"ab.trv"}) << c.name;
    EXPECT_EQ(here.readText("ab.trv"), "keep");
    EXPECT_EQ(session.program.strips.current, 1);
  }
}

// The channel writes a new file beside the old one and renames it at close; a
// file-size limit makes that write fail (the file-size signal is ignored, as
// the programs ignore it). Every save and export reports it, and keeps the old
// file, the slots and the column.
TEST_F(DialogSession, AWriteThatFailsAtCloseKeepsTheOldFileTheSlotsAndTheColumn) {
  struct Case {
    const char* what;
    const char* open;  // the keys that open the dialog and set the pixel mode
    const char* file;
  };
  for (const Case& c : {Case{"one-strip TRV", "key l\n", "keep.trv"},
                        Case{"five-strip TRV", "key l\nkey tab\n", "keep.trv"},
                        Case{"double-pixel ANSI", "key tab\n", "keep.ans"},
                        Case{"single-pixel ANSI", "key tab\nkey tab\n", "keep.ans"}}) {
    const testing::TempDir here;
    testing::ProgramRun session(here.path(), 3600);
    here.write(c.file, std::string("old"));
    const testing::FileSizeLimit noRoom(8);
    auto steps = startWithPatterns(session) +
                 script(std::string("key 2\nwait 100\n") + c.open +
                        "click right 280 100\ntype keep\nkey enter\nkey o\nwait 2000\n");
    steps = steps + std::vector<ScriptStep>{probe([&](machine::Machine& m) {
              EXPECT_EQ(promptTextMask(m), expectedPromptMask("FILE NOT SAVED", "Disk full"))
                  << c.what;
              EXPECT_EQ(session.program.strips.current, 2) << c.what;
              EXPECT_EQ(screens::columnPicture(session), flipped(patternPicture(2))) << c.what;
            })};
    EXPECT_EQ(session.run(steps + script("click left 100 100\nwait 100\nkey esc\nwait 2000\n")), 0);
    EXPECT_EQ(here.readText(c.file), "old") << c.what;
    EXPECT_EQ(here.entries(), std::vector<std::string>{c.file}) << c.what;
    EXPECT_EQ(session.program.strips.current, 2) << c.what;
    for (int slot = 1; slot <= 5; ++slot) {
      EXPECT_EQ(screens::slotPicture(session, slot), patternPicture(slot)) << c.what << " " << slot;
    }
    EXPECT_FALSE(session.machine.failed()) << c.what;
  }
}

}  // namespace
}  // namespace trevola::screens
