// The journal's own CRC-32 must give zlib's values, or journals written by
// the web page and the window program would not read each other.

#include "journal/crc32.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace trevola::journal {
namespace {

struct CrcCase {
  std::string_view text;
  std::uint32_t crc;
};

class Crc32 : public ::testing::TestWithParam<CrcCase> {};

std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST_P(Crc32, GivesZlibsValue) {
  EXPECT_EQ(crc32Of(bytesOf(GetParam().text)), GetParam().crc);
}

// zlib's crc32() of each text.
INSTANTIATE_TEST_SUITE_P(KnownValues, Crc32,
                         ::testing::Values(CrcCase{"", 0x00000000u}, CrcCase{"a", 0xE8B7BE43u},
                                           CrcCase{"123456789", 0xCBF43926u},
                                           CrcCase{"The quick brown fox jumps over the lazy dog",
                                                   0x414FA339u},
                                           CrcCase{"TREVOLAJ", 0x2D5E917Au}));

TEST(Crc32Bytes, EveryByteValueCounts) {
  std::vector<std::uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  EXPECT_EQ(crc32Of(all), 0x29058C73u);  // zlib's value for the bytes 0..255
}

}  // namespace
}  // namespace trevola::journal
