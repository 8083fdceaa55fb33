// trevola-convert as a command: round trips, outputs equal to the program's
// own files, ansilove's reading of its ANSI output, batches, and bad input.
// Each test runs the built executable in a fresh directory.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "convert/ansi_output.h"
#include "convert/colour_fit.h"
#include "convert/pictures.h"
#include "convert/sauce.h"
#include "convert/trv_file.h"
#include "convert_run.h"
#include "formats/ansi_export.h"
#include "png/png_image.h"
#include "support/harness.h"
#include "support/indexed_png.h"
#include "support/watchdog.h"
#include "tool_run.h"

namespace trevola::convert {
namespace {

namespace fs = std::filesystem;
using trevola::testing::TempDir;
using namespace trevola::convert::commands;
using testing::convert;
using trevola::testing::Ran;

// A picture of all 16 colours that changes from pixel to pixel.
Strip colourfulStrip(int seed, int colours = 16) {
  // Seed and colour count are taken as non-negative, since the pixel value comes from a plain
  // remainder. With up to 256 colours the result fits the byte it is cast to.
  Strip strip{};
  for (int y = 0; y < kStripHeight; ++y) {
    for (int x = 0; x < kStripWidth; ++x) {
      // Pixels lie row after row, 80 to a row. Seed 3, x 2, y 1 gives 14 + 3 + 0 + 3 = 20, so
      // colour 4 of 16. The product of x / 5 and y / 7 bends the pattern from block to block, so a
      // picture shifted by some rows or columns does not simply match itself.
      strip[static_cast<std::size_t>(y * 80 + x)] =
          static_cast<std::uint8_t>((x * 7 + y * 3 + (x / 5) * (y / 7) + seed) % colours);
    }
  }
  return strip;
}

// Gives what a strip looks like after a trip through ANSI text: the round trip is expected to
// bring column 79 back as colour 0, with columns 0 to 78 unchanged. The strip is taken by value,
// so the caller's picture stays as it was.
Strip withoutColumn79(Strip strip) {
  for (int y = 0; y < kStripHeight; ++y) strip[static_cast<std::size_t>(y * 80 + 79)] = 0;
  return strip;
}

// Lower pixels of each pair dark, so that no cell holds two bright colours.
Strip darkLowerPixels(Strip strip) {
  // Rows 0 and 1 share a text cell in the double-pixel output, then 2 and 3, and so on, so the
  // loop starts at row 1 and steps by two. The remainder turns a bright colour into its dark
  // partner, 11 into 3 for example, and leaves 0 to 7 alone.
  for (int y = 1; y < kStripHeight; y += 2) {
    for (int x = 0; x < kStripWidth; ++x) strip[static_cast<std::size_t>(y * 80 + x)] %= 8;
  }
  return strip;
}

// The seeds are 0, 5, 10, 15 and 20, which stay different after the remainder by 16 (0, 5, 10, 15,
// 4). A test that mixes up two strips therefore sees different pixels.
std::vector<Strip> fiveStrips() {
  std::vector<Strip> strips;
  for (int s = 0; s < kStripSlots; ++s) strips.push_back(colourfulStrip(s * 5));
  return strips;
}

// The index counts from 0 while the tool's --strip counts from 1, so --strip 3 is index 2 here.
// The checks are EXPECT and not ASSERT because a fatal assertion cannot return from a function
// with a result. After a failed load or an index past the end the test goes on with a strip of
// colour 0.
Strip loadedStrip(const fs::path& file, std::size_t index = 0) {
  LoadedTrv loaded;
  EXPECT_TRUE(loadTrv(readFile(file), loaded)) << file;
  EXPECT_LT(index, loaded.strips.size());
  return index < loaded.strips.size() ? loaded.strips[index] : Strip{};
}

// Both directions are covered by one comparison: the album is cut into strips for the TRV, then
// put together again, and the bytes must match the ones written at the start.
TEST(ConvertTool, PixToTrvToPixGivesTheAlbumBack) {
  const TempDir work;
  Screen album{};
  for (std::size_t i = 0; i < album.size(); ++i) album[i] = static_cast<std::uint8_t>(i * 7 % 16);
  writeFile(work.path() / "album.pix", Bytes(album.begin(), album.end()));
  ASSERT_EQ(convert(work.path(), "album.pix -o five.trv").status, 0);
  ASSERT_EQ(convert(work.path(), "five.trv -o back.pix").status, 0);
  EXPECT_TRUE(readFile(work.path() / "back.pix") == Bytes(album.begin(), album.end()));
}

// An album has room for four strips of 80 columns in its 320, so the fifth strip of the TRV cannot
// survive the trip and is left out of the comparison.
TEST(ConvertTool, TrvToPixToTrvKeepsStrips1To4) {
  const TempDir work;
  const auto strips = fiveStrips();
  writeFile(work.path() / "five.trv", saveTrv(strips));
  ASSERT_EQ(convert(work.path(), "five.trv -o album.pix").status, 0);
  // 320 by 200 pixels at one byte each make 64000 bytes, with no header.
  ASSERT_EQ(readFile(work.path() / "album.pix").size(), 64000u);
  ASSERT_EQ(convert(work.path(), "album.pix -o back.trv").status, 0);
  for (std::size_t s = 0; s < 4; ++s)
    EXPECT_EQ(loadedStrip(work.path() / "back.trv", s), strips[s]);
}

// The comparison is made on palette indices and not on the PNG's bytes, so it holds whatever way
// the output is compressed. It also shows that the input's colours are matched back to the same 16
// indices.
TEST(ConvertTool, PngOfThe16ColoursToTrvToPngIsTheSame) {
  const TempDir work;
  const Strip strip = colourfulStrip(3);
  writeFile(work.path() / "in.png", png::encodeVgaPng(strip, 80, 200));
  ASSERT_EQ(convert(work.path(), "in.png -o strip.trv").status, 0);
  ASSERT_EQ(convert(work.path(), "strip.trv -o out.png").status, 0);
  trevola::testing::IndexedImage out;
  std::string error;
  ASSERT_TRUE(trevola::testing::decodeIndexedPng(readFile(work.path() / "out.png"), out, error))
      << error;
  EXPECT_EQ(out.width, 80);
  EXPECT_EQ(out.height, 200);
  EXPECT_EQ(out.pixels, Bytes(strip.begin(), strip.end()));
}

// The two modes need different pictures. Single-pixel output gives each pixel its own cell and can
// carry any of the 16 colours, while double-pixel output puts two pixels in one cell and cannot
// hold two bright ones, so its picture goes through darkLowerPixels first.
TEST(ConvertTool, TrvToAnsToTrvInBothModes) {
  struct Case {
    std::string option;
    Strip strip;
  };
  for (const Case& c : {Case{"--single", colourfulStrip(1)},
                        Case{"--double", darkLowerPixels(colourfulStrip(2))}}) {
    const TempDir work;
    const std::array<Strip, 1> one{c.strip};
    writeFile(work.path() / "in.trv", saveTrv(one));
    ASSERT_EQ(convert(work.path(), c.option + " in.trv -o strip.ans").status, 0) << c.option;
    const Ran back = convert(work.path(), "strip.ans -o back.trv");
    ASSERT_EQ(back.status, 0) << back.errors;
    // A status of 0 still allows warnings, so the empty error output is checked as well: the
    // converter must read its own ANSI text without remarks.
    EXPECT_EQ(back.errors, "") << c.option;
    EXPECT_EQ(loadedStrip(work.path() / "back.trv"), withoutColumn79(c.strip)) << c.option;
  }
}

// The program's StripSlots after start-up with `album` as trevola.pix.
std::vector<Strip> programSlots(const fs::path& directory, const Screen& album) {
  // The album has to be in the directory before the program runs, because it is picked up at
  // start-up.
  writeFile(directory / "trevola.pix", Bytes(album.begin(), album.end()));
  trevola::testing::ProgramRun program(directory);
  program.run(trevola::testing::script("wait 10\n"));
  std::vector<Strip> slots(kStripSlots);
  for (int s = 1; s <= kStripSlots; ++s) {
    for (int y = 0; y < kStripHeight; ++y) {
      for (int x = 0; x < kStripWidth; ++x) {
        // slotPixel numbers the slots from 1, while the vector starts at 0.
        slots[static_cast<std::size_t>(s - 1)][static_cast<std::size_t>(y * 80 + x)] =
            static_cast<std::uint8_t>(program.slotPixel(s, x, y));
      }
    }
  }
  return slots;
}

// What the program's five-strip save writes: each slot packed and encoded in turn.
Bytes fiveStripSave(const std::vector<Strip>& slots) {
  // One buffer serves all the slots and is zeroed before the first one only. Whatever packPicture
  // leaves untouched carries over into the next slot's runs, so clearing it inside the loop could
  // change the bytes expected here.
  std::vector<std::int16_t> buffer(formats::kTrvBufferSize, 0);
  std::vector<formats::RunWords> runs;
  for (const Strip& slot : slots) {
    formats::packPicture(slot, buffer);
    runs.push_back(formats::encodeRuns(buffer));
  }
  // The file is put together after the loop because it needs the runs of the whole set at once.
  return formats::trvFileBytes(runs);
}

// Compares the converter with the program's own code on an album that holds a colour too many. The
// program runs in a second directory, so its files cannot mix with the converter's.
TEST(ConvertTool, OutputsEqualTheProgramsFilesForTheSameStrips) {
  const TempDir work, program;
  Screen album{};
  // The remainder by 17 gives the values 0 to 16, so the album holds colour 16 besides the usual 0
  // to 15.
  for (std::size_t i = 0; i < album.size(); ++i) album[i] = static_cast<std::uint8_t>(i * 13 % 17);
  writeFile(work.path() / "album.pix", Bytes(album.begin(), album.end()));
  const auto slots = programSlots(program.path(), album);

  ASSERT_EQ(convert(work.path(), "album.pix -o five.trv").status, 0);
  EXPECT_TRUE(readFile(work.path() / "five.trv") == fiveStripSave(slots));
  // From the TRV file the strip comes in the 16 colours it can hold; from the
  // album as it stands, colour 16 included.
  ASSERT_EQ(convert(work.path(), "five.trv --strip 3 --single -o single.ans").status, 0);
  // Strip 3 for the tool is index 2 for loadedStrip. The expected text is made from the strip as
  // read back from the TRV, not from the slot, because the TRV has already reduced the colours.
  EXPECT_TRUE(text(readFile(work.path() / "single.ans")) ==
              formats::singlePixelExport(loadedStrip(work.path() / "five.trv", 2)));
  // StripSlot 3 shows the album's columns 80 to 159, so cutting at column 80 must give the same
  // picture as slots[2]. No TRV lies between, so both sides keep colour 16.
  ASSERT_EQ(convert(work.path(), "album.pix --column 80 -o double.ans").status, 0);
  EXPECT_TRUE(text(readFile(work.path() / "double.ans")) == formats::doublePixelExport(slots[2]));
}

// Runs a play script of tests/data/play in `directory`, as the program's own session.
void playSession(const fs::path& directory, const std::string& script) {
  // The fixed seed makes a session repeatable, which the byte comparisons of the calling tests
  // rely on.
  const Ran played = trevola::testing::Command({TREVOLA_PLAY, "--seed", "3600",
                                                std::string(TREVOLA_TEST_DATA) + "/play/" + script})
                         .in(directory)
                         .run();
  // A fatal failure here leaves this helper only; the calling test goes on with whatever files the
  // session left.
  ASSERT_EQ(played.status, 0) << played.errors;
}

// The files come from a recorded session of the program, and each conversion must reproduce one of
// them byte for byte. Unlike the test before it, this one compares with files from disk and not
// with the result of calling the export functions.
TEST(ConvertTool, ConversionsEqualTheFilesTheProgramSavedAndExported) {
  const TempDir work;
  // The Strip painted in StripSlot 1, saved four ways: art.ans (double) and art.trv (one strip)
  // from the dialog's double-pixel preview, which shows its two bright colours in one cell as
  // the upper one; art1.ans (single) and all.trv (five strips) from the Strip as stored.
  playSession(work.path(), "files_save_export.play");
  struct Case {
    std::string arguments, converted, programs;
  };
  // The first two cases lead to the same art.ans from different strips: art.trv already holds the
  // previewed picture, while strip 1 of all.trv still has the two bright colours and the converter
  // must settle the clash in the same way, keeping the upper one.
  for (const Case& c : {Case{"art.trv -o c.ans", "c.ans", "art.ans"},
                        Case{"all.trv --strip 1 -o c2.ans", "c2.ans", "art.ans"},
                        Case{"all.trv --strip 1 --single -o c1.ans", "c1.ans", "art1.ans"},
                        Case{"art.ans -o c.trv", "c.trv", "art.trv"}}) {
    const Ran converted = convert(work.path(), c.arguments);
    ASSERT_EQ(converted.status, 0) << c.arguments << ": " << converted.errors;
    EXPECT_TRUE(readFile(work.path() / c.converted) == readFile(work.path() / c.programs))
        << c.arguments << " gives " << c.programs;
  }
  // The single-pixel export read back is the stored Strip.
  ASSERT_EQ(convert(work.path(), "art1.ans -o stored.trv").status, 0);
  EXPECT_EQ(loadedStrip(work.path() / "stored.trv"), loadedStrip(work.path() / "all.trv", 0));
  // Proves that the session really painted a cell with two bright colours. If the stored strip and
  // the previewed one were equal, the cases above would pass without touching that rule.
  EXPECT_NE(loadedStrip(work.path() / "stored.trv"), loadedStrip(work.path() / "art.trv"));
}

TEST(ConvertTool, AFiveStripTrvWrittenByTheConverterLoadsInTheProgram) {
  const TempDir work;
  Screen album{};
  for (std::size_t i = 0; i < album.size(); ++i) {
    // Gives blocks 3 pixels wide and 5 high. Index 3210 is column 10 of row 10, so 10 / 3 + 10 / 5
    // = 5. Long runs of one colour make this picture unlike the ones that change at each pixel.
    album[i] = static_cast<std::uint8_t>((i % 320 / 3 + i / 320 / 5) % 16);
  }
  writeFile(work.path() / "album.pix", Bytes(album.begin(), album.end()));
  ASSERT_EQ(convert(work.path(), "album.pix -o in.trv").status, 0);
  // Loads in.trv with the whole-file load and exports StripSlot 3 single-pixel as slot3.ans.
  playSession(work.path(), "files_load_export.play");
  // Strip 3 has to match the StripSlot the play script exports; choosing another slot there means
  // changing the number here and the column 80 below.
  ASSERT_EQ(convert(work.path(), "in.trv --strip 3 --single -o c3.ans").status, 0);
  const Bytes programs = readFile(work.path() / "slot3.ans");
  // Two empty files would compare equal, so an export without content has to stop the test first.
  ASSERT_FALSE(programs.empty());
  EXPECT_TRUE(readFile(work.path() / "c3.ans") == programs);
  // Ties the file to the album itself and not just to the converter: StripSlot 3 is the part that
  // starts at column 80.
  EXPECT_TRUE(text(programs) == formats::singlePixelExport(stripAt(album, 80)));
}

// An outside renderer reads the output here, so a mistake that the converter's writer and reader
// share would still show. The picture has dark lower pixels so that its double-pixel form loses
// nothing.
TEST(ConvertTool, AnsiloveRendersTheAnsiOutputCellForCell) {
  const TempDir work;
  const Strip strip = darkLowerPixels(colourfulStrip(4));
  const std::array<Strip, 1> one{strip};
  writeFile(work.path() / "in.trv", saveTrv(one));
  ASSERT_EQ(convert(work.path(), "in.trv -o double.ans").status, 0);
  ASSERT_EQ(convert(work.path(), "in.trv --single -o single.ans").status, 0);

  const RenderedCells doubled = renderWithAnsilove(work.path(), "double.ans");
  ASSERT_EQ(doubled.columns, 80);
  ASSERT_EQ(doubled.rows, 101);  // the picture and the credit line
  for (int r = 0; r < 100; ++r) {
    // Stops before column 79, which the ANSI output does not carry.
    for (int x = 0; x < 79; ++x) {
      // A cell is compared as its upper and lower pixel. Cell 5 of text row 3 covers pixel rows 6
      // and 7, which are the indices 485 and 565.
      const std::array<int, 2> expected{strip[static_cast<std::size_t>(2 * r * 80 + x)],
                                        strip[static_cast<std::size_t>((2 * r + 1) * 80 + x)]};
      ASSERT_EQ(doubled.at(x, r), expected) << "cell " << x << "," << r;
    }
  }
  const RenderedCells single = renderWithAnsilove(work.path(), "single.ans");
  // One text row for each of the 200 pixel rows, and the credit line after them.
  ASSERT_EQ(single.rows, 201);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 79; ++x) {
      const int colour = strip[static_cast<std::size_t>(y * 80 + x)];
      // In single-pixel output a cell stands for one pixel, so its two halves must have the same
      // colour.
      ASSERT_EQ(single.at(x, y), (std::array{colour, colour})) << "cell " << x << "," << y;
    }
  }
}

