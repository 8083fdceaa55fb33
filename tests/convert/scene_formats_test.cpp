// trevola-convert reading the scene's other formats: each hand-made fixture
// against ansilove's render cell by cell (Avatar, which ansilove does not read,
// against the ANSI it stands for), the format told from SAUCE, content and name,
// damaged files refused, and the SAUCE fields carried into an .ans.

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "convert/art_reader.h"
#include "convert/bbs_text.h"
#include "convert/sauce.h"
#include "convert_run.h"
#include "png/png_image.h"
#include "scene_fixtures.h"
#include "support/harness.h"
#include "support/indexed_png.h"
#include "tool_run.h"

namespace trevola::convert {
namespace {

namespace fs = std::filesystem;
using commands::readFile;
using commands::RenderedCells;
using commands::renderWithAnsilove;
using commands::writeFile;
using testing::convert;
using testing::Ran;
using trevola::testing::TempDir;
using namespace fixtures;

// One case of the comparison below. The bytes are written under `file`, and both programs read
// them from there, each with its own options.
struct SceneFile {
  std::string name;
  std::string file;  // its name, which ansilove reads the format from
  Bytes bytes;
  std::vector<std::string> ansilove;  // ansilove's options
  std::string arguments = "";         // trevola-convert's
  // The column of ansilove's picture that the strip's column 0 shows. It has to agree with the
  // --text-column in `arguments`, or different parts of the picture are compared.
  int firstColumn = 0;
};

// googletest finds this overload by the argument's type and prints the case's name in its
// messages, instead of a dump of the whole struct.
void PrintTo(const SceneFile& c, std::ostream* os) {
  *os << c.name;
}

trevola::testing::IndexedImage convertedStrip(const fs::path& directory,
                                              const std::string& arguments) {
  // stripCell relies on --double: one pixel for a cell's width and two pixel rows for its height.
  return commands::convertedPicture(directory, "--double " + arguments);
}

// The cells of the strip, the upper and lower pixel of each.
std::array<int, 2> stripCell(const trevola::testing::IndexedImage& strip, int x, int y) {
  // Two rows of 80 pixels make one row of cells: cell (3, 2) is pixel 2 * 2 * 80 + 3 = 323 above
  // pixel 5 * 80 + 3 = 403. Nothing is checked here, so the strip must be 80 wide and reach row 2
  // * y + 1.
  return {strip.pixels[static_cast<std::size_t>(2 * y * 80 + x)],
          strip.pixels[static_cast<std::size_t>((2 * y + 1) * 80 + x)]};
}

class SceneAnsilove : public ::testing::TestWithParam<SceneFile> {};

// Renders one fixture with both programs in a fresh directory and compares 100 rows of 80 cells,
// the upper and the lower half of each. The first cell that differs ends the test.
TEST_P(SceneAnsilove, ReadsEveryCellAsAnsiloveDrawsIt) {
  const SceneFile& c = GetParam();
  const TempDir work;
  writeFile(work.path() / c.file, c.bytes);
  const RenderedCells cells = renderWithAnsilove(work.path(), c.file, c.ansilove);
  const trevola::testing::IndexedImage strip =
      convertedStrip(work.path(), c.arguments + " " + c.file);
  // stripCell's stride is fixed at 80, so another width would pair up the wrong pixels.
  ASSERT_EQ(strip.width, 80);
  // RenderedCells::at does not check x: a column past the end would silently read from the next
  // row.
  ASSERT_GE(cells.columns, c.firstColumn + 80);
  int shown = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 80; ++x) {
      // Below the last row ansilove drew, the strip must be black: a fixture of 6 rows still has
      // rows 6 to 99 compared, against colour 0 in both halves.
      const std::array<int, 2> drawn =
          y < cells.rows ? cells.at(c.firstColumn + x, y) : std::array<int, 2>{0, 0};
      // Counts the cells with some colour in either half, for the check after the loops.
      shown += drawn != std::array<int, 2>{0, 0};
      ASSERT_EQ(stripCell(strip, x, y), drawn) << "cell " << x << "," << y;
    }
  }
  // Two black pictures would agree in all 8000 cells, so more than 20 of them must show something
  // before the agreement counts.
  EXPECT_GT(shown, 20) << "the fixture shows too little to tell";
}

