// trevola-convert at its limits, through its command line: each numeric option
// at its lowest and highest value and just beyond them, cursor moves with no
// count and with a count of 0, --all with a --strip the file does not have, an
// album that converts without a warning, and an input of exactly the size limit.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "convert/convert_run.h"
#include "convert/pictures.h"
#include "convert/trv_file.h"
#include "formats/ansi_export.h"
#include "png/png_image.h"
#include "support/files.h"
#include "support/indexed_png.h"

namespace trevola::convert {
namespace {

namespace fs = std::filesystem;
using testing::convert;
using trevola::testing::Ran;
using trevola::testing::readFile;
using trevola::testing::TempDir;
using trevola::testing::writeFile;

// Colours 0..15 that differ from pixel to pixel and from strip to strip.
Strip numberedStrip(int seed) {
  Strip strip{};
  for (int y = 0; y < kStripHeight; ++y) {
    for (int x = 0; x < kStripWidth; ++x) {
      // Neighbours in a row differ by 3 and neighbours in a column by 7, modulo 16. Seeds 0 to 4
      // add 0, 5, 10, 15 and 4 (20 % 16), so two strips of five.trv differ at every pixel and one
      // cannot pass for another.
      strip[static_cast<std::size_t>(y * kStripWidth + x)] =
          static_cast<std::uint8_t>((x * 3 + y * 7 + seed * 5) % 16);
    }
  }
  return strip;
}

std::vector<Strip> fiveStrips() {
  std::vector<Strip> strips;
  for (int s = 0; s < kStripSlots; ++s) strips.push_back(numberedStrip(s));
  return strips;
}

// An album of colours 0..15 in which every column differs from the next.
Screen numberedAlbum() {
  Screen album{};
  for (std::size_t i = 0; i < album.size(); ++i) {
    // i % 320 is the column and i / 320 the row: pixel 321 is column 1 of row 1 and gets 1 + 3 =
    // 4.
    album[i] = static_cast<std::uint8_t>((i % 320 + i / 320 * 3) % 16);
  }
  return album;
}

// A failed decode is reported but does not stop the test, since GoogleTest's ASSERT macros need a
// function that returns void. A caller that indexes the pixels must therefore check the size
// first.
trevola::testing::IndexedImage pngAt(const fs::path& file) {
  trevola::testing::IndexedImage image;
  std::string error;
  EXPECT_TRUE(trevola::testing::decodeIndexedPng(readFile(file), image, error))
      << file << ": " << error;
  return image;
}

Strip trvStrip(const fs::path& file) {
  LoadedTrv loaded;
  EXPECT_TRUE(loadTrv(readFile(file), loaded)) << file;
  // front() on an empty vector is undefined, so a file without strips yields an all-black strip
  // and the caller's comparison still runs.
  return loaded.strips.empty() ? Strip{} : loaded.strips.front();
}

class ConvertLimits : public ::testing::Test {
 protected:
  // The member work is constructed before this body, so its directory is there to write to.
  // ConvertLimitsRefused lists these three files as the directory's whole contents: a file added
  // here must be added there too.
  ConvertLimits() {
    writeFile(work / "five.trv", saveTrv(fiveStrips()));
    const std::vector<Strip> one{numberedStrip(7)};
    writeFile(work / "one.trv", saveTrv(one));
    const Screen album = numberedAlbum();
    writeFile(work / "album.pix", album);
  }
  // For runs that must succeed. The run is returned for tests that also look at its output; tests
  // that expect a failure call convert directly.
  Ran convertHere(const std::string& arguments) const {
    const Ran ran = convert(work.path(), arguments);
    EXPECT_EQ(ran.status, 0) << arguments << ": " << ran.errors;
    return ran;
  }