// A bad date setting must not stop the conversion: the status stays 0, the warning quotes the
// value, and the record gets another date.
TEST(ConvertTool, MalformedSourceDateEpochIsNamedInAWarning) {
  const TempDir work;
  writeFile(work.path() / "in.trv", saveTrv(fiveStrips()));
  const Ran converted = convert(work.path(), {"--sauce", "Sunset", "in.trv", "-o", "art.ans"},
                                {"SOURCE_DATE_EPOCH=-1199021"});
  ASSERT_EQ(converted.status, 0) << converted.errors;
  EXPECT_NE(converted.errors.find("warning: in.trv: SOURCE_DATE_EPOCH is '-1199021', not a number "
                                  "of seconds since 1970"),
            std::string::npos)
      << converted.errors;
  const Bytes file = readFile(work.path() / "art.ans");
  // The SAUCE record is the last 128 bytes of the file, and its date is the 8 characters at offset
  // 82, written as year, month and day.
  const std::string date = text(Bytes(file.end() - 128 + 82, file.end() - 128 + 90));
  // Dates of fixed width sort as text in order of time. Had the negative value been used, the date
  // would be 19691218, which falls below the lower bound.
  EXPECT_TRUE(date >= "20000101" && date <= "99991231") << date;
}

TEST(ConvertTool, SauceRecordIsAppendedAndAnsiloveReadsIt) {
  const TempDir work;
  writeFile(work.path() / "in.trv", saveTrv(fiveStrips()));
  // The arguments go in as a list because the SAUCE value contains blanks, and the form that takes
  // one string would split it there.
  const Ran converted =
      convert(work.path(), {"--sauce", "Sunset|Ana Lee|The Group", "in.trv", "-o", "art.ans"},
              {"SOURCE_DATE_EPOCH=86400"});
  ASSERT_EQ(converted.status, 0) << converted.errors;
  const Bytes file = readFile(work.path() / "art.ans");
  const std::string exported = formats::doublePixelExport(fiveStrips()[0]);
  // Three parts and nothing else: the export, one end-of-file byte and the record. Checking the
  // size first keeps the offsets below inside the file.
  ASSERT_EQ(file.size(), exported.size() + 1 + kSauceRecordSize);
  EXPECT_TRUE(text(Bytes(file.begin(), file.begin() + static_cast<long>(exported.size()))) ==
              exported);
  EXPECT_EQ(file[exported.size()], 0x1A);
  // The first seven bytes of the record are its identifier and its version, 128 - 121 = 7.
  EXPECT_EQ(text(Bytes(file.end() - 128, file.end() - 121)), "SAUCE00");
  // 86400 seconds are exactly one day, so the date is the second of January 1970.
  EXPECT_EQ(text(Bytes(file.end() - 128 + 82, file.end() - 128 + 90)), "19700102");

  const Ran shown = trevola::testing::Command({"ansilove", "-s", "art.ans"}).in(work.path()).run();
  ASSERT_EQ(shown.status, 0) << shown.errors;
  const std::string listing = shown.out;
  // Tinfo1 is the width in characters and Tinfo2 the number of lines: 200 pixel rows in pairs make
  // 100, and the credit line makes 101.
  for (const std::string line :
       {"Title: Sunset", "Author: Ana Lee", "Group: The Group", "Date: 19700102", "Datatype: 1",
        "Filetype: 1", "Tinfo1: 80", "Tinfo2: 101"}) {
    EXPECT_NE(listing.find(line), std::string::npos) << line << " in\n" << listing;
  }
  // The record does not disturb the picture.
  const RenderedCells withRecord = renderWithAnsilove(work.path(), "art.ans");
  EXPECT_EQ(withRecord.rows, 101);
}

