// The PNG reader's bounds against hostile files: chunks that claim gigabytes,
// data trailing the image, headers of any size.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "journal/crc32.h"
#include "png/png_image.h"
#include "png/png_reader.h"

namespace trevola::png {
namespace {

using Bytes = std::vector<std::uint8_t>;

void putWord(Bytes& bytes, std::uint32_t word) {
  for (int shift = 24; shift >= 0; shift -= 8)
    bytes.push_back(static_cast<std::uint8_t>(word >> shift));
}

// A chunk as PNG stores it: length, name, data, CRC of name and data.
Bytes chunk(std::string_view name, const Bytes& data) {
  Bytes named(name.begin(), name.end());
  named.insert(named.end(), data.begin(), data.end());
  Bytes bytes;
  putWord(bytes, static_cast<std::uint32_t>(data.size()));
  bytes.insert(bytes.end(), named.begin(), named.end());
  putWord(bytes, journal::crc32Of(named));
  return bytes;
}

// The signature and the header chunk of an 8-bit greyscale image.
Bytes greyStart(std::uint32_t width, std::uint32_t height) {
  Bytes header;
  putWord(header, width);
  putWord(header, height);
  header.insert(header.end(), {8, 0, 0, 0, 0});
  Bytes file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const Bytes ihdr = chunk("IHDR", header);
  file.insert(file.end(), ihdr.begin(), ihdr.end());
  return file;
}

// 44 bytes: a header and then a chunk that claims almost 2 GB, of which 3 bytes are there.
Bytes claimingTwoGigabytes(std::string_view name) {
  Bytes file = greyStart(1, 1);
  putWord(file, 0x7ffffff0);
  file.insert(file.end(), name.begin(), name.end());
  file.insert(file.end(), {'a', 'b', 'c'});
  return file;
}

class ChunkClaim : public ::testing::TestWithParam<const char*> {};

TEST_P(ChunkClaim, IsRefusedWithoutTakingTheMemory) {
  const Bytes file = claimingTwoGigabytes(GetParam());
  ASSERT_EQ(file.size(), 44u);
  detail::Reader reader(file);
  detail::Header header;
  EXPECT_FALSE(reader.readHeader(header));
  EXPECT_EQ(reader.message(), "the file is cut short");
  EXPECT_LT(reader.peakAllocated(), std::size_t{1} << 20);
  RgbImage image;
  std::string error;
  EXPECT_FALSE(decodeRgbPng(file, image, error));
  EXPECT_EQ(error, "the file is cut short");
}

INSTANTIATE_TEST_SUITE_P(Png, ChunkClaim,
                         ::testing::Values("sPLT", "tEXt", "zTXt", "iTXt", "iCCP", "unKn"));

// A 1 x 1 grey image whose deflate stream goes on past its one row, into a
// second IDAT chunk with a wrong CRC: read on past the row, libpng would
// inflate the rest and stop at the damage.
TEST(PngBounds, ReadingStopsAtTheEndOfTheImageData) {
  Bytes file = greyStart(1, 1);
  // A zlib header, then stored blocks: the row (filter 0, grey 0x80), then more.
  const Bytes row{0x78, 0x01, 0x00, 0x02, 0x00, 0xFD, 0xFF, 0x00, 0x80};
  Bytes trailing = chunk("IDAT", {0x00, 0x04, 0x00, 0xFB, 0xFF, 'm', 'o', 'r', 'e'});
  trailing.back() ^= 0xFF;
  for (const Bytes& part : {chunk("IDAT", row), trailing, chunk("IEND", {})}) {
    file.insert(file.end(), part.begin(), part.end());
  }
  RgbImage image;
  std::string error;
  ASSERT_TRUE(decodeRgbPng(file, image, error)) << error;
  EXPECT_EQ(image.rgb, (Bytes{0x80, 0x80, 0x80}));
}

// A zlib stream of stored blocks: the bytes as they are, and their Adler-32.
Bytes storedZlib(const Bytes& data) {
  Bytes stream{0x78, 0x01};
  for (std::size_t at = 0; at < data.size() || at == 0;) {
    const std::size_t length = std::min<std::size_t>(data.size() - at, 0xFFFF);
    const bool last = at + length == data.size();
    stream.insert(stream.end(),
                  {static_cast<std::uint8_t>(last ? 1 : 0), static_cast<std::uint8_t>(length),
                   static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(~length),
                   static_cast<std::uint8_t>(~length >> 8)});
    stream.insert(stream.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                  data.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
    if (last) break;
  }
  std::uint32_t a = 1, b = 0;
  for (const std::uint8_t byte : data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  putWord(stream, (b << 16) | a);
  return stream;
}

// Wider than libpng's own default limit of a million pixels, within ours: read.
TEST(PngBounds, AWideImageWithinThePixelLimitIsRead) {
  Bytes row(2'000'001, 0x40);
  row[0] = 0;  // no filter
  Bytes file = greyStart(2'000'000, 1);
  for (const Bytes& part : {chunk("IDAT", storedZlib(row)), chunk("IEND", {})}) {
    file.insert(file.end(), part.begin(), part.end());
  }
  RgbImage image;
  std::string error;
  ASSERT_TRUE(decodeRgbPng(file, image, error)) << error;
  EXPECT_EQ(image.width, 2'000'000);
  EXPECT_EQ(image.rgb.size(), 6'000'000u);
  EXPECT_EQ(image.rgb.back(), 0x40);
}

// Any header beyond the pixel limit gets the one message, whatever libpng's
// own width limit would have said.
TEST(PngBounds, ALargeImageGetsTheSizeMessage) {
  for (const auto& [width, height] : {std::pair{20000u, 20000u}, std::pair{40'000'000u, 1u},
                                      std::pair{0x7fffffffu, 0x7fffffffu}}) {
    Bytes file = greyStart(width, height);
    const Bytes end = chunk("IDAT", Bytes(8));
    file.insert(file.end(), end.begin(), end.end());
    RgbImage image;
    std::string error;
    EXPECT_FALSE(decodeRgbPng(file, image, error));
    EXPECT_EQ(error, "the image is " + std::to_string(width) + " x " + std::to_string(height) +
                         " pixels, more than the 33554432 (such as 8192 x 4096) that "
                         "trevola-convert reads");
    PngFacts facts;
    ASSERT_TRUE(readPngFacts(file, facts, error)) << error;
    EXPECT_TRUE(facts.tooLarge);
    EXPECT_EQ(facts.width, static_cast<int>(width));
  }
}

}  // namespace
}  // namespace trevola::png
