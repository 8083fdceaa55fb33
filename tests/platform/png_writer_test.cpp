/*
 * Checks the PNG encoder by decoding its output again and comparing it with the input. Generated
 * pixels and a generated palette go through encodeIndexedPng and then test::decodePng, which also
 * reports the chunk order and the number of stored blocks. A full screen goes through
 * encodeScreenPng and must come back with the colours of paletteRgb. The two checksums are tested
 * directly, and sizes that do not fit the pixels must throw.
 */
#include "platform/png_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"
#include "support/png_decode.h"

namespace trevola::platform {
namespace {

std::vector<std::uint8_t> pattern(int width, int height) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The cast keeps the value modulo 256. Steps of 7 across and 13 down make shifted or swapped
      // rows visible.
      pixels[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>(x * 7 + y * 13);
    }
  }
  return pixels;
}

std::array<std::uint8_t, 768> rampPalette() {
  std::array<std::uint8_t, 768> palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(i * 5);
  return palette;
}

// The span points into the characters of s without copying them, so they must outlive it; the
// string literals used here do.
std::span<const std::uint8_t> text(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

struct SizeCase {
  int width, height;
  int storedBlocks;  // a stored block holds at most 65535 bytes of filtered rows
};

void PrintTo(const SizeCase& c, std::ostream* os) {
  *os << c.width << " x " << c.height;
}

class PngRoundTrip : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PngRoundTrip, DecodesToThePixelsAndPalette) {
  const auto [width, height, blocks] = GetParam();
  const auto pixels = pattern(width, height);
  const auto palette = rampPalette();
  const auto file = encodeIndexedPng(pixels, width, height, palette);
  test::DecodedPng png;
  std::string error;
  ASSERT_TRUE(test::decodePng(file, png, error)) << error;
  EXPECT_EQ(png.width, static_cast<std::uint32_t>(width));
  EXPECT_EQ(png.height, static_cast<std::uint32_t>(height));
  EXPECT_EQ(png.pixels, pixels);
  EXPECT_EQ(png.palette, std::vector<std::uint8_t>(palette.begin(), palette.end()));
  EXPECT_EQ(png.storedBlocks, blocks);
  EXPECT_EQ(png.chunkTypes, (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}));
}

// Each row carries one filter byte, so 65534 x 1 gives 65535 bytes and fits one block, while 65535
// x 1 gives 65536 and needs two. 400 x 400 gives 401 * 400 = 160400, which needs three.
INSTANTIATE_TEST_SUITE_P(Png, PngRoundTrip,
                         ::testing::Values(SizeCase{1, 1, 1}, SizeCase{320, 200, 1},
                                           SizeCase{65534, 1, 1}, SizeCase{65535, 1, 2},
                                           SizeCase{65534, 2, 2}, SizeCase{400, 400, 3}));

TEST(Png, ScreenIs320By200InTheDefaultVgaPalette) {
  std::vector<std::uint8_t> screen(kScreenBytes);
  for (std::size_t i = 0; i < screen.size(); ++i) screen[i] = static_cast<std::uint8_t>(i % 251);
  const auto file = encodeScreenPng(screen);
  const std::array<std::uint8_t, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  ASSERT_GE(file.size(), 8u);
  EXPECT_TRUE(std::equal(signature.begin(), signature.end(), file.begin()));
  test::DecodedPng png;
  std::string error;
  ASSERT_TRUE(test::decodePng(file, png, error)) << error;
  EXPECT_EQ(png.width, 320u);
  EXPECT_EQ(png.height, 200u);
  EXPECT_EQ(png.bitDepth, 8);
  EXPECT_EQ(png.colourType, 3);
  EXPECT_EQ(png.pixels, screen);
  ASSERT_EQ(png.palette.size(), 768u);
  for (int i = 0; i < 256; ++i) {
    const auto rgb = paletteRgb(i);
    const auto at = static_cast<std::size_t>(3 * i);
    EXPECT_EQ((std::array{png.palette[at], png.palette[at + 1], png.palette[at + 2]}), rgb)
        << "entry " << i;
  }
}

TEST(Png, ChecksumsMatchTheirStandardCheckValues) {
  EXPECT_EQ(crc32(text("123456789")), 0xCBF43926u);
  EXPECT_EQ(crc32(text("")), 0u);
  // Passing the CRC of the first part as the start value must give the CRC of the whole text.
  EXPECT_EQ(crc32(text("56789"), crc32(text("1234"))), 0xCBF43926u);
  EXPECT_EQ(adler32(text("Wikipedia")), 0x11E60398u);
  EXPECT_EQ(adler32(text("")), 1u);
  // Long enough for both sums to wrap the modulus many times.
  const std::vector<std::uint8_t> ones(100'000, 0xFF);
  std::uint64_t a = 1, b = 0;
  for (std::uint8_t byte : ones) {
    a = (a + byte) % 65521;
    // b adds the a that has just been updated, so these two steps cannot change places.
    b = (b + a) % 65521;
  }
  EXPECT_EQ(adler32(ones), static_cast<std::uint32_t>(b << 16 | a));
}

TEST(Png, RefusesPixelsThatDoNotMatchTheSize) {
  const auto palette = rampPalette();
  const std::vector<std::uint8_t> pixels(10);
  // 3 x 3 needs 9 pixels and gets 10. The empty 0 x 0 image has a matching count and is refused
  // all the same.
  EXPECT_THROW(encodeIndexedPng(pixels, 3, 3, palette), std::invalid_argument);
  EXPECT_THROW(encodeIndexedPng({}, 0, 0, palette), std::invalid_argument);
}

}  // namespace
}  // namespace trevola::platform
