// trevola-convert reading the files that exist: ANSI fixtures of cursor
// control, clears, the DOS wrap, iCE and a wide picture against ansilove's
// render; the warnings and --info of what it read; an .ans written again; and
// PNG pictures with transparency, of another shape, dark or too large.

#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include "convert/ansi_output.h"
#include "convert/ansi_reader.h"
#include "convert/sauce.h"
#include "convert_run.h"
#include "formats/ansi_export.h"
#include "png/png_image.h"
#include "support/harness.h"
#include "support/indexed_png.h"
#include "tool_run.h"

namespace trevola::convert {
namespace {

namespace fs = std::filesystem;
using namespace trevola::convert::commands;
using testing::convert;
using trevola::testing::Ran;
using trevola::testing::TempDir;

std::string times(int n, const std::string& text) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

// A SAUCE record of an ANSi file, with the end-of-file mark before it.
std::string sauceRecord(int width, int lines, bool ice,
                        const std::vector<std::string>& comments = {}) {
  // sauceTrailer returns the end-of-file mark and then the record, so offset 1 is where the record
  // starts. The SAUCE layout puts the number of comment lines at byte 104 of the record and the
  // flags at byte 105, whose lowest bit means iCE colours. Both are patched here by hand.
  Bytes trailer =
      sauceTrailer({"Sunset \x9b", "Ana Lee", "The Group"}, {0, width, lines, "19961224"});
  trailer[1 + 104] = static_cast<std::uint8_t>(comments.size());
  trailer[1 + 105] = ice ? 1 : 0;
  std::string block;
  if (!comments.empty()) block = "COMNT";
  // SAUCE comment lines have a fixed width of 64 bytes and no separator, so short ones are padded
  // with spaces. A line must not exceed 64 bytes: the subtraction is unsigned and would wrap to a
  // huge count.
  for (const std::string& line : comments) block += line + std::string(64 - line.size(), ' ');
  // The trailer's own mark is dropped and written again in front, because the comment block has to
  // stand between the mark and the record.
  return "\x1a" + block + std::string(trailer.begin() + 1, trailer.end());
}

// One fixture, run through both programs: text becomes the .ans file, arguments go to
// trevola-convert alone.
struct Reference {
  std::string name;
  std::string text;
  std::string arguments;  // for trevola-convert
  // Must agree with a --text-column in arguments: it names the column of ansilove's picture that
  // is compared with strip column 0.
  int firstColumn = 0;    // of ansilove's columns
};

// GoogleTest finds this by argument lookup and prints the name of a failing case instead of the
// raw bytes of the struct.
void PrintTo(const Reference& c, std::ostream* os) {
  *os << c.name;
}

class ConvertAnsilove : public ::testing::TestWithParam<Reference> {};

// Made of spaces and blocks only, each fixture reads to the cells ansilove draws
// (with the SAUCE record's width and iCE flag, -S), two pixels a cell.
TEST_P(ConvertAnsilove, ReadsEveryCellAsAnsiloveDrawsIt) {
  const Reference& c = GetParam();
  const TempDir work;
  writeFile(work.path() / "fixture.ans", bytesOf(c.text));
  const RenderedCells cells = renderWithAnsilove(work.path(), "fixture.ans", {"-S"});
  const trevola::testing::IndexedImage strip =
      convertedPicture(work.path(), c.arguments + " fixture.ans");
  ASSERT_EQ(strip.width, 80);
  // Checked before the loop so that cells.at is not asked for columns beyond ansilove's picture.
  ASSERT_GE(cells.columns, c.firstColumn + 80);
  // The strip is 200 pixel rows, so 100 text rows of two pixels each.
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 80; ++x) {
      // The upper pixel of a cell lies in row 2y and the lower one in row 2y + 1. Cell 3,2 is at 4
      // * 80 + 3 = 323 and 5 * 80 + 3 = 403.
      const std::array<int, 2> ours{strip.pixels[static_cast<std::size_t>(2 * y * 80 + x)],
                                    strip.pixels[static_cast<std::size_t>((2 * y + 1) * 80 + x)]};
      // ansilove's picture ends with the text, while the strip keeps its full height, so rows past
      // the end must be black.
      const std::array<int, 2> drawn =
          y < cells.rows ? cells.at(c.firstColumn + x, y) : std::array<int, 2>{0, 0};
      // An assertion rather than an expectation, so a misread fixture stops at its first wrong
      // cell instead of reporting up to 8000.
      ASSERT_EQ(ours, drawn) << "cell " << x << "," << y;
    }
  }
}