TEST(ConvertTool, Utf8ToStandardOutputShowsAStripInATerminal) {
  const TempDir work;
  writeFile(work.path() / "five.trv", saveTrv(fiveStrips()));
  const Ran shown = convert(work.path(), "--utf8 five.trv -o -");
  ASSERT_EQ(shown.status, 0) << shown.errors;
  // The whole of standard output is compared, so a message printed there along with the picture
  // would fail the test.
  EXPECT_TRUE(shown.out == blocksAsUtf8(formats::doublePixelExport(fiveStrips()[0])));
  // With -o - nothing may be written beside the input under the name it would otherwise get.
  EXPECT_FALSE(fs::exists(work.path() / "five.ans"));
}

TEST(ConvertTool, PngOutputsHoldTheStripsAtTheirScale) {
  const TempDir work;
  const auto strips = fiveStrips();
  writeFile(work.path() / "five.trv", saveTrv(strips));
  ASSERT_EQ(convert(work.path(), "five.trv --all --scale 2 -o all.png").status, 0);
  trevola::testing::IndexedImage all;
  std::string error;
  ASSERT_TRUE(trevola::testing::decodeIndexedPng(readFile(work.path() / "all.png"), all, error))
      << error;
  // Five strips of 80 columns side by side at scale 2 give 5 * 80 * 2 = 800, and 200 rows give
  // 400.
  ASSERT_EQ(all.width, 800);
  ASSERT_EQ(all.height, 400);
  for (int s = 0; s < 5; ++s) {
    for (int y = 0; y < 200; y += 7) {
      for (int x = 0; x < 80; ++x) {
        // Looks at the lower right pixel of each 2 by 2 block, which is wrong if the scaling fills
        // just the first one. Strip index 1, x 3, y 7 is row 15, column 167, so index 15 * 800 +
        // 167 = 12167. Here the strips stand in their own order from left to right.
        ASSERT_EQ(all.pixels[static_cast<std::size_t>((2 * y + 1) * 800 + 160 * s + 2 * x + 1)],
                  strips[static_cast<std::size_t>(s)][static_cast<std::size_t>(y * 80 + x)]);
      }
    }
  }
  ASSERT_EQ(convert(work.path(), "five.trv --strip 4 -o four.png").status, 0);
  trevola::testing::IndexedImage four;
  ASSERT_TRUE(trevola::testing::decodeIndexedPng(readFile(work.path() / "four.png"), four, error))
      << error;
  // Without --scale a strip comes out at one pixel per pixel, so the decoded image equals the
  // strip directly.
  EXPECT_EQ(four.pixels, Bytes(strips[3].begin(), strips[3].end()));
}

