#pragma once
// Reads back the palette PNGs the program and the converter write, with the
// palette as stored, so that a test can compare their pixels and colours.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace trevola::testing {

// width x height colour indices row by row, and the palette as 8-bit red,
// green, blue triples (3 bytes an entry).
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  std::vector<std::uint8_t> palette;
};

// False with libpng's or the reader's message when the file is no PNG, is
// damaged, or has no palette.
bool decodeIndexedPng(std::span<const std::uint8_t> file, IndexedImage& image, std::string& error);

}  // namespace trevola::testing
