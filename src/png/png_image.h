#pragma once
// PNG files through libpng's simplified API: 8-bit palette images for screen
// dumps and Strips, and any PNG read as 8-bit RGB for the converter.
// Kept out of the core library so that only the tools that write or read PNG link libpng.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace trevola::png {

// An image as 8-bit red, green, blue triples row by row.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

// The whole PNG file for width x height colour indices in a palette of 256
// entries. Throws std::invalid_argument when the pixels do not match the size,
// std::runtime_error when libpng refuses the image.
std::vector<std::uint8_t> encodeIndexedPng(std::span<const std::uint8_t> pixels, int width,
                                           int height, std::span<const std::uint8_t, 768> palette);

// The mode-13h screen memory as a PNG in the default VGA palette.
std::vector<std::uint8_t> encodeScreenPng(std::span<const std::uint8_t> screen);

// Colour indices in the default VGA palette as a PNG.
std::vector<std::uint8_t> encodeVgaPng(std::span<const std::uint8_t> pixels, int width, int height);

// Images of more than this many pixels are refused before they are decoded, so
// that a small file cannot take gigabytes of memory.
inline constexpr std::uint64_t kMaxPngPixels = 1u << 25;  // 33,554,432, such as 8192 x 4096

// What a PNG's header says, for the converter's --info.
struct PngFacts {
  int width = 0;
  int height = 0;
  int bitDepth = 0;
  std::string colourType;  // "RGB", "palette", "greyscale with alpha" ...
  bool transparency = false;
  bool tooLarge = false;  // more than kMaxPngPixels
};

// The PNG's size and colour type from its header; false with a message when it is no PNG.
bool readPngFacts(std::span<const std::uint8_t> file, PngFacts& facts, std::string& error);

// Reads any PNG as 8-bit RGB, its transparency composed over black in the
// sRGB values, as browsers blend them; false with a message when it is no
// PNG, is damaged, or is larger than kMaxPngPixels.
bool decodeRgbPng(std::span<const std::uint8_t> file, RgbImage& image, std::string& error);

}  // namespace trevola::png