TEST(ConvertTool, BatchIntoADirectoryWithAProgressLine) {
  const TempDir work;
  const auto strips = fiveStrips();
  for (int s = 0; s < 3; ++s) {
    const std::array<Strip, 1> one{strips[static_cast<std::size_t>(s)]};
    writeFile(work.path() / ("s" + std::to_string(s) + ".trv"), saveTrv(one));
  }
  fs::create_directory(work.path() / "out");
  const Ran batch = convert(work.path(), "--to png --progress s0.trv s1.trv s2.trv -o out");
  ASSERT_EQ(batch.status, 0) << batch.errors;
  for (int s = 0; s < 3; ++s) {
    EXPECT_TRUE(fs::exists(work.path() / "out" / ("s" + std::to_string(s) + ".png")));
    // The progress lines go to the error output and count from 1, while the file names here count
    // from 0.
    EXPECT_NE(batch.errors.find("converting " + std::to_string(s + 1) + " of 3: s" +
                                std::to_string(s) + ".trv"),
              std::string::npos)
        << batch.errors;
  }
  // Without -o the outputs go beside the inputs.
  ASSERT_EQ(convert(work.path(), "--to ans s0.trv s1.trv").status, 0);
  EXPECT_TRUE(fs::exists(work.path() / "s1.ans"));
}

