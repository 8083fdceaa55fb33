#pragma once
// The colour spaces pictures are fitted in: linear light, where sRGB values are
// decoded so that means and dithering errors add up as light does, and
// CIELAB, where the distance between two colours follows how different they
// look.

#include <array>
#include <cstdint>
#include <vector>

namespace trevola::convert {

using Srgb = std::array<std::uint8_t, 3>;
using Linear = std::array<float, 3>;  // red, green, blue, 0..1
using Lab = std::array<float, 3>;     // L 0..100, a, b; D65 white

float linearOf(std::uint8_t value);
Linear linearOf(const Srgb& rgb);
// Encoded again and rounded, values outside 0..1 clamped.
Srgb srgbOf(const Linear& light);
Lab labOf(const Linear& light);

// The first `colours` entries of the palette, in both spaces.
struct PaletteSpace {
  std::vector<Linear> light;
  std::vector<Lab> lab;
};
PaletteSpace paletteSpace(int colours);

// The entry nearest in CIELAB (the least CIE76 difference); the lowest number
// among equally near ones.
int nearestInLab(const PaletteSpace& palette, const Lab& lab);

}  // namespace trevola::convert