// The full block of code page 437: both pixels of its cell take the foreground colour.
const std::string kBlock = "\xdb";

// In the first fixture, counting from 0, the red blocks stand in row 4 at columns 9 to 11, the
// green spaces in row 2 at 12 and 13. The brown block then overwrites column 0 of row 0, and the
// magenta space and cyan block end in row 3 at columns 5 and 4. In the DOS wrap fixture a line is
// 40 * 2 = 80 cells and a line break, which adds a blank line, so three lines take the 6 rows its
// record gives.
INSTANTIATE_TEST_SUITE_P(
    Convert, ConvertAnsilove,
    ::testing::Values(
        Reference{"cursor positions and moves",
                  "\x1b[0;44m  \x1b[5;10H\x1b[31m" + times(3, kBlock) + "\x1b[2A\x1b[42m  " +
                      "\x1b[1;1f\x1b[33m" + kBlock + "\x1b[3B\x1b[4C\x1b[45m \x1b[2D\x1b[1;36m" +
                      kBlock + "\x1b[8;1H\x1b[0m",
                  ""},
        Reference{"save and restore",
                  "\x1b[0;31m" + kBlock + "\x1b[s\x1b[3B\x1b[32m" + times(4, kBlock) +
                      "\x1b[u\x1b[33m\xdf\xdc\r\n\r\n\r\n\r\n\x1b[0m",
                  ""},
        Reference{"a clear after four lines",
                  times(4, "\x1b[0;35m" + times(20, kBlock) + "\r\n") + "\x1b[0m\x1b[2J" +
                      times(2, "\x1b[1;32;41m" + times(10, "\xdf") + "\r\n") + "\x1b[0m",
                  ""},
        Reference{"the DOS wrap of a file with SAUCE",
                  times(3, "\x1b[0;34;43m" + times(40, "\xdc\xdb") + "\r\n") + "\x1b[0m" +
                      sauceRecord(80, 6, false),
                  ""},
        Reference{"iCE colours by the SAUCE flag",
                  "\x1b[0;5;41m" + times(10, " ") + "\x1b[0;5;1;34;46m" + times(10, "\xdf") +
                      "\x1b[0m\r\n" + sauceRecord(80, 1, true),
                  ""},
        Reference{"160 columns, the left half",
                  times(3, "\x1b[0;31m" + times(80, "\xdc") + "\x1b[44m" + std::string(80, ' ')) +
                      "\x1b[0m" + sauceRecord(160, 3, false),
                  ""},
        Reference{"160 columns, the right half",
                  times(3, "\x1b[0;31m" + times(80, "\xdc") + "\x1b[1;33;44m" + times(80, "\xdf")) +
                      "\x1b[0m" + sauceRecord(160, 3, false),
                  "--text-column 80", 80}));

// Each message is the start of a warning's text, without the program and file name that the test
// puts before it.
struct Warned {
  std::string name;
  std::string text;
  std::string arguments;
  std::vector<std::string> messages;
};

void PrintTo(const Warned& c, std::ostream* os) {
  *os << c.name;
}

class ConvertAnsiWarnings : public ::testing::TestWithParam<Warned> {};

