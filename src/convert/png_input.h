#pragma once
// PNG pictures read in by the converter: any PNG as RGB, its transparency
// composed over black in the sRGB values as browsers blend them, and what the
// file is for --info. Images of more than kMaxPngPixels are refused before
// they are decoded, so that a small file cannot make the converter take gigabytes.

#include <cstdint>
#include <span>
#include <string>

#include "png/png_image.h"

namespace trevola::convert {

inline constexpr std::uint64_t kMaxPngPixels = 1u << 25;  // 33,554,432, such as 8192 x 4096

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

// The whole image as 8-bit RGB over black; false with a message when it cannot be read.
bool readPngOverBlack(std::span<const std::uint8_t> file, png::RgbImage& image, std::string& error);

}  // namespace trevola::convert
