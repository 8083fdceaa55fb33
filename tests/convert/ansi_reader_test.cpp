// The ANSI reader against small files written as escape strings: each kind of
// sequence, cursor control, each colour form, iCE, both wrap rules, wide
// pictures, glyph blends and the glyphs of the control characters. Each case
// gives the whole strip it expects, as rows of one hex digit a pixel.

#include "convert/ansi_reader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "convert/ansi_tokens.h"
#include "convert/sauce.h"

namespace trevola::convert {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Rows = std::vector<std::string>;

// Each char is converted to an unsigned byte, so "\xdb" becomes 219 whether or not char is signed.
// The result is a copy and does not depend on the text passed in. A bare literal ends at its first
// NUL when it becomes a string_view, while a std::string keeps its NULs.
Bytes bytesOf(std::string_view text) {
  return {text.begin(), text.end()};
}

// A count of zero or less gives an empty string.
std::string times(int n, std::string_view text) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

// The strip as rows of hex digits, without the black at the end of each row
// and the black rows at the bottom.
Rows stripRows(const Strip& strip) {
  Rows rows;
  for (int y = 0; y < kStripHeight; ++y) {
    std::string row;
    for (int x = 0; x < kStripWidth; ++x) {
      // The mask keeps the index inside the sixteen digits. It also means that a strip value above
      // 15 would appear as its low four bits: 20 would read as 4.
      row += "0123456789abcdef"[strip[static_cast<std::size_t>(y * kStripWidth + x)] & 15];
    }
    // For a row that is all black, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // whole row is erased. For "0040...0" the last other digit is at 2 and the erase starts at 3,
    // which leaves "004".
    row.erase(row.find_last_not_of('0') + 1);
    rows.push_back(row);
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  // Black rows above or between coloured ones stay as empty strings, so a row's index is still its
  // strip row. A strip that is black throughout gives no rows at all.
  return rows;
}

// Each text row twice, for two pixels a cell with no half blocks.
Rows doubled(const Rows& rows) {
  // {"6ce", "19"} becomes {"6ce", "6ce", "19", "19"}. This fits only cells whose upper and lower
  // pixels have the same colour; cells that differ need both rows written out.
  Rows out;
  for (const std::string& row : rows) out.insert(out.end(), {row, row});
  return out;
}

// A SAUCE record of an ANSi file, with the end-of-file mark before it.
std::string sauceRecord(int width, int lines, bool ice,
                        const std::vector<std::string>& comments = {}) {
  // The number of lines goes into the record as given and need not match the text. Tests use this
  // to put a record after any content.
  SauceText text{0, width, lines, "19961224"};
  Bytes trailer = sauceTrailer({"Fixture", "Tester", "Group"}, text);
  // Byte 0 of the trailer is the end-of-file mark, so offsets in the 128-byte record are written
  // as 1 + offset. Offset 105 holds the flags, whose lowest bit asks for iCE colours, and offset
  // 104 holds the number of comment lines.
  trailer[1 + 105] = ice ? 1 : 0;
  trailer[1 + 104] = static_cast<std::uint8_t>(comments.size());
  std::string block;
  if (!comments.empty()) {
    block = "COMNT";
    // A comment line fills exactly 64 bytes, padded with spaces. A longer line must not be passed:
    // 64 - line.size() is unsigned and would wrap to a huge count.
    for (const std::string& line : comments) block += line + std::string(64 - line.size(), ' ');
  }
  // The comment block belongs between the end-of-file mark and the record, so the trailer's own
  // mark is left out and a new one is written before the block.
  return "\x1a" + block + std::string(trailer.begin() + 1, trailer.end());
}

// Byte 0xdb is the full block of code page 437: the cell shows only its foreground, as a space
// shows only its background. It must stay above kRedLine and kWide, whose initialisers read it,
// since globals of one file are initialised in the order they are defined.
const std::string kFullBlock = "\xdb";

// Cases are written as aggregates, so the order of the fields matters: the numbers after the
// reading are skipped, extendedColours and fitted. Those left out are expected to be 0, and the
// test still checks them.
struct Fixture {
  std::string name;
  std::string text;
  Rows rows;
  AnsiReading reading{};
  int skipped = 0;  // escape sequences not acted on
  // Colours chosen from the 256 or as true colour, one for each choice that is accepted. One with
  // missing or out-of-range values is not counted.
  int extendedColours = 0;
  // Cells whose glyph the pixels cannot show exactly. Three shades count as 3, while full and half
  // blocks count as none, and so do glyphs replaced by their background.
  int fitted = 0;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Fixture. Without it a failing case would not be listed by its name.
void PrintTo(const Fixture& c, std::ostream* os) {
  *os << c.name;
}

// One pixel a cell, so a digit in the expected rows is one character and a row is one text line.
// Most cases use it to keep the rows short.
AnsiReading single() {
  AnsiReading reading;
  reading.mode = PixelMode::kSingle;
  return reading;
}

// An empty wrap leaves the choice of rule to the reader. That differs from passing kDos, which
// would also override what the text or a SAUCE record suggests.
AnsiReading singleWith(std::optional<WrapRule> wrap, bool ice = false, int firstColumn = 0,
                       GlyphRule glyphs = GlyphRule::kBlend) {
  AnsiReading reading = single();
  reading.wrap = wrap;
  reading.ice = ice;
  reading.firstColumn = firstColumn;
  reading.glyphs = glyphs;
  return reading;
}

// The pixel mode stays at its default, which in these cases gives two strip rows for each text
// row. The expected rows therefore come in pairs, the upper half of the cells first.
AnsiReading glyphsBy(GlyphRule rule) {
  AnsiReading reading;
  reading.glyphs = rule;
  return reading;
}

class AnsiFixtures : public ::testing::TestWithParam<Fixture> {};

// The one body for every suite instantiated on AnsiFixtures. The counts are checked along with the
// picture, so a sequence that is wrongly skipped shows up even where the pixels happen to agree.
TEST_P(AnsiFixtures, GiveTheStripATerminalShows) {
  const Fixture& c = GetParam();
  const AnsiPicture picture = readAnsi(bytesOf(c.text), c.reading);
  EXPECT_EQ(stripRows(picture.strip), c.rows);
  EXPECT_EQ(picture.counts.otherSequences, c.skipped);
  EXPECT_EQ(picture.counts.extendedColours, c.extendedColours);
  EXPECT_EQ(picture.fittedCells, c.fitted);
}

// Every kind of escape sequence is read whole: what follows it is where a terminal puts it.
INSTANTIATE_TEST_SUITE_P(
    Sequences, AnsiFixtures,
    ::testing::Values(
        // A blue row, then a red row; the L of the link is blended into the blue.
        Fixture{"hyperlink",
                "\x1b[44m" + std::string(40, ' ') + "\x1b]8;;http://x.example/\aL\x1b]8;;\a" +
                    std::string(39, ' ') + "\r\n\x1b[41m" + std::string(80, ' '),
                {std::string(80, '1'), std::string(40, '1') + "8" + std::string(39, '1'),
                 std::string(80, '4'), std::string(80, '4')},
                glyphsBy(GlyphRule::kProgram),  // whose L shows in its lower half
                2,
                0,
                1},
        Fixture{"OSC ended by ST",
                "\x1b]0;a title with m and ; in it\x1b\\\x1b[31m" + kFullBlock,
                {"4"},
                single(),
                1},
        Fixture{
            "DCS, APC, PM and SOS strings",
            "\x1bP1$r0m\x1b\\\x1b_app\x07\x1b^private\x1b\\\x1bXstring\x1b\\\x1b[32m" + kFullBlock,
            {"2"},
            single(),
            4},
        Fixture{"a string cut short by an escape ends there",
                "\x1b]8;;http://x\x1b[33m" + kFullBlock,
                {"6"},
                single(),
                1},
        Fixture{"intermediates and private markers are not colours",
                "\x1b[31m\x1b[0 q\x1b[>4;2m\x1b[?1049h\x1b[!p\x1b[1;2$r" + kFullBlock,
                {"4"},
                single(),
                5},
        Fixture{"two-character escapes",
                "\x1b(B\x1b=\x1b>\x1b#8\x1b[34m" + kFullBlock,
                {"1"},
                single(),
                1},
        Fixture{"a broken sequence is dropped and the text goes on",
                "\x1b[31\r\n" + kFullBlock + "\x1b\x1b[32m" + kFullBlock + "\x1b[2",
                {"", "72"},
                single(),
                3}));

// Positions in CUP and HVP count from 1: 3;5 is the third row and the fifth cell, hence "00004".
// In the clamping case the cursor stops at column 79, steps back to 78 and writes there; that
// leaves it at 79, and three to the left is 76. ED 1 and EL 1 erase the cursor's own cell too: six
// blocks and three steps back put the cursor on column 3, and columns 0 to 3 go black, which
// leaves "000044". With wrap off, further characters overwrite column 79.
INSTANTIATE_TEST_SUITE_P(
    CursorControl, AnsiFixtures,
    ::testing::Values(
        Fixture{"CUP and HVP",
                "\x1b[3;5H\x1b[31m" + kFullBlock + "\x1b[1;1H\x1b[32m" + kFullBlock +
                    "\x1b[2;2f\x1b[33m" + kFullBlock + "\x1b[H\x1b[34m\x1b[C" + kFullBlock,
                {"21", "06", "00004"},
                single()},
        Fixture{"moves are clamped at the edges",
                "\x1b[5A\x1b[99D\x1b[31m" + kFullBlock + "\x1b[200C\x1b[D" + kFullBlock +
                    "\x1b[2B\x1b[3D" + kFullBlock,
                {"4" + std::string(77, '0') + "4", "", std::string(76, '0') + "4"},
                single()},
        Fixture{"CUD, CUB, CNL, CPL, CHA and VPA",
                "\x1b[31m\x1b[2B\x1b[3C" + kFullBlock + "\x1b[2D" + kFullBlock + "\x1b[E" +
                    kFullBlock + "\x1b[2F\x1b[5G" + kFullBlock + "\x1b[4d" + kFullBlock,
                {"", "00004", "0044", "400004"},
                single()},
        Fixture{"save and restore",
                "\x1b[s\x1b[2B\x1b[31m" + kFullBlock + "\x1b[u\x1b[32m" + kFullBlock + "\x1b" +
                    "7\x1b[5C\x1b" + "8\x1b[33m" + kFullBlock,
                {"26", "", "4"},
                single()},
        // The picture after the clear sits at the top, the four lines before it are gone.
        Fixture{"ED 2 clears and homes",
                "\x1b[44m" + times(4, kFullBlock + "\r\n") + "\x1b[0m\x1b[2J\x1b[32m" +
                    times(2, kFullBlock),
                {"22"},
                single()},
        Fixture{"ED 0 and ED 1",
                "\x1b[31m" + times(3, times(4, kFullBlock) + "\r\n") + "\x1b[0m\x1b[2;3H\x1b[J" +
                    "\x1b[3;1H" + times(4, "\x1b[32m" + kFullBlock) + "\x1b[1;2H\x1b[1J",
                {"0044", "44", "2222"},
                single()},
        Fixture{"EL in the current background",
                "\x1b[31m" + times(10, kFullBlock) + "\x1b[5D\x1b[44m\x1b[K\r\n\x1b[0;31m" +
                    times(6, kFullBlock) + "\x1b[3D\x1b[1K\r\n" + times(6, kFullBlock) + "\x1b[2K",
                {"44444" + std::string(75, '1'), "000044"},
                single()},
        Fixture{"TAB and BS",
                "\x1b[31m\t" + kFullBlock + "\b\b\x1b[32m" + kFullBlock,
                {"000000024"},
                single()},
        Fixture{"line wrap off and on again",
                "\x1b[?7l\x1b[31m" + times(79, kFullBlock) + "\x1b[32m" + times(3, kFullBlock) +
                    "\x1b[?7h\x1b[33m" + kFullBlock + kFullBlock,
                {std::string(79, '4') + "6", "6"},
                single()}));

// A full block reads the foreground and a space the background, so each digit tests one colour.
// Bold adds 8, so red 4 becomes c. Under reverse video it still brightens the red, which a block
// then no longer shows. Colour 196 is pure red: it is 85 from dark red in one channel but 85 from
// light red in two, so it gives 4. In 32;38;7;1 the green is taken, but the rest is dropped with
// the unknown form 7; otherwise the 1 would make it a.
INSTANTIATE_TEST_SUITE_P(
    Colours, AnsiFixtures,
    ::testing::Values(
        Fixture{"SGR 30..37 and 40..47 in the PC's order",
                "\x1b[30;47m \x1b[31m\xdb\x1b[32m\xdb\x1b[33m\xdb\x1b[34m\xdb\x1b[35m\xdb"
                "\x1b[36m\xdb\x1b[37m\xdb\x1b[40m \x1b[41m \x1b[42m \x1b[43m \x1b[44m "
                "\x1b[45m \x1b[46m \x1b[47m ",
                {"7426153704261537"},
                single()},
        Fixture{"bold, 22, 39, 49 and 0",
                "\x1b[1;31;44m\xdb \x1b[22m\xdb\x1b[39m\xdb\x1b[49m \x1b[1;35m\x1b[0m\xdb",
                {"c14707"},
                single()},
        Fixture{"90..97 and 100..107",
                "\x1b[91m\xdb\x1b[96m\xdb\x1b[104m \x1b[107m \x1b[1;92m\xdb\x1b[22;97m\xdb",
                {"cb9faf"},
                single()},
        Fixture{"reverse video",
                "\x1b[31;42m\xdb\x1b[7m\xdb \x1b[1m\xdb\x1b[27m\xdb",
                {"4242c"},
                single()},
        Fixture{"blink without iCE keeps the background", "\x1b[5;41m \x1b[25m ", {"44"}, single()},
        Fixture{"256 colours as the nearest of the 16",
                "\x1b[38;5;1m\xdb\x1b[38;5;9m\xdb\x1b[38;5;196m\xdb\x1b[38;5;21m\xdb"
                "\x1b[38;5;226m\xdb\x1b[38;5;232m\xdb\x1b[38;5;244m\xdb\x1b[48;5;6m ",
                {"4c41e073"},
                single(),
                0,
                8},
        Fixture{"true colour, with ';' and ':'",
                "\x1b[38;2;0;170;170m\xdb\x1b[48;2;255;85;255m \x1b[38:2::255:255:85m\xdb"
                "\x1b[38:2:85:255:85m\xdb\x1b[38:5:4m\xdb\x1b[1;200;0;0t\xdb\x1b[0;0;0;255t ",
                {"3dea141"},
                single(),
                0,
                7},
        Fixture{"bold brightens only the eight colours",
                "\x1b[1;38;5;4m\xdb\x1b[38;2;170;0;0m\xdb\x1b[31m\xdb",
                {"14c"},
                single(),
                0,
                2},
        Fixture{"colours out of range are ignored",
                "\x1b[31m\x1b[38;5;300m\xdb\x1b[38;2;1;2m\xdb\x1b[32;38;7;1m\xdb",
                {"442"},
                single()}));

// Under iCE, blink adds 8 to the background: red 4 becomes c and blue 1 becomes 9. Background 104
// is bright already and stays 9, and a background chosen from the 256 colours is not raised, so
// 48;5;2 gives 2 although blink is still on.
INSTANTIATE_TEST_SUITE_P(
    Ice, AnsiFixtures,
    ::testing::Values(Fixture{"blink is a bright background under iCE",
                              "\x1b[0;5;41m \x1b[25m \x1b[5;44m \x1b[104m \x1b[48;5;2m ",
                              {"c4992"},
                              singleWith(std::nullopt, true),
                              0,
                              1},
                      Fixture{"without iCE blink shows the background",
                              "\x1b[0;5;41m \x1b[25m \x1b[5;44m ",
                              {"441"},
                              single()},
                      Fixture{"the SAUCE flag asks for iCE",
                              "\x1b[0;5;41m " + sauceRecord(80, 1, true),
                              {"c"},
                              single()},
                      Fixture{"a SAUCE record without the flag",
                              "\x1b[0;5;41m " + sauceRecord(80, 1, false),
                              {"4"},
                              single()}));

// Exactly one full line, with no break and no colour reset. It leaves the cursor at the point
// where the wrap rules differ, and text added after it stays red until it sets a colour.
const std::string kRedLine = "\x1b[31m" + times(80, kFullBlock);

// After the 80th cell the DOS rule has already moved to the next line, so CR LF moves down once
// more and leaves a blank row. The terminal rule waits on the full line until another character
// comes: CR LF then only ends that line, and a CR alone returns to its first cell, where the green
// block replaces a red one. An 81st character lands in the same place under both rules.
INSTANTIATE_TEST_SUITE_P(
    Wrap, AnsiFixtures,
    ::testing::Values(Fixture{"dos: CR LF after 80 cells adds a blank line",
                              kRedLine + "\r\n\x1b[32m" + kFullBlock,
                              {std::string(80, '4'), "", "2"},
                              singleWith(WrapRule::kDos)},
                      Fixture{"terminal: CR LF after 80 cells adds no line",
                              kRedLine + "\r\n\x1b[32m" + kFullBlock,
                              {std::string(80, '4'), "2"},
                              singleWith(WrapRule::kTerminal)},
                      Fixture{"terminal: CR after 80 cells goes back to the full line",
                              kRedLine + "\r\x1b[32m" + kFullBlock,
                              {"2" + std::string(79, '4')},
                              singleWith(WrapRule::kTerminal)},
                      Fixture{"both: the 81st cell starts the next line",
                              kRedLine + "\x1b[32m" + kFullBlock + "\x1b[33m" + kFullBlock,
                              {std::string(80, '4'), "26"},
                              singleWith(WrapRule::kTerminal)},
                      Fixture{
                          "by default lines of 80 cells and a break read as a terminal",
                          times(3, kRedLine + "\r\n") + "\x1b[32m" + kFullBlock,
                          {std::string(80, '4'), std::string(80, '4'), std::string(80, '4'), "2"},
                          single()},
                      Fixture{"by default a SAUCE record reads as DOS",
                              kRedLine + "\r\n\x1b[32m" + kFullBlock + sauceRecord(80, 3, false),
                              {std::string(80, '4'), "", "2"},
                              single()},
                      Fixture{"by default lines that run on read as DOS",
                              kRedLine + kRedLine + "\r\n\x1b[32m" + kFullBlock,
                              {std::string(80, '4'), std::string(80, '4'), "", "2"},
                              single()}));

// 160 columns: red blocks in the left half, blue spaces in the right, three lines.
const std::string kWide =
    times(3, "\x1b[31m" + times(80, kFullBlock) + "\x1b[44m" + std::string(80, ' ') + "\x1b[0m") +
    sauceRecord(160, 3, false);

// The lines of kWide have no breaks, so its three rows come out only if the reader wraps at the
// 160 columns of the SAUCE record. Starting at text column 120 leaves 40 blue columns and then
// black. CUP column 81 is text column 80, one past the 80 columns the strip shows.
INSTANTIATE_TEST_SUITE_P(
    Width, AnsiFixtures,
    ::testing::Values(Fixture{"the leftmost 80 of 160 columns",
                              kWide,
                              {std::string(80, '4'), std::string(80, '4'), std::string(80, '4')},
                              single()},
                      Fixture{"text columns 80..159",
                              kWide,
                              {std::string(80, '1'), std::string(80, '1'), std::string(80, '1')},
                              singleWith(std::nullopt, false, 80)},
                      Fixture{"text columns past the width are black",
                              kWide,
                              {std::string(40, '1'), std::string(40, '1'), std::string(40, '1')},
                              singleWith(std::nullopt, false, 120)},
                      // Row 2 is kept before the block at text column 80 of row 1
                      // is written, which must not reach row 2's first cell.
                      Fixture{"text column 80 is past the kept row",
                              "\x1b[2;6H\x1b[32m" + kFullBlock + "\x1b[1;81H\x1b[31m" + kFullBlock +
                                  "\x1b[0m" + sauceRecord(160, 2, false),
                              {"", "000002"},
                              single()},
                      // The same for a whole line erased in a colour of its own.
                      Fixture{"an erased line ends where the kept row does",
                              "\x1b[2;6H\x1b[32m" + kFullBlock + "\x1b[1;1H\x1b[41m\x1b[2K\x1b[0m" +
                                  sauceRecord(160, 2, false),
                              {std::string(80, '4'), "000002"},
                              single()},
                      Fixture{"a SAUCE width of 40 wraps at 40",
                              "\x1b[31m" + times(41, kFullBlock) + sauceRecord(40, 2, false),
                              {std::string(40, '4'), "4"},
                              single()}));

// Yellow shades on red: the quarter, half and three quarters of ink blend to
// brown, light red and yellow.
INSTANTIATE_TEST_SUITE_P(
    Glyphs, AnsiFixtures,
    ::testing::Values(
        Fixture{"shades blend", "\x1b[1;33;41m\xb0\xb1\xb2", doubled({"6ce"}), {}, 0, 0, 3},
        Fixture{
            "shades at one pixel a cell", "\x1b[1;33;41m\xb0\xb1\xb2", {"6ce"}, single(), 0, 0, 3},
        // White on blue in the program's 8 x 8 font: the dot's four lit pixels of
        // 32 leave blue; # and @ are light above, A and L lighter blue all over.
        Fixture{"letters come out as their weight in the program's font",
                "\x1b[1;37;44m.#@AL",
                {"17799", "19999"},
                glyphsBy(GlyphRule::kProgram),
                0,
                0,
                5},
        // The VGA 8 x 16 font draws the box lines ─ and ═ in the upper half of the
        // cell (─ too thin to lighten it), where the 8 x 8 font has ─ in the lower
        // half and ═ across both; its letters are lighter above than below.
        Fixture{"box lines and letters in the VGA font",
                "\x1b[1;37;44m\xc4\xcd#AL",
                {"19999", "11999"},
                {},
                0,
                0,
                5},
        Fixture{"box lines in the program's font",
                "\x1b[1;37;44m\xc4\xcd",
                {"19", "99"},
                glyphsBy(GlyphRule::kProgram),
                0,
                0,
                2},
        Fixture{"--glyphs background keeps the background",
                "\x1b[1;33;41m\xb0\xb1\xb2"
                "AL\xdb\xdf",
                {"44444ee", "44444e4"},
                glyphsBy(GlyphRule::kBackground)},
        Fixture{"UTF-8 quadrants and eighths as their shapes",
                "\x1b[1;33;44m\u259a\u2596\u2582\u2588\u2580",
                {"711ee", "777e1"},
                {},
                0,
                0,
                3}));

// White on blue: the glyphs of bytes 1, 2, 7, 12, 31 and 127 in the program's
// font, then a block.
INSTANTIATE_TEST_SUITE_P(
    Controls, AnsiFixtures,
    ::testing::Values(Fixture{"control characters are their code page 437 glyphs",
                              "\x1b[1;37;44m\x01\x02\x07\x0c\x1f\x7f\xdb",
                              {"7f1999f"},
                              singleWith(std::nullopt, false, 0, GlyphRule::kProgram),
                              0,
                              0,
                              6},
                      Fixture{"in UTF-8 text they take no cell",
                              "\x1b[1;37;44m\x01\x07\u2588",
                              {"f"},
                              single()}));

TEST(AnsiReader, LinesBelowThePictureAreAllCounted) {
  struct Case {
    int lines, beyond;
  };
  // Half blocks: two pixels a cell, so the picture is the first 100 lines.
  for (const Case c : {Case{100, 0}, Case{300, 200}, Case{1000, 900}, Case{60000, 59900}}) {
    // The half blocks make the reader choose two pixels a cell. Full blocks alone would not settle
    // that choice here, and the limit of 100 lines depends on it.
    const AnsiPicture picture =
        readAnsi(bytesOf("\x1b[31m" + times(c.lines, "\xdc\r\n")), AnsiReading{});
    EXPECT_TRUE(picture.doublePixel);
    // The last CR LF moves the cursor to one more line, but a line with nothing written on it is
    // not counted.
    EXPECT_EQ(picture.rows, c.lines);
    // With 300 lines the strip holds 100 and 200 lie beyond it. At exactly 100 nothing does, which
    // checks the edge.
    EXPECT_EQ(picture.linesBeyond, c.beyond) << c.lines;
  }
  // Black lines show nothing; a clear forgets the lines before it.
  const std::string black = "\x1b[31m\xdc\r\n" + times(300, "\x1b[0m \r\n");
  // 301 lines are written, but only the first has colour, so none of those below the strip counts
  // as lost.
  EXPECT_EQ(readAnsi(bytesOf(black), AnsiReading{}).linesBeyond, 0);
  // The lines past the strip were counted as they were written, so the clear has to reset that
  // count as well as the pixels.
  const std::string cleared = times(300, "\x1b[31m\xdc\r\n") + "\x1b[0m\x1b[2J\xdc";
  EXPECT_EQ(readAnsi(bytesOf(cleared), AnsiReading{}).linesBeyond, 0);
}

// The PC colour of ANSI colour a (30 + a): the two orders of red, green and blue.
std::uint8_t pcOfAnsi(int a) {
  // The two orders swap the bits for red and blue: ANSI 1 (red) is PC 4, 3 (yellow) is 6 and 6
  // (cyan) is 3, while 0, 2, 5 and 7 stay the same. The argument must be 0 to 7, as the index is
  // not checked.
  constexpr std::array<std::uint8_t, 8> kPc{0, 4, 2, 6, 1, 5, 3, 7};
  return kPc[static_cast<std::size_t>(a)];
}

// Line n of the text a lower half block in colour 1 + n % 7 over n / 8 % 8, so
// that a strip row tells the line it came from and every line shows.
std::string numberedLines(int lines) {
  std::string text;
  for (int n = 0; n < lines; ++n) {
    text += "\x1b[0;" + std::to_string(31 + n % 7) + ";4" + std::to_string(n / 8 % 8) + "m\xdc\r\n";
  }
  return text;
}

TEST(AnsiReader, TheTextRowChosenIsTheStripsFirst) {
  const std::string text = numberedLines(400);
  // The values take in the top of the text, small offsets, a start deep inside it, and 390, where
  // only 10 lines are left to fill the strip.
  for (const int first : {0, 1, 7, 250, 390}) {
    AnsiReading reading;
    reading.firstRow = first;
    const AnsiPicture picture = readAnsi(bytesOf(text), reading);
    // The offsets below take two strip rows for each text row, so the test stops here if the
    // reader chose otherwise.
    ASSERT_TRUE(picture.doublePixel);
    EXPECT_EQ(picture.firstRow, first);
    EXPECT_EQ(picture.linesAbove, first) << first;
    EXPECT_EQ(picture.linesBeyond, std::max(0, 400 - first - 100)) << first;
    for (int line = 0; line < 100; ++line) {
      const int n = first + line;
      const std::uint8_t lower = n < 400 ? pcOfAnsi(1 + n % 7) : 0;
      const std::uint8_t upper = n < 400 ? pcOfAnsi(n / 8 % 8) : 0;
      // The first pixel of a text line's upper strip row. The lower half block leaves the
      // background there and puts its foreground in the row below, so the two checks read the two
      // colours of the line.
      ASSERT_EQ(picture.strip[static_cast<std::size_t>(2 * line * kStripWidth)], upper) << n;
      ASSERT_EQ(picture.strip[static_cast<std::size_t>((2 * line + 1) * kStripWidth)], lower) << n;
    }
  }
}

// Erasing from a cursor above the rows kept clears them all; erasing above a
// cursor inside them clears the kept rows above it.
TEST(AnsiReader, ErasesReachTheRowsKeptFromAnyCursor) {
  AnsiReading reading;
  // The strip keeps text rows 50 to 149. Both erases start from a cursor placed in rows of the
  // whole text, not of the strip.
  reading.firstRow = 50;
  const std::string text = numberedLines(200);
  // CUP row 10 lies above the first kept row. The erase runs from there to the end, so no kept row
  // may keep its colour.
  const AnsiPicture below = readAnsi(bytesOf(text + "\x1b[0m\x1b[10;1H\x1b[J"), reading);
  EXPECT_TRUE(std::all_of(below.strip.begin(), below.strip.end(), [](auto c) { return c == 0; }));
  const AnsiPicture above = readAnsi(bytesOf(text + "\x1b[0m\x1b[61;1H\x1b[1J"), reading);
  // Text row 59 had background 47 (59 / 8 is 7), so this pixel is 0 only if the erase reached it.
  EXPECT_EQ(above.strip[9 * 2 * kStripWidth], 0);
  // Text row 61 is the first one left whole. Its lower pixel is 36, cyan, which is PC colour 3: 61
  // % 7 is 5, plus 1.
  EXPECT_EQ(above.strip[(11 * 2 + 1) * kStripWidth], pcOfAnsi(1 + 61 % 7));
}

TEST(AnsiReader, TheWrapRuleAndItsReasonAreTold) {
  struct Case {
    std::string text;
    std::optional<WrapRule> option;
    WrapRule rule;
    WrapReason reason;
  };
  const std::string fullLines = times(2, kRedLine + "\r\n");
  // The cases fix the order of precedence. The same full lines read as a terminal on their own, as
  // DOS once a SAUCE record follows, and as DOS when the option says so. A short line gives no
  // hint and falls back to DOS.
  for (const Case& c : {
           Case{fullLines, std::nullopt, WrapRule::kTerminal, WrapReason::kFullLinesEndInBreak},
           Case{fullLines + sauceRecord(80, 2, false), std::nullopt, WrapRule::kDos,
                WrapReason::kSauce},
           Case{fullLines, WrapRule::kDos, WrapRule::kDos, WrapReason::kOption},
           Case{"\xdb\r\n", std::nullopt, WrapRule::kDos, WrapReason::kDefault},
       }) {
    AnsiReading reading;
    reading.wrap = c.option;
    const AnsiPicture picture = readAnsi(bytesOf(c.text), reading);
    // The size stands for the text in a failure message, as the text itself is escapes and block
    // bytes.
    EXPECT_EQ(picture.wrap, c.rule) << c.text.size();
    EXPECT_EQ(picture.wrapReason, c.reason) << c.text.size();
  }
}

TEST(AnsiReader, TheTextIsUtf8OnlyWhenAllOfItIs) {
  // Code page 437 art: full block then light shade, no valid UTF-8.
  EXPECT_FALSE(readAnsi(bytesOf("\xdb\xb0\xdb"), AnsiReading{}).utf8);
  EXPECT_TRUE(readAnsi(bytesOf("\u2588\u2591"), AnsiReading{}).utf8);
  // Plain ASCII is valid UTF-8 too, but it is not reported as such: some character beyond ASCII
  // has to be there.
  EXPECT_FALSE(readAnsi(bytesOf("plain ASCII"), AnsiReading{}).utf8);
  // A character no glyph shows takes its cell (two for a wide one) in the background.
  const AnsiPicture picture =
      readAnsi(bytesOf("\x1b[44m\u2603\u6f22\x1b[31m\u2588"), AnsiReading{});
  // The count is in cells: one for U+2603 and two for the wide U+6F22. The red block after them
  // therefore lands in the fourth cell, which gives "1114".
  EXPECT_EQ(picture.noGlyphCharacters, 3);
  EXPECT_EQ(stripRows(picture.strip), doubled({"1114"}));
}

TEST(AnsiReader, TheSauceRecordWithItsComments) {
  const std::string file =
      "\x1b[31m\xdb" + sauceRecord(132, 50, true, {"First line", "Zweite Zeile \x84"});
  const auto record = readSauce(bytesOf(file));
  // The checks below dereference the record, so the test has to stop here if there is none.
  ASSERT_TRUE(record);
  EXPECT_EQ(record->fields.title, "Fixture");
  EXPECT_EQ(record->fields.author, "Tester");
  EXPECT_EQ(record->fields.group, "Group");
  EXPECT_EQ(record->date, "19961224");
  EXPECT_EQ(sauceWidth(*record), 132);
  EXPECT_EQ(record->typeInfo[1], 50);
  EXPECT_TRUE(sauceIceColours(*record));
  EXPECT_EQ(record->font, "IBM VGA");
  // The spaces that fill each line to 64 bytes are gone again, and the byte 0x84 comes back as it
  // was, not converted to UTF-8.
  EXPECT_EQ(record->comments, (std::vector<std::string>{"First line", "Zweite Zeile \x84"}));
  // The colour sequence takes 5 bytes and the block 1, so the text is bytes 0 to 5. The start is
  // that of the mark, not of the comment block or the record behind it.
  EXPECT_EQ(record->start, 6u);  // the end-of-file mark after the text
  // A comment count without its block is no comment, and no record is none.
  std::string noBlock = "x" + sauceRecord(80, 1, false);
  // The record is the last 128 bytes, so this is its comment count. It now claims two lines where
  // no COMNT block exists; the record must still be read, with the start left at the mark after
  // "x".
  noBlock[noBlock.size() - 128 + 104] = 2;
  ASSERT_TRUE(readSauce(bytesOf(noBlock)));
  EXPECT_TRUE(readSauce(bytesOf(noBlock))->comments.empty());
  EXPECT_EQ(readSauce(bytesOf(noBlock))->start, 1u);
  // At 200 bytes the input is long enough to hold a record, so it is refused for its content and
  // not for its length.
  EXPECT_FALSE(readSauce(bytesOf(std::string(200, 'x'))));
}

// Only the kinds and their order are compared here; parameters, marker and final byte have a test
// of their own below.
struct TokenCase {
  std::string name;
  std::string text;
  std::vector<TokenKind> kinds;
};

void PrintTo(const TokenCase& c, std::ostream* os) {
  *os << c.name;
}

class AnsiTokenCases : public ::testing::TestWithParam<TokenCase> {};

TEST_P(AnsiTokenCases, AreReadWhole) {
  // The bytes are kept in a named variable, so they last as long as the tokens that are read from
  // them.
  const Bytes text = bytesOf(GetParam().text);
  AnsiTokens tokens(text, false);
  Token token;
  std::vector<TokenKind> kinds;
  while (tokens.next(token)) kinds.push_back(token.kind);
  // Comparing the whole list also catches a sequence split in two, or one that swallows the x
  // after it.
  EXPECT_EQ(kinds, GetParam().kinds);
}

constexpr auto kChar = TokenKind::kCharacter;
constexpr auto kCsi = TokenKind::kControlSequence;
constexpr auto kString = TokenKind::kControlString;

// Most cases end in an x, which shows that the sequence stopped where it should. Byte 1 counts as
// a character because code page 437 has a glyph for it, unlike CR, LF, TAB and BS. A control
// inside an escape is not lost: the escape is reported as broken and the CR follows as a token of
// its own. The literal before 7 is split because a hex escape would take in the digit.
INSTANTIATE_TEST_SUITE_P(
    Ansi, AnsiTokenCases,
    ::testing::Values(TokenCase{"CSI", "\x1b[1;22;33mx", {kCsi, kChar}},
                      TokenCase{"CSI with intermediates", "\x1b[2 qx", {kCsi, kChar}},
                      TokenCase{"OSC to BEL", "\x1b]8;;url\ax", {kString, kChar}},
                      TokenCase{"OSC to ST", "\x1b]2;t\x1b\\x", {kString, kChar}},
                      TokenCase{"DCS APC PM SOS",
                                "\x1bPq\x1b\\\x1b_a\x1b\\\x1b^p\x07\x1bXs\x1b\\x",
                                {kString, kString, kString, kString, kChar}},
                      TokenCase{"escapes",
                                "\x1b"
                                "7\x1b(Bx",
                                {TokenKind::kEscape, TokenKind::kEscape, kChar}},
                      TokenCase{"controls",
                                "\r\n\t\b\x01",
                                {TokenKind::kControl, TokenKind::kControl, TokenKind::kControl,
                                 TokenKind::kControl, kChar}},
                      TokenCase{"unfinished at the end", "x\x1b[12;", {kChar, TokenKind::kBroken}},
                      TokenCase{"an escape cut by a control",
                                "\x1b\rx",
                                {TokenKind::kBroken, TokenKind::kControl, kChar}}));

TEST(AnsiTokens, ParametersKeepLeftOutOnesAndSubParameters) {
  const Bytes text = bytesOf("\x1b[;5;38:2::1:2:3;99999m\x1b[?25h");
  AnsiTokens tokens(text, false);
  Token token;
  ASSERT_TRUE(tokens.next(token));
  // An empty place gives kOmitted, both before the first semicolon and between two colons, so the
  // later values keep their positions. 99999 is held at kMaxParameter.
  EXPECT_EQ(token.parameters,
            (std::vector<int>{kOmitted, 5, 38, 2, kOmitted, 1, 2, 3, kMaxParameter}));
  // A value is joined when a colon comes before it. The 38 starts its group and is not joined; the
  // five places after it are, the empty one included; the semicolon before 99999 ends the group.
  EXPECT_EQ(token.joined,
            (std::vector<bool>{false, false, false, true, true, true, true, true, false}));
  EXPECT_EQ(token.final, 'm');
  ASSERT_TRUE(tokens.next(token));
  EXPECT_EQ(token.marker, '?');
  // The same token is used again, so nothing of the first sequence's nine parameters may remain.
  // The ? goes to the marker and does not count as a parameter.
  EXPECT_EQ(token.parameters, std::vector<int>{25});
}

}  // namespace
}  // namespace trevola::convert