TEST_P(ConvertAnsiWarnings, SayWhatThePictureCannotShowAndHowItWasRead) {
  const TempDir work;
  writeFile(work.path() / "in.ans", bytesOf(GetParam().text));
  const Ran converted = convert(work.path(), GetParam().arguments + " in.ans -o out.trv");
  // A warning does not fail the run: the status stays 0 and the output is written, even for a file
  // that holds no picture.
  EXPECT_EQ(converted.status, 0) << converted.errors;
  EXPECT_TRUE(fs::exists(work.path() / "out.trv"));
  // Looks for the listed messages and nothing else, so a further warning does not fail a case.
  for (const std::string& message : GetParam().messages) {
    EXPECT_NE(converted.errors.find("trevola-convert: warning: in.ans: " + message),
              std::string::npos)
        << message << " in\n"
        << converted.errors;
  }
}

// The counts follow from the texts. Of 300 lines, 100 fit the strip: from row 0 that leaves 200
// below, from row 150 it leaves 150 above and 300 - 250 = 50 below. A hyperlink counts as two
// sequences, its opening and its closing one. In the "no glyph" case the snowman is missing from
// code page 437 but the full block is in it, hence 1.
INSTANTIATE_TEST_SUITE_P(
    Convert, ConvertAnsiWarnings,
    ::testing::Values(
        Warned{"an empty file", "", "", {"holds no picture"}},
        Warned{"only sequences", "\x1b[0m\x1b[2J", "", {"holds no picture"}},
        Warned{"a wide picture",
               "\x1b[31m\xdb" + sauceRecord(160, 1, false),
               "",
               {"is 160 columns wide by its SAUCE record; text columns 0..79 become the strip "
                "(--text-column picks others)"}},
        Warned{"the columns past its width",
               "\x1b[31m\xdb",
               "--text-column 40",
               {"is 80 columns wide; text columns 40..119 become the strip, black from column 80 "
                "on"}},
        Warned{"a tall picture",
               times(300, "\x1b[31m\xdc\r\n"),
               "",
               {"text rows 0..99 become the strip: 200 lines below them not read (--text-row "
                "picks others)"}},
        Warned{"rows chosen from the middle",
               times(300, "\x1b[31m\xdc\r\n"),
               "--text-row 150",
               {"text rows 150..249 become the strip: 150 lines above and 50 lines below them "
                "not read"}},
        Warned{"the terminal wrap rule",
               "\x1b[31m" + times(80, "\xdb") + "\r\n\xdb",
               "",
               {"1 line of exactly 80 cells followed by a line break: read with the terminal "
                "wrap rule (chosen as its full lines end in a line break), so such a break adds "
                "no line; --wrap dos reads them as ANSI.SYS does"}},
        Warned{"the DOS wrap rule",
               "\x1b[31m" + times(2, times(80, "\xdb") + "\r\n"),
               "--wrap dos",
               {"2 lines of exactly 80 cells followed by a line break: read with the DOS wrap rule "
                "(chosen by --wrap), so each such break adds a blank line"}},
        Warned{"256 and true colours",
               "\x1b[38;5;208m\xdb\x1b[48;2;10;20;30m ",
               "",
               {"2 colours in the 256-colour or true-colour form, each taken as the nearest of the "
                "16"}},
        Warned{"glyphs fitted",
               "\x1b[37;44mAB\xb1",
               "",
               {"3 cells of letters, shades or other glyphs, each pixel the mean colour of the "
                "glyph's ink"}},
        Warned{"glyphs as their background",
               "\x1b[37;44mAB\xb1",
               "--glyphs background",
               {"3 characters other than spaces and blocks, each taken as its background colour"}},
        Warned{"blink", "\x1b[5;41m ", "", {"1 cell blinks, shown with the background as it is"}},
        Warned{"no glyph", "\u2603\u2588", "", {"1 character with no glyph in code page 437"}},
        Warned{"hyperlinks",
               "\x1b]8;;http://x.example/\aL\x1b]8;;\a",
               "",
               {"2 escape sequences other than colours and cursor control skipped"}}));

