#pragma once
// A small PNG encoder for screen dumps: 8-bit palette images, the image data
// in stored (uncompressed) deflate blocks, so it needs no compression library.

#include <cstdint>
#include <span>
#include <vector>

namespace trevola::platform {

// Checksums as PNG and zlib define them.
std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);
std::uint32_t adler32(std::span<const std::uint8_t> bytes);

// The whole PNG file for width x height colour indices, row by row, in a
// palette of 256 entries given as 8-bit red, green, blue triples.
std::vector<std::uint8_t> encodeIndexedPng(std::span<const std::uint8_t> pixels, int width,
                                           int height, std::span<const std::uint8_t, 768> palette);

// The mode-13h screen memory as a PNG in the default VGA palette.
std::vector<std::uint8_t> encodeScreenPng(std::span<const std::uint8_t> screen);

}  // namespace trevola::platform
