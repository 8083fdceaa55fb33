#include "convert/colour_fit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "convert/colour_space.h"

namespace trevola::convert {

namespace {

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

// The offset of `length` centred in `room`: half the room less half the
// length, each halved down, as ImageMagick's centre gravity places it (one
// further right or down than the two halved together when the length is odd).
long centredOffset(long room, long length) {
  return room / 2 - length / 2;
}

// A rectangle of width x height centred in `room`.
Rect centred(const Rect& room, long width, long height) {
  return {room.x + centredOffset(room.width, width), room.y + centredOffset(room.height, height),
          width, height};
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

// One source pixel's share of a target pixel along one axis.
struct Tap {
  long from = 0;
  float weight = 0;
};

// The taps of each of `targetSize` positions on `sourceSize` source pixels from
// `first`. Shrinking, each target pixel is the mean of the stretch of source it
// covers, the pixels at its ends by the part they have in it; enlarging, it
// lies between the two source pixels nearest its centre, in proportion.
std::vector<std::vector<Tap>> axisTaps(long targetSize, long first, long sourceSize) {
  std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(targetSize));
  const double scale = static_cast<double>(sourceSize) / static_cast<double>(targetSize);
  for (long t = 0; t < targetSize; ++t) {
    auto& out = taps[static_cast<std::size_t>(t)];
    if (scale >= 1) {
      const double start = t * scale, end = (t + 1) * scale;
      for (auto s = static_cast<long>(start); s < sourceSize && s < end; ++s) {
        const double part = std::min(end, s + 1.0) - std::max(start, static_cast<double>(s));
        if (part > 0) out.push_back({first + s, static_cast<float>(part / scale)});
      }
    } else {
      const double centre = (t + 0.5) * scale - 0.5;
      const auto below = static_cast<long>(std::floor(centre));
      const auto above = static_cast<float>(centre - static_cast<double>(below));
      out.push_back({first + std::clamp(below, 0L, sourceSize - 1), 1 - above});
      out.push_back({first + std::clamp(below + 1, 0L, sourceSize - 1), above});
    }
  }
  return taps;
}

void addScaled(Linear& sum, const Linear& light, float weight) {
  for (std::size_t c = 0; c < 3; ++c) sum[c] += light[c] * weight;
}

// The source rows the placed part needs, each taken across to the target's width.
std::vector<Linear> acrossRows(const png::RgbImage& image, const Placement& place) {
  const auto across = axisTaps(place.target.width, place.source.x, place.source.width);
  std::vector<Linear> rows(static_cast<std::size_t>(place.source.height * place.target.width));
  for (long y = 0; y < place.source.height; ++y) {
    const std::size_t row = static_cast<std::size_t>(place.source.y + y) * image.width;
    for (long x = 0; x < place.target.width; ++x) {
      Linear& sum = rows[static_cast<std::size_t>(y * place.target.width + x)];
      for (const Tap& tap : across[static_cast<std::size_t>(x)]) {
        const std::size_t at = 3 * (row + static_cast<std::size_t>(tap.from));
        addScaled(sum, linearOf(Srgb{image.rgb[at], image.rgb[at + 1], image.rgb[at + 2]}),
                  tap.weight);
      }
    }
  }
  return rows;
}

// The picture on the target in linear light, black outside the placed part.
std::vector<Linear> resampled(const png::RgbImage& image, const Placement& place, int width,
                              int height) {
  const std::vector<Linear> rows = acrossRows(image, place);
  const auto down = axisTaps(place.target.height, 0, place.source.height);
  std::vector<Linear> pixels(static_cast<std::size_t>(width) * height);
  for (long y = 0; y < place.target.height; ++y) {
    for (long x = 0; x < place.target.width; ++x) {
      Linear& sum =
          pixels[static_cast<std::size_t>((place.target.y + y) * width + place.target.x + x)];
      for (const Tap& tap : down[static_cast<std::size_t>(y)]) {
        addScaled(sum, rows[static_cast<std::size_t>(tap.from * place.target.width + x)],
                  tap.weight);
      }
    }
  }
  return pixels;
}

Linear clamped(const Linear& light) {
  return {std::clamp(light[0], 0.0f, 1.0f), std::clamp(light[1], 0.0f, 1.0f),
          std::clamp(light[2], 0.0f, 1.0f)};
}

std::vector<std::uint8_t> nearestColours(const std::vector<Linear>& pixels, int colours) {
  const PaletteSpace palette = paletteSpace(colours);
  std::vector<std::uint8_t> out(pixels.size());
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    out[i] = static_cast<std::uint8_t>(nearestInLab(palette, labOf(clamped(pixels[i]))));
  }
  return out;
}

bool inside(const Rect& rect, long x, long y) {
  return x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
}

// Floyd-Steinberg in linear light within the placed part, serpentine: rows
// from its top, the first left to right, the next right to left, and so on.
// Each pixel takes the colour nearest in CIELAB to what it wants (held to
// 0..1), and its error against that colour goes 7/16 to the next pixel of the
// row, 3/16 below the one before, 5/16 below and 1/16 below the next.
//
// The error is taken from what the pixel wants held within a tenth beyond 0..1:
// a dark area keeps its mean though its dots leave the pixels after them
// wanting less than black, while a colour no mix of the palette gives (such as
// a pure red past the reds there are) cannot pile up error without end. Nine
// tenths of the error are passed on: the whole error strews lone far-off dots
// over areas between two palette colours far apart.
constexpr float kErrorSlack = 0.1f;
constexpr float kErrorPassedOn = 0.9f;

std::vector<std::uint8_t> ditheredColours(std::vector<Linear> wanted, const Rect& area, int width,
                                          int colours) {
  const PaletteSpace palette = paletteSpace(colours);
  std::vector<std::uint8_t> out(wanted.size());
  const auto spread = [&](long x, long y, const Linear& error, float share) {
    if (inside(area, x, y))
      addScaled(wanted[static_cast<std::size_t>(y * width + x)], error, share);
  };
  for (long y = area.y; y < area.y + area.height; ++y) {
    const bool leftward = (y - area.y) % 2 == 1;
    const long step = leftward ? -1 : 1;
    for (long i = 0; i < area.width; ++i) {
      const long x = leftward ? area.x + area.width - 1 - i : area.x + i;
      const std::size_t at = static_cast<std::size_t>(y * width + x);
      const Linear light = clamped(wanted[at]);
      const int colour = nearestInLab(palette, labOf(light));
      out[at] = static_cast<std::uint8_t>(colour);
      Linear error{};
      for (std::size_t c = 0; c < 3; ++c) {
        const float held = std::clamp(wanted[at][c], -kErrorSlack, 1 + kErrorSlack);
        error[c] = kErrorPassedOn * (held - palette.light[static_cast<std::size_t>(colour)][c]);
      }
      spread(x + step, y, error, 7.0f / 16);
      spread(x - step, y + 1, error, 3.0f / 16);
      spread(x, y + 1, error, 5.0f / 16);
      spread(x + step, y + 1, error, 1.0f / 16);
    }
  }
  return out;
}

std::vector<std::uint8_t> fit(const png::RgbImage& image, int width, int height, int colours,
                              const Fitting& fitting) {
  const Placement place = placement(image, width, height, fitting.rule);
  std::vector<Linear> pixels = resampled(image, place, width, height);
  return fitting.dither == Dither::kFloydSteinberg
             ? ditheredColours(std::move(pixels), place.target, width, colours)
             : nearestColours(pixels, colours);
}

}  // namespace

png::RgbImage fitTrueColour(const png::RgbImage& image, int width, int height, FitRule rule) {
  const std::vector<Linear> pixels =
      resampled(image, placement(image, width, height, rule), width, height);
  png::RgbImage out{width, height, {}};
  out.rgb.reserve(pixels.size() * 3);
  for (const Linear& light : pixels) {
    const Srgb rgb = srgbOf(light);
    out.rgb.insert(out.rgb.end(), rgb.begin(), rgb.end());
  }
  return out;
}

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
