/*
 * Fits a picture in three steps, which fit runs in order. placement works out which part of the
 * source lands on which part of the target, resampled makes each target pixel the mean of the
 * source pixels under it, and nearestColours or ditheredColours turns the result into palette
 * numbers. Between the steps the pixels lie row by row in one vector, at y * width + x. fitStrip
 * and fitScreen differ just in the target's size and in how many palette colours may be chosen.
 */
#include "convert/colour_fit.h"

#include <algorithm>
#include <map>
#include <vector>

namespace trevola::convert {

namespace {

using Rgb = std::array<std::uint8_t, 3>;

// In whole pixels; the edges at x + width and y + height are outside.
struct Rect {
  long x = 0, y = 0, width = 0, height = 0;
};

// Where the source's part `source` lands on the target: `target`.
struct Placement {
  Rect target;
  Rect source;
};

// numerator / denominator rounded, within 1..limit.
long fittedLength(long long numerator, long long denominator, long limit) {
  // Half the denominator is added so that the division rounds to the nearest. The lower limit of 1
  // keeps a very long or flat picture from vanishing and its size from being 0, by which
  // coveredSpan divides.
  return std::clamp(static_cast<long>((numerator + denominator / 2) / denominator), 1L, limit);
}

// A rectangle of width x height centred in `room`.
Rect centred(const Rect& room, long width, long height) {
  // If the space left is odd, the extra pixel goes to the right or the bottom: 7 in a room of 10
  // starts at 1 and leaves 2 after it.
  return {room.x + (room.width - width) / 2, room.y + (room.height - height) / 2, width, height};
}

Placement placement(const png::RgbImage& image, int width, int height, FitRule rule) {
  const Rect target{0, 0, width, height};
  const Rect source{0, 0, image.width, image.height};
  if (rule == FitRule::kStretch) return {target, source};
  // The source looks wider than the target when w / h > width / (height * 6 / 5).
  const long long w = image.width, h = image.height;
  const long long tall = static_cast<long long>(height) * kPixelTallness;
  const long long wide = static_cast<long long>(width) * kPixelWideness;
  // Multiplied crosswise to stay in whole numbers. For 640 x 480 on 320 x 200, tall is 1200 and
  // wide is 1600, and both sides are 768000: a 4:3 picture fills the screen exactly.
  const bool wider = w * tall > h * wide;
  if (rule == FitRule::kContain) {
    // The side that touches the target's edges keeps its full length and the other is worked out.
    // 640 x 320 on 320 x 200 is wider, so its height is 512000 / 3840, rounded to 133, starting at
    // row 33.
    const Rect shown =
        wider ? centred(target, width, fittedLength(wide * h, w * kPixelTallness, height))
              : centred(target, fittedLength(tall * w, h * kPixelWideness, width), height);
    return {shown, source};
  }
  // Here the source is cut instead: the same 640 x 320 keeps its height and gives a part 512000 /
  // 1200, rounded to 427, columns wide from column 106.
  const Rect part = wider ? centred(source, fittedLength(h * wide, tall, w), h)
                          : centred(source, w, fittedLength(w * tall, wide, h));
  return {target, part};
}

// The source span [first, last) that target position `t` of `targetSize` covers;
// at least one source pixel when the picture is enlarged.
std::pair<long, long> coveredSpan(long t, long targetSize, long sourceSize) {
  // The end of one span is the start of the next, so shrinking neither skips a source pixel nor
  // counts it twice: 5 pixels on 2 give [0, 2) and [2, 5).
  const long first = t * sourceSize / targetSize;
  const long last = (t + 1) * sourceSize / targetSize;
  return {first, std::max(last, first + 1)};
}

// The position must lie inside place.target, as the spans are counted from its corner.
Rgb meanColour(const png::RgbImage& image, const Placement& place, long x, long y) {
  auto [x0, x1] = coveredSpan(x - place.target.x, place.target.width, place.source.width);
  auto [y0, y1] = coveredSpan(y - place.target.y, place.target.height, place.source.height);
  // From positions within the source part to positions in the whole image.
  x0 += place.source.x, x1 += place.source.x, y0 += place.source.y, y1 += place.source.y;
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
    // Rounded to the nearest; the count is at least 1, since a span is never empty.
    mean[c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
  }
  return mean;
}

bool inside(const Rect& rect, long x, long y) {
  return x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
}

// The picture on the target, black outside the placed part.
std::vector<Rgb> resampled(const png::RgbImage& image, const Placement& place, int width,
                           int height) {
  // The vector starts as zeros, which is the black of the bars.
  std::vector<Rgb> pixels(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (inside(place.target, x, y)) {
        pixels[static_cast<std::size_t>(y) * width + x] = meanColour(image, place, x, y);
      }
    }
  }
  return pixels;
}

// The palette is searched once for each different colour, and the map answers the repeats.
std::vector<std::uint8_t> nearestColours(const std::vector<Rgb>& pixels, int colours) {
  std::vector<std::uint8_t> out(pixels.size());
  std::map<Rgb, std::uint8_t> nearest;  // pictures repeat their colours
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    auto found = nearest.find(pixels[i]);
    if (found == nearest.end()) {
      const auto colour =
          static_cast<std::uint8_t>(machine::nearestPaletteColour(pixels[i], colours));
      found = nearest.emplace(pixels[i], colour).first;
    }
    out[i] = found->second;
  }
  return out;
}