// 480 cells, two bytes each. The fixtures that use it declare the same 80 x 6, or pack it with
// xbinCompressed first.
const Bytes kCells = patternCells(80, 6);

// Without iCE colours, ansilove draws the blinking black background (attribute
// 0x80..0x8F) as dark grey, not black; BIN fixtures without iCE leave it out.
Bytes withoutBlinkingBlack(Bytes cells) {
  // Cells are pairs of character and attribute, so the attributes are the odd bytes; a character
  // that happens to be 0x80 is left alone.
  for (std::size_t at = 1; at < cells.size(); at += 2) {
    // Only the blink bit goes, as the background is black already: 0x8F becomes 0x0F, while 0x9F,
    // blinking on blue, stays.
    if ((cells[at] & 0xF0) == 0x80) cells[at] &= 0x0F;
  }
  return cells;
}
// Bits of the XBin header's flag byte, joined with |: kNonBlink | kCompressed is 0x0C. The palette
// and font bits announce a block that xbinFile must then be given as well.
const std::uint8_t kNonBlink = 0x08, kPalette = 0x01, kCompressed = 0x04, kFont = 0x02;

// Sizes and options have to fit each other here. The wide BIN is 160 columns, so --text-column 80
// and the first column 80 pick the same right half. In the long XBin runs, 240 equal cells need at
// least four runs, since one holds 64 at most. The iCE Draw runs make 160 + 120 + 40 + 80 = 400
// cells, five full rows, and the run of 120 crosses a row's end. Fixtures with iCE colours keep
// every attribute; the BINs without them go through withoutBlinkingBlack.
INSTANTIATE_TEST_SUITE_P(
    Convert, SceneAnsilove,
    ::testing::Values(
        SceneFile{"XBin", "plain.xb", xbinFile(80, 6, kNonBlink, {}, {}, kCells), {}},
        SceneFile{"XBin with blink", "blink.xb", xbinFile(80, 6, 0, {}, {}, kCells), {}},
        SceneFile{"XBin with its own palette",
                  "palette.xb",
                  xbinFile(80, 6, kNonBlink | kPalette, sixBitPalette(true), {}, kCells),
                  {}},
        SceneFile{"XBin with its own font",
                  "font.xb",
                  xbinFile(80, 6, kNonBlink | kFont, {}, Bytes(4096, 0), kCells),
                  {}},
        SceneFile{"XBin compressed",
                  "packed.xb",
                  xbinFile(80, 6, kNonBlink | kCompressed, {}, {}, xbinCompressed(kCells)),
                  {}},
        SceneFile{
            "XBin compressed, long runs",
            "runs.xb",
            xbinFile(120, 4, kNonBlink | kCompressed, {}, {},
                     xbinCompressed(Bytes(480, 0xDB) + patternCells(120, 2) + Bytes(240, 0x4E))),
            {}},
        SceneFile{"BIN of 160 columns, the right half",
                  "wide.bin",
                  withoutBlinkingBlack(patternCells(160, 5)),
                  {},
                  "--text-column 80",
                  80},
        SceneFile{
            "BIN with iCE colours by --ice", "wide-ice.bin", patternCells(160, 5), {"-i"}, "--ice"},
        SceneFile{"BIN of 80 columns by SAUCE",
                  "narrow.bin",
                  withoutBlinkingBlack(patternCells(80, 5)) + sauceOf(5, 40, 80, 0),
                  {"-S"}},
        // ansilove leaves the SAUCE record's iCE flag of a BIN to -i.
        SceneFile{"BIN with iCE colours by SAUCE",
                  "ice.bin",
                  patternCells(80, 5) + sauceOf(5, 40, 80, 0, true),
                  {"-S", "-i"}},
        SceneFile{"Artworx ADF with its palette", "art.adf", adfFile(true, kCells), {}},
        SceneFile{"iCE Draw with runs",
                  "art.idf",
                  idfFile(80, false,
                          patternCells(80, 2) + idfRun(120, 0xDB, 0x2E) + idfRun(40, 0xDC, 0x91) +
                              patternCells(80, 1)),
                  {}},
        SceneFile{"iCE Draw with its palette", "palette.idf", idfFile(80, true, kCells), {}},
        SceneFile{"Tundra Draw",
                  "art.tnd",
                  tundraFile(tundraColours(0xDB, 0xFF0000, 0x0000AA) + Bytes(10, 0xDB) +
                             tundraColours(0xDC, 0x55FF55, -1) + Bytes(90, 0xDC) +
                             tundraColours(0xDF, -1, 0xAA5500) + Bytes(30, 0xDF) +
                             tundraMove(3, 10) + Bytes(20, 0xDB) + tundraMove(4, 0) +
                             // ansilove's picture ends a row above the last move: a
                             // black cell there keeps row 3 in it.
                             tundraColours(' ', 0, 0)),
                  {}},
        SceneFile{
            "PCBoard",
            "art.pcb",
            bytesOf("@X07@CLS@@X1F\xdb\xdb\xdc@X4E\xdb\xdb\xdb\xdc\xdf\r\n@X9C\xdb\xdb  @XF0\xdf"
                    "\xdf\r\n@X2A   \xdb\xdb\xdf\r\n@X3E\xdc\xdf\r\n"),
            {}}));