TEST(ConvertTool, ADamagedTrvConvertsWithAWarningNamingFileAndWord) {
  const TempDir work;
  Bytes bytes = saveTrv(fiveStrips());
  bytes.resize(2 * 300 + 1);  // inside strip 1's run words, with an odd byte
  writeFile(work.path() / "cut.trv", bytes);
  // 601 bytes hold 300 whole words. Two of them come before strip 1's run words, the first being
  // the strip count, which leaves the 298 that the message names.
  const Ran converted = convert(work.path(), "cut.trv -o cut.png");
  EXPECT_EQ(converted.status, 0) << converted.errors;
  EXPECT_NE(converted.errors.find("warning: cut.trv: damaged at word 300: the data ends inside "
                                  "strip 1 after 298 of its"),
            std::string::npos)
      << converted.errors;
  EXPECT_TRUE(fs::exists(work.path() / "cut.png"));

  // The listing still says five strips, because that number is read from the first word and not
  // from the strips found. Damage is reported as part of the listing and the status stays 0.
  const Ran info = convert(work.path(), "--info cut.trv");
  EXPECT_EQ(info.status, 0) << info.errors;
  const std::string listing = info.out;
  for (const std::string line :
       {"strip count: 5", "strip 1: 298 run words of ", "damaged at word 300"}) {
    EXPECT_NE(listing.find(line), std::string::npos) << line << " in\n" << listing;
  }
}

TEST(ConvertTool, AFailedWriteLeavesNoFileBehind) {
  const TempDir work;
  writeFile(work.path() / "five.trv", saveTrv(fiveStrips()));
  writeFile(work.path() / "kept.pix", bytesOf("old album"));
  // Files may grow to 1 KiB only; the album is 64000 bytes.
  for (const std::string target : {"new.pix", "kept.pix"}) {
    // Uses converter and not convert, because the size limit has to be set on the command before
    // it runs. One target is new and the other exists already, and --force allows the second to be
    // replaced.
    const trevola::testing::Ran failed =
        testing::converter(work.path(), {"--force", "five.trv", "-o", target})
            .withFileSizeLimit(1024)
            .run();
    EXPECT_EQ(failed.status, 1) << target;
    EXPECT_NE(failed.errors.find(target + ": cannot be written: File too large"), std::string::npos)
        << failed.errors;
  }
  EXPECT_FALSE(fs::exists(work.path() / "new.pix"));
  EXPECT_EQ(text(readFile(work.path() / "kept.pix")), "old album");
  // Lists the whole directory, so a temporary file left by the failed write would show up too. The
  // names are sorted because a directory is read in no fixed order.
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(work.path())) {
    left.push_back(entry.path().filename().string());
  }
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"five.trv", "kept.pix"}));
}

// One command line that must fail. Status 2 stands for a mistake in the arguments and status 1 for
// a file that cannot be read, converted or written; the message needs to be just a part of the
// error output.
struct BadInput {
  std::string name;
  std::string arguments;
  int status;
  std::string message;
};

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of BadInput.
// It makes a failed case print its name and not its raw bytes.
void PrintTo(const BadInput& c, std::ostream* os) {
  *os << c.name;
}

class ConvertToolBadInput : public ::testing::TestWithParam<BadInput> {};

// The directory every case runs in: a good strip, damaged and foreign files,
// an output that exists and one that is read-only.
void writeBadInputFiles(const fs::path& directory) {
  const std::array<Strip, 1> one{colourfulStrip(0)};
  writeFile(directory / "one.trv", saveTrv(one));
  writeFile(directory / "empty.trv", Bytes{});
  writeFile(directory / "byte.trv", Bytes{1});
  writeFile(directory / "album.pix", Bytes(64000, 1));
  writeFile(directory / "text.png", bytesOf("not a picture"));
  Bytes cut = png::encodeVgaPng(one[0], 80, 200);
  // Half of a good PNG keeps a valid beginning, so the failure comes while decoding and not from
  // an unknown format.
  cut.resize(cut.size() / 2);
  writeFile(directory / "cut.png", cut);
  // The length is given because the text ends in a zero byte, which would otherwise end the string
  // after six. An XBin header takes 11 bytes, so these 7 stop inside it.
  writeFile(directory / "cut.xb", bytesOf(std::string("XBIN\x1a\x50\0", 7)));
  writeFile(directory / "exists.ans", bytesOf("keep me"));
  writeFile(directory / "locked.ans", bytesOf("keep me"));
  fs::permissions(directory / "locked.ans", fs::perms::owner_read | fs::perms::group_read);
  fs::create_directory(directory / "dir");
  ::mkfifo((directory / "pipe.ans").c_str(), 0600);
  // A link to a device that never runs out of zeros, under a name that looks like an album. The
  // tool must look at what the link leads to before it reads.
  fs::create_symlink("/dev/zero", directory / "zero.pix");
  // A folder with the name of a TRV file, so the extension alone would let it through as an input.
  fs::create_directory(directory / "folder.trv");
}