TEST(ConvertInfo, TellsWhatEachFileIs) {
  const TempDir work;
  writeFile(work.path() / "art.ans",
            bytesOf("\x1b[0;5;31;41m\xdb\xdb\x1b[0m\r\n\xdb" +
                    sauceRecord(80, 2, true, {"First comment line", "Zweite Zeile \x84\x94\x81"})));
  // Twelve white pixels of four bytes, for PNG colour type 6, which is RGB with alpha.
  std::vector<std::uint8_t> rgba;
  for (int i = 0; i < 4 * 3; ++i) rgba.insert(rgba.end(), {255, 255, 255, 181});
  writeFile(work.path() / "alpha.png", pngFile(4, 3, 6, rgba));
  writeFile(work.path() / "palette.png", png::encodeVgaPng(Bytes(16, 1), 4, 4));
  // Written with no pixel data, so --info has to take the size from the header. It lists the file
  // with status 0, though converting one of this size is refused.
  writeFile(work.path() / "huge.png", pngFile(20000, 20000, 2, {}));
  writeFile(work.path() / "short.pix", Bytes(1000, 1));
  writeFile(work.path() / "full.pix", Bytes(64000, 1));
  // One run for the six files: a file that is short or too large must not keep the others from
  // being listed.
  const Ran info =
      convert(work.path(), "--info art.ans alpha.png palette.png huge.png short.pix full.pix");
  ASSERT_EQ(info.status, 0) << info.errors;
  const std::string listing = info.out;
  // The list holds character pointers, so each turn builds its own string. A piece must match to
  // the space, but the order of the pieces is not checked.
  for (const std::string line : {
           "art.ans\n  format: ANSI (told by its SAUCE record)\n  characters: code page 437\n"
           "  size: 80 x 2 cells, 80 x 4 pixels at 2 pixels a cell\n"
           "  strip: text columns 0..79, text rows 0..99\n"
           "  wrap rule: dos (chosen for its SAUCE record)\n"
           "  iCE colours: on (its SAUCE record)\n",
           "  SAUCE record:\n    title: Sunset \u00a2\n    author: Ana Lee\n    group: The Group\n"
           "    date: 19961224\n    data type: 1, file type 1\n    width: 80\n    lines: 2\n"
           "    iCE colours: yes\n    font: IBM VGA\n    comment lines: 2\n"
           "      First comment line\n      Zweite Zeile \u00e4\u00f6\u00fc\n",
           "alpha.png\n  format: PNG (told by its header)\n  size: 4 x 3\n  colour type: RGB with "
           "alpha, 8 bits\n"
           "  transparency: yes\n",
           "palette.png\n  format: PNG (told by its header)\n  size: 4 x 4\n  colour type: "
           "palette, 8 bits\n",
           "huge.png\n  format: PNG (told by its header)\n  size: 20000 x 20000 (too large to "
           "convert)\n",
           "short.pix\n  format: album screen image (told by its name)\n"
           "  size: 1000 bytes, short of a full screen's 64000: the rest is black\n",
           "full.pix\n  format: album screen image (told by its name)\n  size: 64000 bytes, a full "
           "screen of 320 x "
           "200\n",
       }) {
    EXPECT_NE(listing.find(line), std::string::npos) << line << " in\n" << listing;
  }
}

// A picture with no two bright colours in one cell, which a double-pixel export keeps.
Strip darkLowerStrip() {
  // A half block shows one pixel in the foreground colour, which has 16 values, and the other in
  // the background colour, which has 8 unless iCE is on. So even rows, the upper pixels, run over
  // 0 to 15 and odd rows over 0 to 7. At x = 1, row 2 gives 13 % 16 = 13 and row 3 gives 16 % 8 =
  // 0.
  Strip strip{};
  for (int y = 0; y < kStripHeight; ++y) {
    for (int x = 0; x < kStripWidth; ++x) {
      strip[static_cast<std::size_t>(y * 80 + x)] =
          static_cast<std::uint8_t>((x * 7 + y * 3) % (y % 2 == 0 ? 16 : 8));
    }
  }
  // Has to follow the loop, whose values it overwrites: row 0 would otherwise end in 553 % 16 = 9.
  // The 80th cell is where the terminal and DOS wrap rules part.
  for (int y = 0; y < kStripHeight; ++y) strip[static_cast<std::size_t>(y * 80 + 79)] = 0;
  return strip;
}

