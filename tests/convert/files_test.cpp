// The converter's file code: the ANSI reader against the program's export,
// TRV loads of damaged files, the UTF-8 blocks and the SAUCE record.

#include "support/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "convert/ansi_output.h"
#include "convert/ansi_reader.h"
#include "convert/sauce.h"
#include "convert/trv_file.h"
#include "formats/ansi_export.h"

namespace trevola::convert {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(std::string_view text) {
  return {text.begin(), text.end()};
}

AnsiReading readingAt(PixelMode mode) {
  AnsiReading reading;
  reading.mode = mode;
  return reading;
}

// Each pixel is (5x + 3y + xy) mod colours, which stays in 0 to colours - 1: with 16 colours, x =
// 2 and y = 3 give 25 mod 16 = 9.
Strip patternStrip(int colours) {
  Strip strip{};
  for (int y = 0; y < kStripHeight; ++y) {
    for (int x = 0; x < kStripWidth; ++x) {
      strip[static_cast<std::size_t>(y * 80 + x)] =
          static_cast<std::uint8_t>((x * 5 + y * 3 + x * y) % colours);
    }
  }
  return strip;
}

// Column 79 is never exported; the reader leaves it black.
Strip withoutLastColumn(Strip strip) {
  for (int y = 0; y < kStripHeight; ++y) strip[static_cast<std::size_t>(y * 80 + 79)] = 0;
  return strip;
}

TEST(ConvertAnsiReader, ReadsTheSinglePixelExportBackExactly) {
  const Strip strip = patternStrip(16);
  const AnsiPicture read =
      readAnsi(bytesOf(formats::singlePixelExport(strip)), readingAt(PixelMode::kAuto));
  EXPECT_FALSE(read.doublePixel);
  EXPECT_EQ(read.strip, withoutLastColumn(strip));
  EXPECT_EQ(read.otherCharacters, 0);
  EXPECT_EQ(read.linesBeyond, 0);
  EXPECT_EQ(read.counts.otherSequences, 0);
}

TEST(ConvertAnsiReader, ReadsTheDoublePixelExportBackWhereNoTwoBrightColoursShareACell) {
  // Upper pixels 0..15, lower pixels 0..7: the bright merge never applies.
  Strip strip = patternStrip(16);
  // The odd rows are the lower halves of the cells. Folding them to 0..7 leaves at most one bright
  // colour, 8 or above, in a cell.
  for (int y = 1; y < kStripHeight; y += 2) {
    for (int x = 0; x < kStripWidth; ++x) strip[static_cast<std::size_t>(y * 80 + x)] %= 8;
  }
  const AnsiPicture read =
      readAnsi(bytesOf(formats::doublePixelExport(strip)), readingAt(PixelMode::kAuto));
  EXPECT_TRUE(read.doublePixel);
  EXPECT_EQ(read.strip, withoutLastColumn(strip));
  EXPECT_EQ(read.otherCharacters, 0);
}

TEST(ConvertAnsiReader, TwoBrightColoursInACellComeBackAsTheUpperOne) {
  Strip strip{};
  // Indexes 0 and 80 are pixels (0, 0) and (0, 1), the two halves of the first cell. Both colours
  // are 8 or more, so the bright merge applies and 12 over 14 reads back as 12 over 12.
  strip[0] = 12;
  strip[80] = 14;
  const AnsiPicture read =
      readAnsi(bytesOf(formats::doublePixelExport(strip)), readingAt(PixelMode::kAuto));
  EXPECT_EQ(read.strip[0], 12);
  EXPECT_EQ(read.strip[80], 12);
}

// Cases are written as positional braces, so the order of the fields matters. A case that stops
// after pixels expects both counts to be 0 and is read with kBlend.
struct AnsiCase {
  std::string name;
  std::string text;
  PixelMode mode;
  // Expected pixels (x, y, colour) and counts.
  std::vector<std::array<int, 3>> pixels;
  int otherCharacters = 0;
  int linesBeyond = 0;
  GlyphRule glyphs = GlyphRule::kBlend;
};

// GoogleTest finds this overload through the parameter's namespace and prints the name in a
// failure instead of the bytes of the struct.
void PrintTo(const AnsiCase& c, std::ostream* os) {
  *os << c.name;
}

class ConvertAnsiCases : public ::testing::TestWithParam<AnsiCase> {};

TEST_P(ConvertAnsiCases, GivesThePixels) {
  const AnsiCase& c = GetParam();
  AnsiReading reading = readingAt(c.mode);
  reading.glyphs = c.glyphs;
  const AnsiPicture read = readAnsi(bytesOf(c.text), reading);
  for (const auto& [x, y, colour] : c.pixels) {
    EXPECT_EQ(read.strip[static_cast<std::size_t>(y * 80 + x)], colour) << x << "," << y;
  }
  EXPECT_EQ(read.otherCharacters, c.otherCharacters);
  EXPECT_EQ(read.linesBeyond, c.linesBeyond);
}

// The spaces take columns 0 to 78, so the block lands in column 79 and fills the row; bold 33 is
// colour 6 + 8 = 14. The CR LF that follows in the case must not break the line a second time: the
// next block belongs at (0, 1), and (0, 2) stays black.
const std::string k80Cells = std::string(79, ' ') + "\x1b[1;33m\xdb";

INSTANTIATE_TEST_SUITE_P(
    Ansi, ConvertAnsiCases,
    ::testing::Values(
        AnsiCase{"half blocks and space",
                 "\x1b[0;31;44m\xdf\xdc \xdb",
                 PixelMode::kAuto,
                 {{0, 0, 4}, {0, 1, 1}, {1, 0, 1}, {1, 1, 4}, {2, 0, 1}, {2, 1, 1}, {3, 0, 4}}},
        AnsiCase{"bold is bright and reset clears it",
                 "\x1b[1;32m\xdb\x1b[0;32m\xdb\x1b[1m\xdb",
                 PixelMode::kSingle,
                 {{0, 0, 10}, {1, 0, 2}, {2, 0, 10}}},
        AnsiCase{"bold keeps the background",
                 "\x1b[0;30;46m\x1b[1;37m\xdf",
                 PixelMode::kDouble,
                 {{0, 0, 15}, {0, 1, 3}}},
        AnsiCase{"80 cells wrap without an extra line",
                 k80Cells + "\r\n\x1b[0;35m\xdb",
                 PixelMode::kSingle,
                 {{79, 0, 14}, {0, 1, 5}, {0, 2, 0}}},
        AnsiCase{"79 cells and CR LF",
                 std::string(79, ' ') + "\r\n\xdb",
                 PixelMode::kSingle,
                 {{0, 1, 7}, {79, 0, 0}}},
        AnsiCase{"other characters are their background",
                 "\x1b[0;31;42mAB\xb0",
                 PixelMode::kSingle,
                 {{0, 0, 2}, {1, 0, 2}, {2, 0, 2}},
                 3,
                 0,
                 GlyphRule::kBackground},
        AnsiCase{"cursor back to the margin",
                 "\x1b[0;31m\xdb\xdb\x1b[255D\x1b[0;34m\xdb",
                 PixelMode::kSingle,
                 {{0, 0, 1}, {1, 0, 4}}},
        AnsiCase{"UTF-8 blocks",
                 "\x1b[0;36;41m\u2580\u2584\u2588",
                 PixelMode::kDouble,
                 {{0, 0, 3}, {0, 1, 4}, {1, 0, 4}, {1, 1, 3}, {2, 0, 3}, {2, 1, 3}}},
        AnsiCase{"SAUCE after the end-of-file mark is not read",
                 "\x1b[0;31m\xdb\x1a\xdb\xdbSAUCE00",
                 PixelMode::kSingle,
                 {{0, 0, 4}, {1, 0, 0}}},
        AnsiCase{"lines below the picture",
                 std::string(101, '\n') + "\xdb\n\xdb",
                 PixelMode::kDouble,
                 {},
                 0,
                 2}));

TEST(ConvertAnsiReader, ThePixelModeFollowsTheGlyphsOrTheLineCount) {
  std::string fullBlocks;
  // A full block fits both modes, so the line count has to settle it: 150 lines are more than the
  // 100 a double-pixel picture has and read as single, the two lines at the end of the test read
  // as double. A half block or an explicit mode outweighs the count.
  for (int line = 0; line < 150; ++line) fullBlocks += "\xdb\r\n";
  EXPECT_FALSE(readAnsi(bytesOf(fullBlocks), readingAt(PixelMode::kAuto)).doublePixel);
  EXPECT_TRUE(readAnsi(bytesOf(fullBlocks), readingAt(PixelMode::kDouble)).doublePixel);
  EXPECT_TRUE(readAnsi(bytesOf(fullBlocks + "\xdc"), readingAt(PixelMode::kAuto)).doublePixel);
  EXPECT_TRUE(readAnsi(bytesOf("\xdb\r\n\xdb\r\n"), readingAt(PixelMode::kAuto)).doublePixel);
}

// Files of other tools can hold anything: every byte string gives a picture of
// the 16 colours, and the reader stays inside its buffers (checked under ASan).
TEST(ConvertAnsiReader, AnyBytesGiveAPictureOfStandardColours) {
  // The fixed seed builds the same 300 files on each run, so the file number in a failure leads
  // back to the same bytes.
  std::mt19937 random(7);
  // Mostly the bytes that steer the reader, so that sequences and wraps are common.
  const std::string steering = "\x1b[;0123456789mABCDHf\r\n\x1a \xdb\xdc\xdf\xe2\x96\x80\x84\x88";
  for (int file = 0; file < 300; ++file) {
    Bytes bytes(static_cast<std::size_t>(random() % 4000));
    for (auto& b : bytes) {
      b = random() % 4 == 0 ? static_cast<std::uint8_t>(random())
                            : static_cast<std::uint8_t>(steering[random() % steering.size()]);
    }
    for (const PixelMode mode : {PixelMode::kAuto, PixelMode::kSingle, PixelMode::kDouble}) {
      const AnsiPicture read = readAnsi(bytes, readingAt(mode));
      ASSERT_TRUE(std::all_of(read.strip.begin(), read.strip.end(), [](auto c) { return c < 16; }))
          << "file " << file;
    }
  }
}

TEST(ConvertAnsiOutput, Utf8ReplacesOnlyTheBlocks) {
  EXPECT_EQ(blocksAsUtf8("\x1b[0;30m\xdb\xdc\xdf x\r\n"),
            "\x1b[0;30m\xe2\x96\x88\xe2\x96\x84\xe2\x96\x80 x\r\n");
}

TEST(ConvertSauce, TheRecordHasItsFieldsAtTheirOffsets) {
  const Bytes trailer = sauceTrailer({"Title", "Author", "Group"}, {12345, 80, 101, "20261222"});
  ASSERT_EQ(trailer.size(), 1 + kSauceRecordSize);
  EXPECT_EQ(trailer[0], 0x1A);
  const std::string record(trailer.begin() + 1, trailer.end());
  EXPECT_EQ(record.substr(0, 7), "SAUCE00");
  EXPECT_EQ(record.substr(7, 35), "Title" + std::string(30, ' '));
  EXPECT_EQ(record.substr(42, 20), "Author" + std::string(14, ' '));
  EXPECT_EQ(record.substr(62, 20), "Group" + std::string(15, ' '));
  EXPECT_EQ(record.substr(82, 8), "20261222");
  // The trailer starts with the end-of-file byte, so its offsets are one more than those in
  // record: the file size is at 91 here and at 90 there. Numbers are little-endian: 12345 is
  // 0x3039 and is stored as 39 30 00 00.
  EXPECT_EQ(Bytes(trailer.begin() + 91, trailer.begin() + 95), (Bytes{0x39, 0x30, 0, 0}));
  EXPECT_EQ(record[94], 1);  // character data
  EXPECT_EQ(record[95], 1);  // ANSi
  EXPECT_EQ(Bytes(trailer.begin() + 97, trailer.begin() + 101), (Bytes{80, 0, 101, 0}));
  EXPECT_EQ(record.substr(106, 22), std::string("IBM VGA") + std::string(15, '\0'));
}

TEST(ConvertSauce, FieldsAreCheckedBeforeAnythingIsWritten) {
  struct Case {
    std::string text;
    bool ok;
    std::string message;
  };
  for (const Case& c :
       {Case{"T|A|G", true, ""}, Case{"Only a title", true, ""}, Case{"||", true, ""},
        Case{std::string(35, 't') + "|" + std::string(20, 'a') + "|" + std::string(20, 'g'), true,
             ""},
        Case{std::string(36, 't'), false, "title has 36 characters, at most 35"},
        Case{"t|" + std::string(21, 'a'), false, "author has 21"},
        Case{"t|a|g|x", false, "at most three fields"}, Case{"t\xe9", false, "printable ASCII"}}) {
    SauceFields fields;
    std::string error;
    EXPECT_EQ(parseSauceFields(c.text, fields, error), c.ok) << c.text;
    // Searching for an empty message gives 0, so the accepted texts pass here without a message of
    // their own.
    EXPECT_NE(error.find(c.message), std::string::npos) << c.text << ": " << error;
  }
}

// Writes each value as a 16-bit little-endian word: 32002 is 0x7D02 and becomes 02 7D. A negative
// value keeps its two's complement bits, so -4 becomes FC FF.
Bytes words(std::initializer_list<int> values) {
  Bytes bytes;
  for (const int v : values) {
    bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
  }
  return bytes;
}

TEST(ConvertTrvFile, SavesAsTheProgramDoes) {
  const Bytes fixture =
      trevola::testing::readFile(std::string(TREVOLA_TEST_DATA) + "/trv/black_strip.trv");
  ASSERT_EQ(fixture.size(), 256u);
  const std::array<Strip, 1> black{};
  EXPECT_EQ(saveTrv(black), fixture);
  // Black strips come after patterned ones, so one saved with too few pairs would show remains of
  // the strip before it.
  const std::array<Strip, 5> five{patternStrip(16), Strip{}, patternStrip(7), Strip{}, Strip{}};
  LoadedTrv loaded;
  ASSERT_TRUE(loadTrv(saveTrv(five), loaded));
  ASSERT_EQ(loaded.strips.size(), 5u);
  for (std::size_t s = 0; s < 5; ++s) EXPECT_EQ(loaded.strips[s], five[s]) << s;
  EXPECT_FALSE(damageNote(loaded));
}

TEST(ConvertTrvFile, AShortStripKeepsThePreviousStripsPairsAsTheSharedBufferDoes) {
  // Strip 1: 8000 pairs of 0x11 (63 runs of 126 and one of 62); strip 2: one pair of 0x22.
  std::vector<int> file{5, 64};
  // A run word is the pair byte times 128 plus the run length less one, so 125 stands for 126
  // pairs. With the 62 pairs after the loop this makes 63 * 126 + 62 = 8000, a whole strip, in the
  // 64 run words announced at the front.
  for (int i = 0; i < 63; ++i) file.push_back(0x11 * 128 + 125);
  file.push_back(0x11 * 128 + 61);
  file.insert(file.end(), {1, 0x22 * 128, 0, 0, 0});
  Bytes bytes;
  for (const int w : file) {
    const Bytes one = words({w});
    bytes.insert(bytes.end(), one.begin(), one.end());
  }
  LoadedTrv loaded;
  ASSERT_TRUE(loadTrv(bytes, loaded));
  // A pair is the upper and lower pixel of one column: 0x22 sets (0, 0) and (0, 1), and the next
  // column still shows strip 1. Strips 3 to 5 have a run-word count of 0, so even the last pixel
  // of strip 5 is left from strip 1.
  EXPECT_EQ(loaded.strips[1][0], 2);
  EXPECT_EQ(loaded.strips[1][80], 2);
  EXPECT_EQ(loaded.strips[1][1], 1);
  EXPECT_EQ(loaded.strips[4][199 * 80 + 79], 1);
}

// Words count from 0, and the place named is the index just past the data: {1, 3, 125} has words 0
// to 2 and is damaged at word 3. Runs that cover only part of a strip are not damage, so {1, 1,
// 125} with its 126 pairs is intact. The load itself succeeds in each case; only the empty input
// is refused.
TEST(ConvertTrvFile, DamageNotesNameTheWordAndThePlace) {
  struct Case {
    Bytes file;
    std::string note;  // empty: intact
  };
  for (const Case& c : {
           Case{words({1, 1, 125}), ""},
           Case{words({1, 3, 125}),
                "damaged at word 3: the data ends inside strip 1 after 1 of its 3"},
           Case{words({5, 1, 125}),
                "damaged at word 3: the data ends before the run-word count of "
                "strip 2; strips 2 to 5 are not reached"},
           // A negative count reads no words; only the end of the data stops the reader.
           Case{words({5, 1, 125, -4}),
                "damaged at word 4: the data ends before the run-word count of strip 3"},
           Case{words({5, 1, 125, -4, -1, 0, 0}), ""},
           Case{words({1, 32002}),
                "damaged at word 2: the data ends inside strip 1 after 0 of its"},
           Case{words({1}),
                "damaged at word 1: the data ends before the run-word count of strip 1"},
       }) {
    LoadedTrv loaded;
    ASSERT_TRUE(loadTrv(c.file, loaded));
    const auto note = damageNote(loaded);
    if (c.note.empty()) {
      // The message is evaluated only when the expectation fails, that is when note has a value,
      // so the dereference is valid.
      EXPECT_FALSE(note) << *note;
    } else {
      ASSERT_TRUE(note) << c.note;
      EXPECT_NE(note->find(c.note), std::string::npos) << *note;
    }
  }
  LoadedTrv empty;
  EXPECT_FALSE(loadTrv(Bytes{}, empty));
}

}  // namespace
}  // namespace trevola::convert