TEST_P(ConvertToolBadInput, GivesTheMessageAndStatusAndChangesNothing) {
  // A FIFO or a device read as a file would never end.
  const trevola::testing::Watchdog watchdog{std::chrono::seconds(20)};
  const TempDir work;
  // Each case gets its own copy of the files, so no case depends on what another one did.
  writeBadInputFiles(work.path());
  const Ran ran = convert(work.path(), GetParam().arguments);
  EXPECT_EQ(ran.status, GetParam().status) << ran.errors;
  EXPECT_NE(ran.errors.find(GetParam().message), std::string::npos) << ran.errors;
  // A mistake in the arguments ends with a pointer to --help and does not print the full usage
  // text. Failures with status 1 are not held to this.
  if (GetParam().status == 2) {
    EXPECT_NE(ran.errors.find("\nTry 'trevola-convert --help' for more information.\n"),
              std::string::npos)
        << ran.errors;
    EXPECT_EQ(ran.errors.find("usage:"), std::string::npos) << ran.errors;
  }
  // The two existing files keep their text whatever the case was, even where --force is given.
  EXPECT_EQ(text(readFile(work.path() / "exists.ans")), "keep me");
  EXPECT_EQ(text(readFile(work.path() / "locked.ans")), "keep me");
  EXPECT_FALSE(fs::exists(work.path() / "out.ans"));
  EXPECT_FALSE(fs::exists(work.path() / "out.png"));
  EXPECT_TRUE(fs::is_empty(work.path() / "dir"));
}

// The cases run under their position in this list, so a case put in the middle renumbers those
// after it. Several with status 2 name one.ans or one.png, which writeBadInputFiles does not make:
// the options are refused before the input is looked at. --strip 6 is out of range for any file
// and gives 2, while --strip 3 is allowed but too high for one.trv and gives 1.
INSTANTIATE_TEST_SUITE_P(
    Convert, ConvertToolBadInput,
    ::testing::Values(
        BadInput{"no input", "-o out.ans", 2, "no input file given"},
        BadInput{"unknown option", "--fast one.trv -o out.ans", 2, "unknown option '--fast'"},
        BadInput{"strip out of range", "--strip 6 one.trv -o out.ans", 2,
                 "--strip takes a number from 1 to 5, not '6'"},
        BadInput{"scale out of range", "--scale 0 one.trv -o out.png", 2,
                 "--scale takes a number from 1 to 16"},
        BadInput{"column out of range", "--column 241 one.trv -o out.ans", 2,
                 "--column takes a number from 0 to 240"},
        BadInput{"option without value", "one.trv -o", 2, "-o needs a value"},
        BadInput{"unknown wrap rule", "--wrap sideways one.ans -o out.trv", 2,
                 "--wrap takes dos or terminal, not 'sideways'"},
        BadInput{"unknown glyph rule", "--glyphs ink one.ans -o out.trv", 2,
                 "--glyphs takes blend, program or background, not 'ink'"},
        BadInput{"unknown fit rule", "--fit fill one.png -o out.trv", 2,
                 "--fit takes stretch, contain or cover, not 'fill'"},
        BadInput{"unknown dither", "--dither ordered one.png -o out.trv", 2,
                 "--dither takes none or floyd-steinberg, not 'ordered'"},
        BadInput{"text column out of range", "--text-column 65536 one.ans -o out.trv", 2,
                 "--text-column takes a number from 0 to 65535"},
        BadInput{"long SAUCE title", "--sauce " + std::string(36, 'x') + " one.trv -o out.ans", 2,
                 "title has 36 characters"},
        BadInput{"SAUCE on a PNG", "--sauce a one.trv -o out.png", 2, "--sauce is for .ans output"},
        BadInput{"unknown output format", "one.trv -o out.gif", 2,
                 "cannot tell the format of 'out.gif'"},
        BadInput{"several inputs, one file", "one.trv one.trv -o out.ans", 2,
                 "several inputs need -o DIR"},
        BadInput{"standard output for two inputs", "one.trv one.trv -o -", 2,
                 "-o - takes one input"},
        BadInput{"format and name disagree", "--to png one.trv -o out.ans", 2,
                 "--to and the name of -o disagree"},
        BadInput{"UTF-8 for a TRV", "--utf8 one.ans -o out.trv", 2, "--utf8 is for .ans output"},
        BadInput{"directory without format", "one.trv -o dir", 2, "-o DIR needs --to FORMAT"},
        BadInput{"unknown format", "--to gif one.trv -o dir", 2, "--to takes trv, pix, ans or png"},
        BadInput{"missing input", "gone.trv -o out.ans", 1,
                 "gone.trv: cannot be read: No such file"},
        BadInput{"FIFO as input", "pipe.ans -o out.trv", 1,
                 "pipe.ans: is a FIFO (named pipe), not a regular file"},
        BadInput{"device as input", "zero.pix -o out.trv", 1,
                 "zero.pix: is a device, not a regular file"},
        BadInput{"device for --info", "--info zero.pix", 1,
                 "zero.pix: is a device, not a regular file"},
        BadInput{"folder as input", "folder.trv -o out.ans", 1, "folder.trv: is a directory"},
        BadInput{"XBin cut inside its header", "cut.xb -o out.ans", 1,
                 "cut.xb: is damaged: it ends inside its header"},
        BadInput{"unknown input format", "--from gif one.trv -o out.ans", 2,
                 "--from takes trv, pix, ans, png, xb, bin, adf, idf, tnd, pcb or avt, not 'gif'"},
        BadInput{"text as PNG", "text.png -o out.ans", 1, "text.png: cannot read the PNG: "},
        BadInput{"truncated PNG", "cut.png -o out.ans", 1, "cut.png: cannot read the PNG: "},
        BadInput{"empty TRV", "empty.trv -o out.ans", 1,
                 "empty.trv: holds no TRV data: the file is empty"},
        BadInput{"one-byte TRV", "byte.trv -o out.ans", 1,
                 "byte.trv: holds no TRV data: the file is 1 byte long, too short for its first "
                 "word, the strip count"},
        BadInput{"one-byte TRV for --info", "--info byte.trv", 1,
                 "byte.trv: holds no TRV data: the file is 1 byte long"},
        BadInput{"strip beyond the file", "--strip 3 one.trv -o out.ans", 1,
                 "one.trv: holds 1 strip, so there is no strip 3"},
        BadInput{"same format", "album.pix --to pix -o dir", 1,
                 "album.pix: is a .pix file already"},
        BadInput{"strip beyond the file, written again", "--strip 2 one.trv --to trv -o dir", 1,
                 "one.trv: holds 1 strip, so there is no strip 2"},
        BadInput{"existing output", "one.trv -o exists.ans", 1,
                 "-o 'exists.ans' exists (--force replaces it)"},
        BadInput{"read-only output", "--force one.trv -o locked.ans", 1,
                 "-o 'locked.ans' is read-only and stays as it is"},
        BadInput{"missing output directory", "one.trv -o nowhere/out.ans", 1,
                 "-o 'nowhere/out.ans' cannot be written: nowhere: No such file"}));