// Avatar, which ansilove does not read, draws what the ANSI it stands for draws.
TEST(SceneAvatar, DrawsAsTheAnsiItStandsFor) {
  const TempDir work;
  // The two files match code for code. 0x16 0x01 sets an attribute (0x1F is 0;37;44;1), 0x19
  // repeats a character (0xDC five times), 0x16 0x08 goes to a row and column (5 and 10), 0x16
  // with 3, 4, 5 and 6 moves up, down, left and right, and 0x16 0x07 clears to the end of the
  // line. A change to one file needs the same change in the other.
  writeFile(work.path() / "art.avt",
            bytesOf("\x16\x01\x1f\xdb\x19\xdc\x05\x16\x01\x4e\xdf\r\n"
                    "\x16\x01\x09\x16\x08\x05\x0a\xdb\xdb\x16\x03\xdc\x16\x05\x16\x05\xdf"
                    "\x16\x06\x16\x06\x16\x06\x16\x04\xdb\r\n\x16\x01\x2c\xdb\xdb\xdb\x16\x05"
                    "\x16\x05\x16\x07\r\n"));
  writeFile(work.path() / "same.ans",
            bytesOf("\x1b[0;37;44;1m\xdb\xdc\xdc\xdc\xdc\xdc\x1b[0;33;41;1m\xdf\r\n"
                    "\x1b[0;34;40;1m\x1b[5;10H\xdb\xdb\x1b[A\xdc\x1b[D\x1b[D\xdf"
                    "\x1b[C\x1b[C\x1b[C\x1b[B\xdb\r\n\x1b[0;31;42;1m\xdb\xdb\xdb\x1b[D\x1b[D\x1b[K"
                    "\r\n"));
  const trevola::testing::IndexedImage avatar = convertedStrip(work.path(), "art.avt");
  const trevola::testing::IndexedImage ansi = convertedStrip(work.path(), "same.ans");
  EXPECT_EQ(avatar.pixels, ansi.pixels);
  // At least one pixel must not be colour 0, or two empty pictures would pass as equal.
  EXPECT_NE(std::count(avatar.pixels.begin(), avatar.pixels.end(), 0),
            static_cast<long>(avatar.pixels.size()));
}

// ansilove shows @POS:n@ as text; PCBoard moves the cursor to column n.
TEST(ScenePcboard, CodesBecomeTheirAnsiSequences) {
  // The first hex digit is the background and the second the foreground: 1F gives 44 for blue and
  // 37 with 1 for bright white. Codes with a bad digit or column stay as text, and 0x1A ends the
  // text, so the @X00 after it leaves no trace.
  EXPECT_EQ(pcboardAsAnsi(bytesOf("@X1Fa@POS:20@b@CLS@@Xz1@POS:x@\x1a@X00")),
            "\x1b[0;37;44;1ma\x1b[20Gb\x1b[2J\x1b[H@Xz1@POS:x@");
  // Background C is 8 + 4: the 8 becomes blink (5), and the 4, red in PC order, becomes ANSI's 41.
  // An @X cut off by the end of the text stays as it is.
  EXPECT_EQ(pcboardAsAnsi(bytesOf("@XC0.@X")), "\x1b[0;30;41;5m.@X");
}

