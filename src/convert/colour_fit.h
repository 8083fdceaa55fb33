#pragma once
// Fits any RGB picture to the program's pictures: resampled to the target size
// (each target pixel the mean of the source pixels it covers), then each pixel
// the nearest palette colour by RGB distance.

#include <array>
#include <cstdint>

#include "convert/pictures.h"
#include "png/png_image.h"

namespace trevola::convert {

// 80 x 200 in the 16 standard colours; an 80 x 200 picture pixel for pixel.
Strip fitStrip(const png::RgbImage& image);
// 320 x 200 in the 256 colours of the default palette.
Screen fitScreen(const png::RgbImage& image);

}  // namespace trevola::convert