TEST(ConvertTool, OneBadFileInABatchLeavesTheOthersConverted) {
  const TempDir work;
  writeBadInputFiles(work.path());
  const Ran batch = convert(work.path(), "--to png one.trv empty.trv text.png -o dir");
  // One failure is enough for status 1, though the good file was written. Inputs that turn out bad
  // are skipped one by one, in contrast to outputs that cannot be written, which stop a batch
  // before it starts.
  EXPECT_EQ(batch.status, 1);
  EXPECT_TRUE(fs::exists(work.path() / "dir" / "one.png"));
  EXPECT_NE(batch.errors.find("empty.trv: holds no TRV data"), std::string::npos) << batch.errors;
  EXPECT_NE(batch.errors.find("text.png: cannot read the PNG"), std::string::npos) << batch.errors;
}

// A .trv written again is the same file, or with --strip the one strip; a PNG
// written again is the strip it is fitted to.
TEST(ConvertTool, TrvAndPngAreWrittenAgainInTheirOwnFormat) {
  const TempDir work;
  std::vector<Strip> five;
  for (int i = 0; i < 5; ++i) five.push_back(colourfulStrip(i));
  writeFile(work.path() / "five.trv", saveTrv(five));
  ASSERT_EQ(convert(work.path(), "five.trv -o again.trv").status, 0);
  EXPECT_TRUE(readFile(work.path() / "again.trv") == readFile(work.path() / "five.trv"));
  ASSERT_EQ(convert(work.path(), "--strip 3 five.trv -o three.trv").status, 0);
  const std::array<Strip, 1> three{five[2]};
  // The result must be a one-strip file, equal to one saved from that strip alone, and not the
  // five-strip file with the others blanked.
  EXPECT_TRUE(readFile(work.path() / "three.trv") == saveTrv(three));
  writeFile(work.path() / "strip.png", png::encodeVgaPng(five[1], 80, 200));
  ASSERT_EQ(convert(work.path(), "--scale 2 strip.png -o big.png").status, 0);
  trevola::testing::IndexedImage big;
  std::string error;
  ASSERT_TRUE(trevola::testing::decodeIndexedPng(readFile(work.path() / "big.png"), big, error))
      << error;
  ASSERT_EQ(big.width, 160);
  // Pixel 11 of row 7 is index 571 in the strip. At scale 2 its block begins at column 22 of row
  // 14, which is 14 * 160 + 22 = 2262 in the image.
  EXPECT_EQ(big.pixels[2 * 160 * 7 + 2 * 11], five[1][7 * 80 + 11]);
}

// The output for one.trv would be one.png, which is the second input of the same batch. --force
// permits replacing files but not this one, or the second input would be lost before it was read.
TEST(ConvertTool, AnOutputThatIsAnInputIsNotReplaced) {
  const TempDir work;
  const std::array<Strip, 1> one{colourfulStrip(0)};
  writeFile(work.path() / "one.trv", saveTrv(one));
  const Bytes picture = png::encodeVgaPng(colourfulStrip(9), 80, 200);
  writeFile(work.path() / "one.png", picture);
  const Ran batch = convert(work.path(), "--force --to png one.trv one.png");
  EXPECT_EQ(batch.status, 1);
  EXPECT_NE(
      batch.errors.find("'one.png' (from 'one.trv') is the input 'one.png' and stays as it is"),
      std::string::npos)
      << batch.errors;
  EXPECT_TRUE(readFile(work.path() / "one.png") == picture);
}

// Two inputs of one name in a batch into one folder: refused before either is
// written, even with --force, so that no output holds the wrong picture.
TEST(ConvertTool, TwoInputsNeverWriteOneOutput) {
  const TempDir work;
  fs::create_directories(work.path() / "a");
  fs::create_directories(work.path() / "b");
  const std::array<Strip, 1> first{colourfulStrip(0)}, second{colourfulStrip(9)};
  writeFile(work.path() / "a" / "one.trv", saveTrv(first));
  writeFile(work.path() / "b" / "one.trv", saveTrv(second));
  fs::create_directories(work.path() / "dir");
  // Converted alone, a/one.trv works, so the refusal that follows comes from the pair and not from
  // the file.
  ASSERT_EQ(convert(work.path(), "--to png a/one.trv").status, 0);
  const Ran batch = convert(work.path(), "--force --to png a/one.trv b/one.trv -o dir");
  EXPECT_EQ(batch.status, 1);
  EXPECT_NE(batch.errors.find(
                "'dir/one.png' (from 'b/one.trv') is the output 'dir/one.png' (from 'a/one.trv')"),
            std::string::npos)
      << batch.errors;
  // The folder is empty and does not hold the first picture, which shows that the clash was found
  // before any writing began.
  EXPECT_TRUE(fs::is_empty(work.path() / "dir"));
}