// A chain in which each output is the next input: code page 437 to UTF-8, to single pixel, and
// back to double. The last file must equal the first export byte for byte, so a pixel lost on the
// way shows up at the end. The order of the calls matters.
TEST(ConvertTool, AnAnsIsWrittenAgainInTheFormAsked) {
  const TempDir work;
  const Strip strip = darkLowerStrip();
  const std::string exported = formats::doublePixelExport(strip);
  writeFile(work.path() / "in.ans", bytesOf(exported));
  ASSERT_EQ(convert(work.path(), "--utf8 in.ans -o utf8.ans").status, 0);
  // Compared inside EXPECT_TRUE so that a failure does not print two whole files of escape
  // sequences.
  EXPECT_TRUE(text(readFile(work.path() / "utf8.ans")) == blocksAsUtf8(exported));
  // The input is read at its own pixel mode; --single chooses the one written.
  ASSERT_EQ(convert(work.path(), "--single utf8.ans -o single.ans").status, 0);
  EXPECT_TRUE(text(readFile(work.path() / "single.ans")) == formats::singlePixelExport(strip));
  ASSERT_EQ(convert(work.path(), "--double single.ans -o double.ans").status, 0);
  EXPECT_TRUE(text(readFile(work.path() / "double.ans")) == exported);
  // SOURCE_DATE_EPOCH fixes the date written to the record; 0 is the first of January 1970, which
  // is checked below.
  const Ran withSauce = convert(work.path(), {"--sauce", "Again|Me", "in.ans", "-o", "sauce.ans"},
                                {"SOURCE_DATE_EPOCH=0"});
  ASSERT_EQ(withSauce.status, 0) << withSauce.errors;
  const auto record = readSauce(readFile(work.path() / "sauce.ans"));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->fields.title, "Again");
  EXPECT_EQ(record->date, "19700101");
  // With no -o the output name comes from the input, and an .ans turned into .ans gets the same
  // name. Even --force must not overwrite the input.
  const Ran same = convert(work.path(), "--force --to ans in.ans");
  EXPECT_EQ(same.status, 1);
  EXPECT_NE(same.errors.find("'in.ans' is the input 'in.ans' and stays as it is"),
            std::string::npos)
      << same.errors;
}

// Converts to a strip file and reads that back as pixels. --force is needed because tests call
// this several times in one directory, with the same file names.
trevola::testing::IndexedImage convertedPng(const fs::path& directory, const Bytes& png,
                                            const std::string& arguments) {
  writeFile(directory / "in.png", png);
  // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
  EXPECT_EQ(convert(directory, "--force " + arguments + " in.png -o strip.trv").status, 0);
  return convertedPicture(directory, "strip.trv");
}

// Colour type 2 is RGB without alpha, so a pixel is three bytes.
Bytes flatPicture(int width, int height, std::array<std::uint8_t, 3> rgb) {
  Bytes pixels;
  for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), rgb.begin(), rgb.end());
  return pngFile(width, height, 2, pixels);
}

TEST(ConvertPng, TransparencyIsComposedOverBlackAsABrowserShowsIt) {
  const TempDir work;
  struct Case {
    std::uint8_t alpha;
    int colour;
  };
  // White at 181 of 255 is sRGB 181, nearest the light grey 170, not white.
  for (const Case c : {Case{255, 15}, Case{181, 7}, Case{100, 8}, Case{20, 0}}) {
    // 80 x 200 is the strip's own size in pixels, so scaling does not blur the values under test.
    Bytes rgba;
    for (int i = 0; i < 80 * 200; ++i) rgba.insert(rgba.end(), {255, 255, 255, c.alpha});
    const auto strip = convertedPng(work.path(), pngFile(80, 200, 6, rgba), "");
    EXPECT_EQ(strip.pixels[0], c.colour) << int{c.alpha};
    // The last pixel as well as the first, so that a picture read only in part is noticed.
    EXPECT_EQ(strip.pixels[199 * 80 + 79], c.colour) << int{c.alpha};
  }
}

