/*
 * Tests writing indexed images as PNG and reading PNG files back as RGB or as bare facts. Encoded
 * files go through the support decoder, which gives back indices and palette, or through
 * decodeRgbPng, whose colours are compared with machine::paletteRgb. Files built by the support
 * code cover alpha and the pixel limit. The encoder reports bad arguments by throwing, while the
 * readers return false and leave a message in error.
 */
#include "png/png_image.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "support/indexed_png.h"
#include "support/png_file.h"

namespace trevola::png {
namespace {

// Values step by 7 across and 13 down, modulo 256, so a shifted row or swapped axes change the
// pixels: (37, 0) holds 259 - 256 = 3.
std::vector<std::uint8_t> pattern(int width, int height) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      pixels[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>(x * 7 + y * 13);
    }
  }
  return pixels;
}

// i counts bytes, not entries, so entry 1 is 15, 20, 25 and an exchange of red and blue shows.
// Entry n starts with 15 * n modulo 256, and as 15 is odd, all 256 entries differ.
std::array<std::uint8_t, 768> rampPalette() {
  std::array<std::uint8_t, 768> palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(i * 5);
  return palette;
}

struct SizeCase {
  int width, height;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// SizeCase; without it a failure would print the struct's raw bytes.
void PrintTo(const SizeCase& c, std::ostream* os) {
  *os << c.width << " x " << c.height;
}

class PngRoundTrip : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PngRoundTrip, DecodesToThePixelsAndPalette) {
  const auto [width, height] = GetParam();
  const auto pixels = pattern(width, height);
  const auto palette = rampPalette();
  const auto file = encodeIndexedPng(pixels, width, height, palette);
  testing::IndexedImage png;
  std::string error;
  ASSERT_TRUE(testing::decodeIndexedPng(file, png, error)) << error;
  EXPECT_EQ(png.width, width);
  EXPECT_EQ(png.height, height);
  EXPECT_EQ(png.pixels, pixels);
  // All 256 entries must come back even when few are used, as in the 1 x 1 image, whose single
  // pixel is index 0.
  EXPECT_EQ(png.palette, std::vector<std::uint8_t>(palette.begin(), palette.end()));
}

// Besides the screen's size, these cover a single pixel, one very long row, many rows of one
// pixel, and a square larger than the screen.
INSTANTIATE_TEST_SUITE_P(Png, PngRoundTrip,
                         ::testing::Values(SizeCase{1, 1}, SizeCase{320, 200}, SizeCase{65535, 1},
                                           SizeCase{1, 3000}, SizeCase{400, 400}));

TEST(Png, ScreenIs320By200InTheDefaultVgaPalette) {
  std::vector<std::uint8_t> screen(machine::kScreenBytes);
  // 251 does not divide 320, so successive rows start differently: row 0 with 0, row 1 with 69.
  for (std::size_t i = 0; i < screen.size(); ++i) screen[i] = static_cast<std::uint8_t>(i % 251);
  const auto file = encodeScreenPng(screen);
  const std::array<std::uint8_t, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // Stops the test before std::equal would read eight bytes from a shorter file.
  ASSERT_GE(file.size(), 8u);
  EXPECT_TRUE(std::equal(signature.begin(), signature.end(), file.begin()));
  testing::IndexedImage png;
  std::string error;
  ASSERT_TRUE(testing::decodeIndexedPng(file, png, error)) << error;
  EXPECT_EQ(png.width, 320);
  EXPECT_EQ(png.height, 200);
  EXPECT_EQ(png.pixels, screen);
  ASSERT_EQ(png.palette.size(), 768u);
  for (int i = 0; i < 256; ++i) {
    const auto rgb = machine::paletteRgb(i);
    const auto at = static_cast<std::size_t>(3 * i);
    // The outer parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ((std::array{png.palette[at], png.palette[at + 1], png.palette[at + 2]}), rgb)
        << "entry " << i;
  }
}

TEST(Png, ReadsAPaletteImageAsRgb) {
  const std::vector<std::uint8_t> pixels{0, 1, 4, 15, 200, 255};
  const auto file = encodeVgaPng(pixels, 3, 2);
  RgbImage png;
  std::string error;
  ASSERT_TRUE(decodeRgbPng(file, png, error)) << error;
  ASSERT_EQ(png.width, 3);
  ASSERT_EQ(png.height, 2);
  // Six pixels of three bytes each; asserted because the loop below indexes up to byte 17.
  ASSERT_EQ(png.rgb.size(), 18u);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const auto rgb = machine::paletteRgb(pixels[i]);
    EXPECT_EQ((std::array{png.rgb[3 * i], png.rgb[3 * i + 1], png.rgb[3 * i + 2]}), rgb) << i;
  }
}