// A batch whose outputs cannot all be written converts nothing: every output
// is checked before the first input is read.
struct BatchOutputCase {
  // There is no status here because each case expects 1. The message is the whole of the error
  // output without the program's name in front, not a part of it as in BadInput.
  std::string name;
  std::string arguments;
  std::string message;
};

void PrintTo(const BatchOutputCase& c, std::ostream* os) {
  *os << c.name;
}

class ConvertToolBatchOutputs : public ::testing::TestWithParam<BatchOutputCase> {};

// Every file and folder under `directory` with its size, to see that nothing changed.
std::vector<std::string> listing(const fs::path& directory) {
  std::vector<std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    std::error_code ec;
    // A folder counts as size 0, so entries read like 'b.png 7' and 'c 0'. The error codes keep
    // the size query from throwing.
    const auto size = entry.is_regular_file(ec) ? entry.file_size(ec) : 0;
    entries.push_back(fs::relative(entry.path(), directory).string() + " " + std::to_string(size));
  }
  // The order of a directory walk is not fixed, and two listings can be compared only once they
  // are sorted.
  std::sort(entries.begin(), entries.end());
  return entries;
}

TEST_P(ConvertToolBatchOutputs, NothingIsConvertedWhenOneOutputCannotBeWritten) {
  const TempDir work;
  const std::array<Strip, 1> one{colourfulStrip(0)};
  fs::create_directory(work.path() / "c");
  // The two files named b.trv in different folders give one output name when the batch goes into a
  // single folder.
  for (const char* name : {"a.trv", "b.trv", "c/b.trv"})
    writeFile(work.path() / name, saveTrv(one));
  writeFile(work.path() / "other.png", png::encodeVgaPng(colourfulStrip(3), 80, 200));
  writeFile(work.path() / "b.png", bytesOf("keep me"));
  writeFile(work.path() / "locked.png", bytesOf("keep me"));
  writeFile(work.path() / "locked.trv", saveTrv(one));
  fs::permissions(work.path() / "locked.png", fs::perms::owner_read);
  // A hard link: same.ans is another name of other.png.
  fs::create_hard_link(work.path() / "other.png", work.path() / "same.ans");
  writeFile(work.path() / "same.trv", saveTrv(one));
  writeFile(work.path() / "plain", bytesOf("a file, not a folder"));
  fs::create_directory(work.path() / "out");
  // Taken after the last setup step, so any difference later comes from the tool.
  const auto before = listing(work.path());
  const Ran ran = convert(work.path(), GetParam().arguments);
  EXPECT_EQ(ran.status, 1) << ran.errors;
  // Compares the whole error output, so one problem gives one line and no conversion may add a
  // message of its own.
  EXPECT_EQ(ran.errors, "trevola-convert: " + GetParam().message + "\n");
  EXPECT_EQ(listing(work.path()), before);
}

// In each case at least one input comes with an output that could be written, or would come first
// in the batch, and still nothing may appear. a.png is not among the files made above: naming it
// as an input is enough for the refusal, since paths are compared before inputs are read. The hard
// link needs the other comparison, as same.ans and other.png share no part of their names.
INSTANTIATE_TEST_SUITE_P(
    Convert, ConvertToolBatchOutputs,
    ::testing::Values(
        BatchOutputCase{"the last output exists", "--to png a.trv b.trv",
                        "'b.png' (from 'b.trv') exists (--force replaces it)"},
        BatchOutputCase{"an output is a later input by its path", "--force --to png a.trv a.png",
                        "'a.png' (from 'a.trv') is the input 'a.png' and stays as it is"},
        BatchOutputCase{"an output is an input by its device and inode",
                        "--force --to ans same.trv other.png",
                        "'same.ans' (from 'same.trv') is the input 'other.png' and stays as it is"},
        BatchOutputCase{"two inputs write one output", "--to png a.trv b.trv c/b.trv -o out",
                        "'out/b.png' (from 'c/b.trv') is the output 'out/b.png' (from 'b.trv') "
                        "already"},
        BatchOutputCase{"an output is read-only", "--force --to png a.trv locked.trv",
                        "'locked.png' (from 'locked.trv') is read-only and stays as it is"},
        BatchOutputCase{"the folder is missing", "--to png a.trv b.trv -o nowhere/",
                        "'nowhere/a.png' (from 'a.trv') cannot be written: nowhere: No such file "
                        "or directory"},
        BatchOutputCase{"the folder is a file", "--to png a.trv b.trv -o plain/",
                        "'plain/a.png' (from 'a.trv') cannot be written: plain: Not a directory"}));

// The same, with the one output named by two paths: "a/one.png" for the TRV
// and "./a/one.png" for the ANSI text beside it.
TEST(ConvertTool, TwoInputsNeverWriteOneOutputByAnotherPath) {
  const TempDir work;
  fs::create_directories(work.path() / "a");
  const std::array<Strip, 1> first{colourfulStrip(0)};
  writeFile(work.path() / "a" / "one.trv", saveTrv(first));
  // A second source for the same picture name, with content unlike the strip, so it matters which
  // of the two ends up in one.png.
  writeFile(work.path() / "a" / "one.ans", "\x1b[44mblue\x1b[0m\r\n");
  ASSERT_EQ(convert(work.path(), "--to png a/one.trv").status, 0);
  // Kept before the batch runs. If the blue text had been written over the picture, the bytes at
  // the end would differ from these.
  const Bytes firstPicture = readFile(work.path() / "a" / "one.png");
  // The two outputs are spelled 'a/one.png' and './a/one.png', so comparing the names as text
  // would take them for two files. The message gives each path as the user wrote it.
  const Ran batch = convert(work.path(), "--force --to png a/one.trv ./a/one.ans");
  EXPECT_EQ(batch.status, 1);
  EXPECT_NE(batch.errors.find(
                "'./a/one.png' (from './a/one.ans') is the output 'a/one.png' (from 'a/one.trv')"),
            std::string::npos)
      << batch.errors;
  EXPECT_TRUE(readFile(work.path() / "a" / "one.png") == firstPicture);
}

}  // namespace
}  // namespace trevola::convert
