#include "convert/colour_fit.h"

#include <map>
#include <vector>

namespace trevola::convert {

namespace {

using Rgb = std::array<std::uint8_t, 3>;

// The source span [first, last) that target position `t` of `targetSize` covers;
// at least one source pixel when the picture is enlarged.
std::pair<long, long> coveredSpan(int t, int targetSize, int sourceSize) {
  const long first = static_cast<long>(t) * sourceSize / targetSize;
  const long last = static_cast<long>(t + 1) * sourceSize / targetSize;
  return {first, std::max(last, first + 1)};
}

Rgb meanColour(const png::RgbImage& image, int x, int y, int width, int height) {
  const auto [x0, x1] = coveredSpan(x, width, image.width);
  const auto [y0, y1] = coveredSpan(y, height, image.height);
  std::array<std::uint64_t, 3> sum{};
  for (long sy = y0; sy < y1; ++sy) {
    for (long sx = x0; sx < x1; ++sx) {
      const std::size_t at = 3 * (static_cast<std::size_t>(sy) * image.width + sx);
      for (std::size_t c = 0; c < 3; ++c) sum[c] += image.rgb[at + c];
    }
  }
  const auto count = static_cast<std::uint64_t>((x1 - x0) * (y1 - y0));
  Rgb mean{};
  for (std::size_t c = 0; c < 3; ++c) {
    mean[c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
  }
  return mean;
}

std::vector<std::uint8_t> fit(const png::RgbImage& image, int width, int height, int colours) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height);
  std::map<Rgb, std::uint8_t> nearest;  // pictures repeat their colours
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb rgb = meanColour(image, x, y, width, height);
      auto found = nearest.find(rgb);
      if (found == nearest.end()) {
        found = nearest
                    .emplace(rgb,
                             static_cast<std::uint8_t>(machine::nearestPaletteColour(rgb, colours)))
                    .first;
      }
      pixels[static_cast<std::size_t>(y) * width + x] = found->second;
    }
  }
  return pixels;
}

}  // namespace

Strip fitStrip(const png::RgbImage& image) {
  const auto pixels = fit(image, kStripWidth, kStripHeight, 16);
  Strip strip{};
  std::copy(pixels.begin(), pixels.end(), strip.begin());
  return strip;
}

Screen fitScreen(const png::RgbImage& image) {
  const auto pixels = fit(image, machine::kScreenWidth, machine::kScreenHeight, 256);
  Screen screen{};
  std::copy(pixels.begin(), pixels.end(), screen.begin());
  return screen;
}

}  // namespace trevola::convert