TEST(Png, RefusesPixelsThatDoNotMatchTheSize) {
  const auto palette = rampPalette();
  const std::vector<std::uint8_t> pixels(10);
  // Ten pixels are one more than 3 x 3 needs.
  EXPECT_THROW(encodeIndexedPng(pixels, 3, 3, palette), std::invalid_argument);
  // Here the count does match, 0 x 0 being no pixels, so the empty size itself has to be refused.
  EXPECT_THROW(encodeIndexedPng({}, 0, 0, palette), std::invalid_argument);
}

TEST(Png, DamagedFilesGiveAMessage) {
  const auto good = encodeVgaPng(pattern(16, 16), 16, 16);
  const std::vector<std::uint8_t> text{'h', 'e', 'l', 'l', 'o'};
  std::vector<std::uint8_t> truncated(good.begin(), good.begin() + good.size() / 2);
  // The signature fills bytes 0 to 7 and the IHDR chunk bytes 8 to 32, so offset 40 lies in the
  // chunk after it, whose stored CRC is left as it was.
  std::vector<std::uint8_t> badCrc = good;
  badCrc[40] ^= 0xFF;  // inside the palette chunk
  for (const auto& file : {text, truncated, badCrc, std::vector<std::uint8_t>{}}) {
    RgbImage png;
    std::string error;
    EXPECT_FALSE(decodeRgbPng(file, png, error));
    EXPECT_FALSE(error.empty());
  }
}

// Alpha is applied to each sRGB value and rounded to the nearest: 200 at 200
// of 255 is 156.9, so 157.
TEST(Png, AlphaScalesEachValueRoundedToTheNearest) {
  struct Case {
    std::uint8_t value, alpha, shown;
  };
  // Several cases sit next to a half: 1 * 128 / 255 is 0.502 and gives 1, 127 * 1 / 255 is 0.498
  // and gives 0. Cutting off the fraction would turn 100 at 254, which is 99.6, into 99.
  const Case cases[] = {{200, 200, 157}, {255, 128, 128}, {1, 128, 1}, {128, 1, 1},
                        {127, 1, 0},     {255, 255, 255}, {255, 0, 0}, {100, 254, 100}};
  std::vector<std::uint8_t> rgba;
  for (const Case& c : cases) rgba.insert(rgba.end(), {c.value, c.value, c.value, c.alpha});
  RgbImage png;
  std::string error;
  // One row with a pixel per case, so the result for case i starts at rgb[3 * i].
  ASSERT_TRUE(decodeRgbPng(testing::pngFile(std::size(cases), 1, 6, rgba), png, error)) << error;
  ASSERT_EQ(png.rgb.size(), 3 * std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // int{} makes the stream print a number; a std::uint8_t would come out as a character.
    EXPECT_EQ(png.rgb[3 * i], c.shown) << int{c.value} << " at alpha " << int{c.alpha};
    EXPECT_EQ(png.rgb[3 * i + 2], c.shown) << int{c.value} << " at alpha " << int{c.alpha};
  }
}

// The size limit counts pixels, and an image of exactly that many is read.
TEST(Png, AnImageOfExactlyThePixelLimitIsNotTooLarge) {
  struct Case {
    int width, height;
    bool tooLarge;
  };
  // 8192 x 4096 and 32768 x 1024 are both 33554432 pixels. One more row adds 8192 and one more
  // column 1024, and either goes over.
  for (const Case c : {Case{8192, 4096, false}, Case{32768, 1024, false}, Case{8192, 4097, true},
                       Case{32769, 1024, true}}) {
    PngFacts facts;
    std::string error;
    // Too large a size is not an error here: the call still succeeds and reports it in
    // facts.tooLarge. No pixels are passed in, as only the facts are asked for.
    ASSERT_TRUE(readPngFacts(testing::pngFile(c.width, c.height, 2, {}), facts, error)) << error;
    EXPECT_EQ(facts.tooLarge, c.tooLarge) << c.width << " x " << c.height;
  }
}

}  // namespace
}  // namespace trevola::png
