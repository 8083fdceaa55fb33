#pragma once
// PNG files written without any library, so that a test can give the readers
// any header, colour type and alpha it needs.

#include <cstdint>
#include <vector>

namespace trevola::testing {

// A PNG file of 8 bits a channel: `pixels` row by row for the colour type (2 RGB,
// 6 RGB with alpha), uncompressed. Fewer pixels than the size leave the data
// short, for a header alone.
std::vector<std::uint8_t> pngFile(int width, int height, int colourType,
                                  const std::vector<std::uint8_t>& pixels);

}  // namespace trevola::testing