  TempDir work;
};

TEST_F(ConvertLimits, StripTakesTheFirstAndTheFifth) {
  for (const int n : {1, 5}) {
    // --force because both passes write s.png.
    convertHere("five.trv --strip " + std::to_string(n) + " -o s.png --force");
    // The option counts from 1 and the vector from 0: --strip 5 is fiveStrips()[4].
    const Strip expected = fiveStrips()[static_cast<std::size_t>(n - 1)];
    EXPECT_EQ(pngAt(work / "s.png").pixels,
              std::vector<std::uint8_t>(expected.begin(), expected.end()))
        << "--strip " << n;
  }
}

TEST_F(ConvertLimits, ScaleTakesOneAndSixteen) {
  const Strip strip = fiveStrips()[0];
  for (const int k : {1, 16}) {
    convertHere("five.trv --scale " + std::to_string(k) + " -o s.png --force");
    const trevola::testing::IndexedImage image = pngAt(work / "s.png");
    // Fatal, because the index below is computed from the width and could run outside the pixels
    // of an image of another size.
    ASSERT_EQ(image.width, 80 * k);
    ASSERT_EQ(image.height, 200 * k);
    for (const auto& [x, y] :
         {std::pair{0, 0}, std::pair{79, 0}, std::pair{33, 121}, std::pair{79, 199}}) {
      // For k = 16 and pixel 79,199 this is (199 * 16 + 15) * 1280 + 79 * 16 + 15 = 4095999, the
      // last of 1280 * 3200 pixels; for k = 1 it is plain y * 80 + x.
      const int at = (y * k + k - 1) * image.width + x * k + k - 1;  // the block's last pixel
      EXPECT_EQ(image.pixels[static_cast<std::size_t>(at)],
                strip[static_cast<std::size_t>(y * 80 + x)])
          << "--scale " << k << " at " << x << "," << y;
    }
  }
}

TEST_F(ConvertLimits, ColumnTakesTheFirstAndTheLastAlbumColumn) {
  // The album is 320 columns wide and a strip 80, so 240 is the last left edge with a whole strip
  // to its right.
  for (const int left : {0, 240}) {
    convertHere("album.pix --column " + std::to_string(left) + " -o c.ans --force");
    // Comparing inside EXPECT_TRUE keeps a failure short; EXPECT_EQ would print both texts.
    EXPECT_TRUE(trevola::testing::readText(work / "c.ans") ==
                formats::doublePixelExport(stripAt(numberedAlbum(), left)))
        << "--column " << left;
  }
}

struct RefusedNumber {
  std::string arguments;
  std::string message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RefusedNumber.
void PrintTo(const RefusedNumber& c, std::ostream* os) {
  *os << c.arguments;
}

class ConvertLimitsRefused : public ConvertLimits,
                             public ::testing::WithParamInterface<RefusedNumber> {};

TEST_P(ConvertLimitsRefused, ANumberJustBeyondTheRangeIsBadUsage) {
  const Ran ran = convert(work.path(), GetParam().arguments);
  EXPECT_EQ(ran.status, 2);
  EXPECT_NE(ran.errors.find(GetParam().message), std::string::npos) << ran.errors;
  // Just the fixture's files: a refused number leaves no output file behind.
  EXPECT_EQ(work.entries(), (std::vector<std::string>{"album.pix", "five.trv", "one.trv"}));
}

// Two cases an option, one below its range and one above. The -1 must also be taken as the value
// of --column although it starts with a dash, since the message has to quote it.
INSTANTIATE_TEST_SUITE_P(
    Options, ConvertLimitsRefused,
    ::testing::Values(
        RefusedNumber{"five.trv --strip 0 -o s.png", "--strip takes a number from 1 to 5, not '0'"},
        RefusedNumber{"five.trv --strip 6 -o s.png", "--strip takes a number from 1 to 5, not '6'"},
        RefusedNumber{"five.trv --scale 0 -o s.png",
                      "--scale takes a number from 1 to 16, not '0'"},
        RefusedNumber{"five.trv --scale 17 -o s.png",
                      "--scale takes a number from 1 to 16, not '17'"},
        RefusedNumber{"album.pix --column -1 -o c.ans",
                      "--column takes a number from 0 to 240, not '-1'"},
        RefusedNumber{"album.pix --column 241 -o c.ans",
                      "--column takes a number from 0 to 240, not '241'"}));

TEST_F(ConvertLimits, AllShowsEveryStripWhateverTheStripOption) {
  convertHere("one.trv --all --strip 3 -o one.png");
  const Strip one = numberedStrip(7);
  const trevola::testing::IndexedImage image = pngAt(work / "one.png");
  EXPECT_EQ(image.width, 80);
  EXPECT_EQ(image.pixels, std::vector<std::uint8_t>(one.begin(), one.end()));
  convertHere("five.trv --all --strip 5 -o five.png");
  // Five strips of 80 columns side by side; strip 5 alone would be 80 wide.
  EXPECT_EQ(pngAt(work / "five.png").width, 400);
}

TEST_F(ConvertLimits, ACleanAlbumConvertsWithoutAWord) {
  const Ran ran = convertHere("album.pix -o album.trv");
  EXPECT_EQ(ran.errors, "");
  EXPECT_EQ(ran.out, "");
  EXPECT_EQ(trvStrip(work / "album.trv"), stripAt(numberedAlbum(), 240));
}

// The converter reads inputs of up to 64 MiB; one byte more is refused.
TEST_F(ConvertLimits, AnInputOfExactlyTheSizeLimitIsRead) {
  constexpr std::uintmax_t kLimit = 64u * 1024 * 1024;
  for (const std::uintmax_t size : {kLimit, kLimit + 1}) {
    // A fresh copy for each pass, over the big.pix that the first pass leaves behind.
    fs::copy_file(work / "album.pix", work / "big.pix", fs::copy_options::overwrite_existing);
    fs::resize_file(work / "big.pix", size);  // the album, then zero bytes
    // Not convertHere, which expects status 0: the second pass has to fail.
    const Ran ran = convert(work.path(), "big.pix -o big.trv --force");
    if (size == kLimit) {
      EXPECT_EQ(ran.status, 0) << ran.errors;
      // The surplus bytes bring a warning, not a failure, and the zeros after the album must not
      // change the strip compared below.
      EXPECT_NE(ran.errors.find("only the first 64000 are the screen"), std::string::npos)
          << ran.errors;
      EXPECT_EQ(trvStrip(work / "big.trv"), stripAt(numberedAlbum(), 240));
    } else {
      // Status 1 for an input that cannot be taken, where a bad option value gives 2.
      EXPECT_EQ(ran.status, 1);
      EXPECT_NE(ran.errors.find("big.pix: is larger than 64 MiB"), std::string::npos) << ran.errors;
    }
  }
  fs::remove(work / "big.pix");
}

// Cursor moves in an .ans read one pixel a cell: with no count and with a
// count of 0 each moves one cell. Red is ESC[41m, green ESC[42m.
struct CursorCase {
  // Also the last part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  std::string text;
  std::vector<std::array<int, 3>> pixels;  // x, y, colour; every other pixel black
};

void PrintTo(const CursorCase& c, std::ostream* os) {
  *os << c.name;
}

class CursorMove : public ConvertLimits, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(CursorMove, MovesOneCell) {
  writeFile(work / "in.ans", GetParam().text);
  convertHere("--single in.ans -o in.trv");
  // Starts all black, so a cell painted in a wrong place fails the comparison as surely as a
  // missing one.
  Strip expected{};
  for (const auto& [x, y, colour] : GetParam().pixels) {
    expected[static_cast<std::size_t>(y * 80 + x)] = static_cast<std::uint8_t>(colour);
  }
  EXPECT_EQ(trvStrip(work / "in.trv"), expected);
}

// Palette indices, not ANSI colour numbers: ESC[41m is ANSI colour 1 but palette colour 4, while
// green is 2 in both.
constexpr int kRed = 4, kGreen = 2;

// Printing a space paints a cell and itself moves the cursor one to the right. In "right" the
// first space paints column 0 and leaves the cursor at 1, ESC[C takes it to 2, the next space
// leaves it at 3 and ESC[0C takes it to 4; a count of 0 read as no move would paint column 3. "up"
// begins with two line ends so that it has two rows to climb.
INSTANTIATE_TEST_SUITE_P(
    Ansi, CursorMove,
    ::testing::Values(
        CursorCase{"right", "\x1b[41m \x1b[C \x1b[0C ", {{0, 0, kRed}, {2, 0, kRed}, {4, 0, kRed}}},
        CursorCase{"left",
                   "\x1b[41m   \x1b[D\x1b[42m \x1b[0D\x1b[0D\x1b[42m ",
                   {{0, 0, kRed}, {1, 0, kGreen}, {2, 0, kGreen}}},
        CursorCase{"down", "\x1b[41m \x1b[B \x1b[0B ", {{0, 0, kRed}, {1, 1, kRed}, {2, 2, kRed}}},
        CursorCase{
            "up", "\r\n\r\n\x1b[41m \x1b[A \x1b[0A ", {{0, 2, kRed}, {1, 1, kRed}, {2, 0, kRed}}}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace trevola::convert
