/*
 * Converts colours between sRGB bytes, linear light and CIELAB, and finds the palette entry that
 * looks nearest to a colour. A caller builds a PaletteSpace once, takes its pixels through labOf
 * and passes them to nearestInLab; srgbOf leads back from linear light to bytes.
 */
#include "convert/colour_space.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "machine/machine.h"

namespace trevola::convert {

namespace {

// The 256 sRGB values decoded once.
std::array<float, 256> linearTable() {
  std::array<float, 256> table{};
  for (std::size_t v = 0; v < table.size(); ++v) {
    const double c = static_cast<double>(v) / 255;
    // Values up to 10 take the straight part (10 / 255 is 0.0392), 11 and above the power curve.
    table[v] = static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
  }
  return table;
}

std::uint8_t encoded(float light) {
  // Clamped first, as a value beyond 0..1 would not fit the byte. Light of 0.5 encodes to 188.
  const double c = std::clamp(static_cast<double>(light), 0.0, 1.0);
  const double value = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
  return static_cast<std::uint8_t>(std::lround(value * 255));
}

// CIELAB's companding of a ratio to the white.
float labCurve(float ratio) {
  constexpr float kEpsilon = 216.0f / 24389;
  constexpr float kKappa = 24389.0f / 27;
  // The two branches meet at the threshold; the straight one gives 16 / 116 at 0, which makes
  // black's L exactly 0.
  return ratio > kEpsilon ? std::cbrt(ratio) : (kKappa * ratio + 16) / 116;
}

}  // namespace

float linearOf(std::uint8_t value) {
  // Built on the first call and shared by later ones.
  static const std::array<float, 256> table = linearTable();
  return table[value];
}

Linear linearOf(const Srgb& rgb) {
  return {linearOf(rgb[0]), linearOf(rgb[1]), linearOf(rgb[2])};
}

Srgb srgbOf(const Linear& light) {
  return {encoded(light[0]), encoded(light[1]), encoded(light[2])};
}

Lab labOf(const Linear& light) {
  const auto [r, g, b] = light;
  // sRGB's primaries to XYZ, each over the D65 white's.
  const float x = (0.4124564f * r + 0.3575761f * g + 0.1804375f * b) / 0.95047f;
  // No divisor, since the white's Y is 1.
  const float y = 0.2126729f * r + 0.7151522f * g + 0.0721750f * b;
  const float z = (0.0193339f * r + 0.1191920f * g + 0.9503041f * b) / 1.08883f;
  const float fx = labCurve(x), fy = labCurve(y), fz = labCurve(z);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

PaletteSpace paletteSpace(int colours) {
  PaletteSpace palette;
  for (int c = 0; c < colours; ++c) {
    // Both lists grow together, so one index is the colour's number in either.
    palette.light.push_back(linearOf(machine::paletteRgb(c)));
    palette.lab.push_back(labOf(palette.light.back()));
  }
  return palette;
}

int nearestInLab(const PaletteSpace& palette, const Lab& lab) {
  int best = 0;
  float bestDistance = std::numeric_limits<float>::max();
  for (std::size_t c = 0; c < palette.lab.size(); ++c) {
    float distance = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      const float d = lab[i] - palette.lab[c][i];
      distance += d * d;
    }
    // Squared distances order as their roots do. An empty palette gives 0.
    if (distance < bestDistance) {
      best = static_cast<int>(c);
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace trevola::convert