// A SAUCE record's width applies to PCBoard and Avatar text as to ANSI.
TEST(ScenePcboard, TheSauceWidthIsHonoured) {
  AnsiPicture picture;
  std::string error;
  // 100 characters at the record's width of 40 fill rows of 40, 40 and 20, which is where the 3
  // rows come from; at 80 columns there would be 2.
  ASSERT_TRUE(readArt(bytesOf("@X1F" + std::string(100, 'x')) + sauceOf(1, 4, 40, 3),
                      Format::kPcboard, {}, picture, error));
  EXPECT_EQ(picture.width, 40);
  EXPECT_EQ(picture.rows, 3);
  ASSERT_TRUE(picture.sauce);
  EXPECT_EQ(picture.sauce->fields.title, "Dusk");
}

TEST(SceneAvatar, ClearsToCyanAndRepeats) {
  // The literal is split because a hex escape takes every hex digit that follows: "\x19B" would be
  // read as one number, not as 0x19 and the letter B.
  const std::string ansi =
      avatarAsAnsi(bytesOf("\x16\x01\x1f"
                           "A\x0c\x19"
                           "B\x03"));
  // 0x0C sets the colour before it clears, and its leading 0 also drops the bold left by 0x1F. The
  // three bytes 0x19, B, 3 become BBB.
  EXPECT_EQ(ansi, "\x1b[0;37;44;1mA\x1b[0;36;40m\x1b[2J\x1b[HBBB");
}

// Every glyph over eight pairs of colours, in double-pixel cells: the share
// of half cells whose colour is the nearest one to the mean of ansilove's
// pixels there. The VGA font's ink agrees in nearly all; the program's 8 x 8
// font, whose glyphs sit lower in the cell, in far fewer.
double glyphAgreement(const fs::path& directory, const std::string& glyphs) {
  // glyphs.ans must already be in the directory. The last argument asks for the mean of each half
  // cell, as a single pixel says little about a letter's shape.
  const RenderedCells drawn = renderWithAnsilove(directory, "glyphs.ans", {"-S"}, true);
  const trevola::testing::IndexedImage strip =
      convertedStrip(directory, "--glyphs " + glyphs + " glyphs.ans");
  int same = 0, halves = 0;
  for (int y = 0; y < std::min(drawn.rows, 100); ++y) {
    for (int x = 0; x < 79; ++x) {
      const std::array<int, 2> ours = stripCell(strip, x, y), theirs = drawn.at(x, y);
      // The halves are scored apart, so a cell with only its upper half right still counts for one
      // of its two.
      same += (ours[0] == theirs[0]) + (ours[1] == theirs[1]);
      halves += 2;
    }
  }
  // With no rows drawn this is 0.0 / 0, not a number, which fails the caller's >= check rather
  // than passing it.
  return static_cast<double>(same) / halves;
}

TEST(SceneGlyphs, TheInkOfEachGlyphIsWhereAnsiloveDrawsIt) {
  const TempDir work;
  // Each entry sets foreground and background anew. Bold carries over between entries, so the one
  // dark foreground, black on white, starts with 0 to turn it off.
  constexpr std::array<std::string_view, 8> kColours{"1;37;44", "1;33;41", "1;32;40", "0;30;47",
                                                     "1;31;42", "1;36;45", "1;34;43", "1;35;46"};
  std::string text;
  for (const std::string_view colours : kColours) {
    text += "\x1b[" + std::string(colours) + "m";
    for (int g = 1; g < 256; ++g) {
      // These bytes would act as controls instead of drawing a glyph, and 0x1A would end the text.
      // That leaves 249 glyphs, 1992 over the eight pairs, which wrap into 25 rows of 80.
      if (g == '\r' || g == '\n' || g == 0x1b || g == 0x1a || g == '\t' || g == '\b') continue;
      text += static_cast<char>(g);
    }
  }
  writeFile(work.path() / "glyphs.ans", bytesOf(text) + sauceOf(1, 1, 80, 0));
  const double vga = glyphAgreement(work.path(), "blend");
  const double program = glyphAgreement(work.path(), "program");
  std::cout << "half cells agreeing with ansilove's mean colour: VGA font " << 100 * vga
            << " %, program font " << 100 * program << " %\n";
  // The first bound holds the VGA ink to ansilove's. The second shows that the measure can tell
  // fonts apart: if both scored alike, a high share would prove nothing.
  EXPECT_GE(vga, 0.95);
  EXPECT_LT(program, vga);
}

