#pragma once
// A strict reader for the PNG files trevola-play writes: checks every chunk's
// CRC, the zlib header and Adler-32, and inflates stored deflate blocks only.
// Written apart from the encoder so that the tests do not check it against itself.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace trevola::test {

struct DecodedPng {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int bitDepth = 0;
  int colourType = 0;
  std::vector<std::string> chunkTypes;  // in file order
  std::vector<std::uint8_t> palette;    // PLTE as stored
  std::vector<std::uint8_t> pixels;     // rows without their filter bytes
  int storedBlocks = 0;
};

// Decodes `file`; on a fault returns false and says what is wrong.
bool decodePng(std::span<const std::uint8_t> file, DecodedPng& png, std::string& error);

}  // namespace trevola::test