// Floyd-Steinberg in RGB within the placed part, row by row left to right:
// each pixel's error against its colour goes 7/16 to the right, 3/16 below
// left, 5/16 below and 1/16 below right.
std::vector<std::uint8_t> ditheredColours(const std::vector<Rgb>& pixels, const Rect& area,
                                          int width, int colours) {
  // Kept as floats because the added errors have fractions and can take a channel below 0 or above
  // 255.
  std::vector<std::array<float, 3>> wanted(pixels.size());
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    for (std::size_t c = 0; c < 3; ++c) wanted[i][c] = pixels[i][c];
  }
  std::vector<std::uint8_t> out(pixels.size());
  const auto spread = [&](long x, long y, const std::array<float, 3>& error, float share) {
    // Error that would leave the area is dropped, so none reaches the bars. The test also keeps x
    // - 1 and y + 1 from indexing another row or past the end.
    if (!inside(area, x, y)) return;
    auto& target = wanted[static_cast<std::size_t>(y) * width + x];
    for (std::size_t c = 0; c < 3; ++c) target[c] += error[c] * share;
  };
  for (long y = area.y; y < area.y + area.height; ++y) {
    for (long x = area.x; x < area.x + area.width; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * width + x;
      Rgb rgb{};
      for (std::size_t c = 0; c < 3; ++c) {
        // Limited to 0..255 before 0.5 is added, so the largest value, 255.5, still becomes 255.
        rgb[c] = static_cast<std::uint8_t>(std::clamp(wanted[at][c], 0.0f, 255.0f) + 0.5f);
      }
      out[at] = static_cast<std::uint8_t>(machine::nearestPaletteColour(rgb, colours));
      const auto shown = machine::paletteRgb(out[at]);
      std::array<float, 3> error{};
      // Measured from the value before limiting, so the excess is passed on too. A channel that
      // wants 100 and is shown as 85 sends 15 * 7 / 16 = 6.5625 to the right.
      for (std::size_t c = 0; c < 3; ++c) error[c] = wanted[at][c] - shown[c];
      spread(x + 1, y, error, 7.0f / 16);
      spread(x - 1, y + 1, error, 3.0f / 16);
      spread(x, y + 1, error, 5.0f / 16);
      spread(x + 1, y + 1, error, 1.0f / 16);
    }
  }
  return out;
}

std::vector<std::uint8_t> fit(const png::RgbImage& image, int width, int height, int colours,
                              const Fitting& fitting) {
  const Placement place = placement(image, width, height, fitting.rule);
  const std::vector<Rgb> pixels = resampled(image, place, width, height);
  // Dithering needs the placed area to keep its error inside; the plain way treats bars and
  // picture alike.
  return fitting.dither == Dither::kFloydSteinberg
             ? ditheredColours(pixels, place.target, width, colours)
             : nearestColours(pixels, colours);
}

}  // namespace

Strip fitStrip(const png::RgbImage& image, const Fitting& fitting) {
  // 16 limits the choice to the standard colours, the ones a strip holds.
  const auto pixels = fit(image, kStripWidth, kStripHeight, 16, fitting);
  Strip strip{};
  std::copy(pixels.begin(), pixels.end(), strip.begin());
  return strip;
}

Screen fitScreen(const png::RgbImage& image, const Fitting& fitting) {
  // The size asked for must be that of Screen, as the copy below does not check it.
  const auto pixels = fit(image, machine::kScreenWidth, machine::kScreenHeight, 256, fitting);
  Screen screen{};
  std::copy(pixels.begin(), pixels.end(), screen.begin());
  return screen;
}

}  // namespace trevola::convert