// One case of telling a format: `from` is the format given by --from, empty when the option is
// absent, and the last two fields are the expected answer.
struct Told {
  std::string name;
  std::string file;
  Bytes bytes;
  std::optional<Format> from;
  Format format;
  FormatReason reason;
};

void PrintTo(const Told& c, std::ostream* os) {
  *os << c.name;
}

class SceneTelling : public ::testing::TestWithParam<Told> {};

// Format and reason are checked apart, since the right format can be found for the wrong reason,
// such as by name when a header should have decided.
TEST_P(SceneTelling, TellsTheFormatAndHow) {
  const Told& c = GetParam();
  const ToldFormat told = tellFormat(c.bytes, c.file, c.from);
  EXPECT_EQ(told.format, c.format) << toldText(told);
  EXPECT_EQ(told.reason, c.reason) << toldText(told);
}

// 11 bytes of header and 160 of cells, with no palette, font or compression. The damaged cases
// below cut it by these sizes.
const Bytes kXbin = xbinFile(80, 1, 0, {}, {}, patternCells(80, 1));

// Together the cases fix the order of the evidence: --from, then SAUCE, then the header in the
// content, then the name. kXbin with a record is told by SAUCE although its header would do, and
// under the name a.ans the header wins. The two bytes in a.xbin show that a known extension is
// enough without a header. A name that says nothing falls back to ANSI.
INSTANTIATE_TEST_SUITE_P(
    Convert, SceneTelling,
    ::testing::Values(
        Told{"--from over everything", "a.xb", kXbin, Format::kBin, Format::kBin,
             FormatReason::kOption},
        Told{"SAUCE over the name",
             "a.ans",
             patternCells(80, 1) + sauceOf(5, 40, 0, 0),
             {},
             Format::kBin,
             FormatReason::kSauce},
        Told{"SAUCE of PCBoard",
             "a.txt",
             bytesOf("@X1Fhi") + sauceOf(1, 4, 80, 1),
             {},
             Format::kPcboard,
             FormatReason::kSauce},
        Told{"SAUCE of Avatar",
             "a.asc",
             bytesOf("\x16\x01\x1fhi") + sauceOf(1, 5, 80, 1),
             {},
             Format::kAvatar,
             FormatReason::kSauce},
        Told{"SAUCE of XBin",
             "a",
             kXbin + sauceOf(6, 0, 80, 1),
             {},
             Format::kXbin,
             FormatReason::kSauce},
        Told{"XBin's header under another name",
             "a.ans",
             kXbin,
             {},
             Format::kXbin,
             FormatReason::kContent},
        Told{"Tundra's header",
             "a.bin",
             tundraFile(Bytes(4, 0xDB)),
             {},
             Format::kTundra,
             FormatReason::kContent},
        Told{"iCE Draw's header",
             "a.dat",
             idfFile(80, false, {}),
             {},
             Format::kIdf,
             FormatReason::kContent},
        Told{"a name in capitals",
             "ART.ADF",
             adfFile(false, {}),
             {},
             Format::kAdf,
             FormatReason::kName},
        Told{"a BIN by its name",
             "a.bin",
             patternCells(160, 1),
             {},
             Format::kBin,
             FormatReason::kName},
        Told{"the extension .xbin", "a.xbin", Bytes{1, 2}, {}, Format::kXbin, FormatReason::kName},
        Told{"an .nfo",
             "group.nfo",
             bytesOf("\x1b[31mhi"),
             {},
             Format::kAns,
             FormatReason::kOtherName},
        Told{
            "no extension", "FILE_ID", bytesOf("hi"), {}, Format::kAns, FormatReason::kOtherName}));