TEST(ConvertPng, FitRulesPlaceAPictureOfAnotherShape) {
  const TempDir work;
  // 400 x 100 red is four times as wide as tall; the strip looks 80 x 240.
  const Bytes wide = flatPicture(400, 100, {255, 0, 0});
  // The rows that are red in the middle column. Pure red comes out as index 4, the darker red of
  // the palette.
  const auto redRows = [](const trevola::testing::IndexedImage& strip) {
    std::vector<int> rows;
    for (int y = 0; y < 200; ++y) {
      if (strip.pixels[static_cast<std::size_t>(y * 80 + 40)] == 4) rows.push_back(y);
    }
    return rows;
  };
  std::vector<int> all(200);
  std::iota(all.begin(), all.end(), 0);
  // Without --fit the picture fills the strip's whole height, as it does with cover: no black row
  // is left.
  EXPECT_EQ(redRows(convertedPng(work.path(), wide, "")), all);
  EXPECT_EQ(redRows(convertedPng(work.path(), wide, "--fit cover")), all);
  // Contain: 80 wide, 80 / 4 / 1.2 = 17 rows high, in the middle as
  // ImageMagick centres it: from 200 / 2 - 17 / 2 = 92.
  const auto contained = redRows(convertedPng(work.path(), wide, "--fit contain"));
  // Asserted first, since front and back of an empty vector are undefined.
  ASSERT_EQ(contained.size(), 17u);
  EXPECT_EQ(contained.front(), 92);
  // 17 rows from 92 end at 92 + 17 - 1 = 108, which leaves 92 black rows above and 91 below.
  EXPECT_EQ(contained.back(), 108);
}

TEST(ConvertPng, DitheringKeepsADarkPictureFromGoingBlack) {
  const TempDir work;
  // 40 lies just under the middle between black and the dark grey 85, so without dithering each
  // pixel goes to black.
  const Bytes dark = flatPicture(80, 200, {40, 40, 40});
  const auto plain = convertedPng(work.path(), dark, "");
  EXPECT_TRUE(std::all_of(plain.pixels.begin(), plain.pixels.end(), [](auto c) { return c == 0; }));
  const auto dithered = convertedPng(work.path(), dark, "--dither floyd-steinberg");
  const auto grey = std::count(dithered.pixels.begin(), dithered.pixels.end(), 8);
  const auto black = std::count(dithered.pixels.begin(), dithered.pixels.end(), 0);
  // The two counts must cover the whole strip: dithering a neutral grey may not bring in a third
  // colour.
  EXPECT_EQ(grey + black, 80 * 200);
  // Dark grey is 85: sRGB 40 is 0.021 of white's light and 85 is 0.091, so
  // 23 % of the pixels (47 % if sRGB values were light).
  EXPECT_NEAR(static_cast<double>(grey) / (80 * 200), 0.0212 / 0.0908, 0.02);
}

TEST(ConvertPng, ATooLargePictureIsRefusedByItsHeaderAndTheLimitNamed) {
  const TempDir work;
  // The file has a header but no pixels, so the refusal must come from the size alone: 400 million
  // pixels against a limit of 8192 * 4096 = 33554432.
  writeFile(work.path() / "huge.png", pngFile(20000, 20000, 2, {}));
  const Ran refused = convert(work.path(), "huge.png -o huge.trv");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.errors.find("huge.png: cannot read the PNG: the image is 20000 x 20000 pixels, "
                                "more than the 33554432 (such as 8192 x 4096) that trevola-convert "
                                "reads"),
            std::string::npos)
      << refused.errors;
  // A refused picture must not leave an output file behind.
  EXPECT_FALSE(fs::exists(work.path() / "huge.trv"));
}

}  // namespace
}  // namespace trevola::convert
