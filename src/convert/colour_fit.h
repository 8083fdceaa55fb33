#pragma once
// Fits any RGB picture to the program's pictures: placed on the target by the
// fit rule, resampled in linear light (shrunk, each target pixel the mean of
// the source it covers; enlarged, between its nearest source pixels), then
// each pixel the palette colour nearest in CIELAB, or with Floyd-Steinberg
// dithering (serpentine, in linear light) the error spread to the pixels
// still to come.

#include <array>
#include <cstdint>

#include "convert/pictures.h"
#include "png/png_image.h"

namespace trevola::convert {

enum class FitRule {
  kStretch,  // the whole picture on the whole target, whatever its shape
  kContain,  // the whole picture at its shape, with black bars
  kCover,    // the whole target at the picture's shape, the rest cut off
};

enum class Dither { kNone, kFloydSteinberg };

struct Fitting {
  FitRule rule = FitRule::kStretch;
  Dither dither = Dither::kNone;
};

// The screen shows a pixel 1.2 times as tall as it is wide (320 x 200 on 4:3),
// as 6 / 5.
inline constexpr int kPixelTallness = 6;
inline constexpr int kPixelWideness = 5;

// The picture placed and resampled to width x height, before any colour is
// chosen: sRGB, black outside the placed part.
png::RgbImage fitTrueColour(const png::RgbImage& image, int width, int height, FitRule rule);

// 80 x 200 in the 16 standard colours; an 80 x 200 picture stretched pixel for pixel.
Strip fitStrip(const png::RgbImage& image, const Fitting& fitting = {});
// 320 x 200 in the 256 colours of the default palette.
Screen fitScreen(const png::RgbImage& image, const Fitting& fitting = {});

}  // namespace trevola::convert