// One file that must be refused; `message` is only a part of the expected error text.
struct Damaged {
  std::string name;
  Format format;
  Bytes bytes;
  std::string message;
};

void PrintTo(const Damaged& c, std::ostream* os) {
  *os << c.name;
}

class SceneDamaged : public ::testing::TestWithParam<Damaged> {};

TEST_P(SceneDamaged, IsRefusedSayingWhatIsWrong) {
  const Damaged& c = GetParam();
  AnsiPicture picture;
  std::string error;
  EXPECT_FALSE(readArt(c.bytes, c.format, {}, picture, error));
  EXPECT_NE(error.find(c.message), std::string::npos) << error;
}

// For shortening only: a size beyond the end would pad the file with zeros.
Bytes cut(Bytes bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

// Each file breaks off at a chosen place. In the runs case 0xC0 | 63 repeats one cell 64 times,
// then 0x05 announces six plain cells with one byte left, hence 64 of the 80 * 2 = 160. The single
// byte of the empty BIN is half a cell. 2 * kMaxCells + 2 bytes are one cell over the limit.
// Tundra's header takes 9 bytes, so a cut at 14 leaves 5 bytes of the command that starts at byte
// 9.
INSTANTIATE_TEST_SUITE_P(
    Convert, SceneDamaged,
    ::testing::Values(
        Damaged{"XBin without its magic", Format::kXbin, bytesOf("XBIM\x1a"),
                "does not begin with XBIN"},
        Damaged{"XBin cut in its header", Format::kXbin, cut(kXbin, 9), "ends inside its header"},
        Damaged{"XBin of width 0", Format::kXbin, xbinFile(0, 1, 0, {}, {}, {}), "width of 0"},
        Damaged{"XBin cut in its palette", Format::kXbin,
                xbinFile(80, 1, kPalette, Bytes(20, 0), {}, {}), "ends inside its palette"},
        Damaged{"XBin cut in its font", Format::kXbin,
                xbinFile(80, 1, kFont, {}, Bytes(100, 0), {}), "ends inside its font"},
        Damaged{"XBin cut in its cells", Format::kXbin, cut(kXbin, 100), "ends inside its cells"},
        Damaged{"XBin cut in its runs", Format::kXbin,
                xbinFile(80, 2, kCompressed, {}, {}, Bytes{0xC0 | 63, 0xDB, 0x1F, 0x05, 0xDB}),
                "ends inside its compressed cells, after 64 of 160"},
        Damaged{"XBin too large", Format::kXbin, xbinFile(65535, 65535, kCompressed, {}, {}, {}),
                "more cells than the converter reads"},
        Damaged{"empty BIN", Format::kBin, Bytes{0x41}, "holds no character cells"},
        Damaged{"BIN too large", Format::kBin, Bytes(2 * kMaxCells + 2, 0xDB),
                "more cells than the converter reads"},
        Damaged{"ADF cut in its font", Format::kAdf, cut(adfFile(false, {}), 3000),
                "ends inside its palette and font"},
        Damaged{"iCE Draw cut short", Format::kIdf, cut(idfFile(80, false, {}), 2000),
                "ends inside its font and palette"},
        Damaged{"iCE Draw cut in a run", Format::kIdf, idfFile(80, false, Bytes{1, 4, 9, 0}),
                "a run of cells ends early"},
        Damaged{"Tundra without its header", Format::kTundra, bytesOf("\x18TUNDRA"),
                "no TUNDRA24 header"},
        Damaged{"Tundra cut in a colour", Format::kTundra,
                cut(tundraFile(tundraColours(0xDB, 0xFF0000, 0)), 14),
                "ends inside a command at byte 9"},
        Damaged{"Tundra moved outside", Format::kTundra, tundraFile(tundraMove(0, 80)),
                "moves the cursor outside the picture"}));

// Files of any name convert as the ANSI they hold.
TEST(SceneNames, AnsiUnderAnyNameConvertsAsAnAns) {
  const TempDir work;
  const Bytes art = bytesOf("\x1b[0;31;44m\xdb\xdc\xdf \x1b[1;33m\xdb\xdb\r\n\x1b[0m");
  writeFile(work.path() / "art.ans", art);
  const trevola::testing::IndexedImage reference = convertedStrip(work.path(), "art.ans");
  // A mix of known text names, an unknown extension and none at all; each has to give the very
  // pixels of art.ans.
  for (const std::string name : {"art.asc", "FILE_ID.DIZ", "group.nfo", "readme.txt", "art"}) {
    writeFile(work.path() / name, art);
    EXPECT_EQ(convertedStrip(work.path(), name).pixels, reference.pixels) << name;
  }
}

// --from reads a file as the format it names, whatever its name says.
TEST(SceneNames, FromOverridesTheName) {
  const TempDir work;
  writeFile(work.path() / "art.bin", patternCells(160, 3));
  writeFile(work.path() / "FILE_ID.DAT", patternCells(160, 3));
  const trevola::testing::IndexedImage reference = convertedStrip(work.path(), "art.bin");
  EXPECT_EQ(convertedStrip(work.path(), "--from bin FILE_ID.DAT").pixels, reference.pixels);
  // Without --from the same bytes are read as ANSI, so the pictures must differ; otherwise the
  // check above would pass even if the option did nothing.
  EXPECT_NE(convertedStrip(work.path(), "FILE_ID.DAT").pixels, reference.pixels);
}

TEST(SceneSauce, TheSourcesFieldsAreCarriedIntoTheAns) {
  const TempDir work;
  writeFile(work.path() / "art.xb", kXbin + sauceOf(6, 0, 80, 1));
  writeFile(work.path() / "art.ans", bytesOf("\x1b[31m\xdb") + sauceOf(1, 1, 80, 1));
  // The first two cases carry the record over from an XBin and from an ANSI source. In the others
  // --sauce replaces title, author and group in that order, split at |, and a part that is empty
  // or left out keeps the source's: "|Bo|Crew" still has the title Dusk.
  for (const auto& [arguments, fields] : std::vector<std::pair<std::string, SauceFields>>{
           {"art.xb -o out.ans", {"Dusk", "Ana Lee", "The Group"}},
           {"art.ans -o out.ans", {"Dusk", "Ana Lee", "The Group"}},
           {"art.xb --sauce Night -o out.ans", {"Night", "Ana Lee", "The Group"}},
           {"art.xb --sauce |Bo|Crew -o out.ans", {"Dusk", "Bo", "Crew"}},
       }) {
    const Ran ran = convert(work.path(), "--force " + arguments);
    // Stops here on a failure, because out.ans from the pass before would still be there and be
    // read as this one's result.
    ASSERT_EQ(ran.status, 0) << ran.errors;
    const auto record = readSauce(readFile(work.path() / "out.ans"));
    ASSERT_TRUE(record) << arguments;
    EXPECT_EQ(record->fields.title, fields.title) << arguments;
    EXPECT_EQ(record->fields.author, fields.author) << arguments;
    EXPECT_EQ(record->fields.group, fields.group) << arguments;
  }
}

TEST(SceneInfo, NamesTheFormatAndHowItWasTold) {
  const TempDir work;
  writeFile(work.path() / "art.dat", kXbin);
  writeFile(work.path() / "art.bin", patternCells(160, 2));
  const Ran info = convert(work.path(), "--info art.dat art.bin");
  ASSERT_EQ(info.status, 0) << info.errors;
  const std::string listing = info.out;
  // The name and the format are searched as one string with its line breaks, so the format has to
  // stand right under its own file. The .dat name tells nothing, which leaves the header.
  EXPECT_NE(listing.find("art.dat\n  format: XBin (told by its header)\n"), std::string::npos)
      << listing;
  EXPECT_NE(listing.find("  own palette: no\n  own font: no\n  compressed: no\n"),
            std::string::npos)
      << listing;
  EXPECT_NE(listing.find("art.bin\n  format: BIN (told by its name)\n"), std::string::npos)
      << listing;
}

}  // namespace
}  // namespace trevola::convert
