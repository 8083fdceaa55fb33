/*
 * Counts the lit pixels in the upper and lower half of each glyph, and mixes a cell's two colours
 * by such a count. The plain fontInk() measures the 8 x 8 font and the drawn block elements; the
 * overload for a given font starts from those counts on its own scale, and vgaInk() builds on
 * both. A count has meaning only beside the halfPixels of the same GlyphInk, so the two must
 * travel together to blendedColour().
 */
#include "convert/glyph_ink.h"

#include <algorithm>
#include <bit>
#include <span>

#include "machine/machine.h"

// Declared without a size, so vgaInk() has to state the 256 x 16 bytes itself; it stands outside
// the namespace because the array is a global one.
extern const unsigned char kCp437Font8x16[];

namespace trevola::convert {

namespace {

using Rows = std::array<std::uint8_t, 8>;  // bit 7 leftmost, as the font

// Quadrants of the cell as bits: upper left, upper right, lower left, lower right.
constexpr std::uint8_t kUpperLeft = 1, kUpperRight = 2, kLowerLeft = 4, kLowerRight = 8;
// U+2596..U+259F.
constexpr std::array<std::uint8_t, 10> kQuadrants{
    kLowerLeft,
    kLowerRight,
    kUpperLeft,
    kUpperLeft | kLowerLeft | kLowerRight,
    kUpperLeft | kLowerRight,
    kUpperLeft | kUpperRight | kLowerLeft,
    kUpperLeft | kUpperRight | kLowerRight,
    kUpperRight,
    kUpperRight | kLowerLeft,
    kUpperRight | kLowerLeft | kLowerRight,
};

// Makes each row from two nibbles, the left one high: upper right with lower left gives four rows
// of 0x0F, then four of 0xF0.
Rows quadrantRows(std::uint8_t quadrants) {
  const auto half = [](bool left, bool right) {
    return static_cast<std::uint8_t>((left ? 0xF0 : 0) | (right ? 0x0F : 0));
  };
  const std::uint8_t upper = half(quadrants & kUpperLeft, quadrants & kUpperRight);
  const std::uint8_t lower = half(quadrants & kLowerLeft, quadrants & kLowerRight);
  return {upper, upper, upper, upper, lower, lower, lower, lower};
}

// The block element U+2580 + index as an 8 x 8 shape.
Rows blockElementRows(int index) {
  Rows rows{};
  const auto fillRows = [&rows](int from, int to, std::uint8_t bits) {
    for (int y = from; y < to; ++y) rows[static_cast<std::size_t>(y)] = bits;
  };
  if (index == 0) {
    fillRows(0, 4, 0xFF);  // upper half
  } else if (index <= 8) {
    // Fills from the bottom: index 3 sets rows 5 to 7, index 8 all eight.
    fillRows(8 - index, 8, 0xFF);  // lower eighths up to the full block
  } else if (index <= 15) {
    // The cast drops the bits shifted beyond the byte: index 9 leaves 0xFE, seven columns, and
    // index 15 leaves 0x80, one column.
    fillRows(0, 8, static_cast<std::uint8_t>(0xFF << (index - 8)));  // left seven eighths down
  } else if (index == 16) {
    fillRows(0, 8, 0x0F);  // right half
  } else if (index <= 19) {
    // The shades: a quarter, a half and three quarters of the pixels.
    constexpr std::array<std::uint8_t, 3> kShade{0x22, 0x55, 0x77};
    const std::uint8_t shade = kShade[static_cast<std::size_t>(index - 17)];
    for (std::size_t y = 0; y < 8; ++y) {
      // Turning odd rows by two bits moves the dots, 0x22 to 0x88, but keeps their number, so the
      // shades have 8, 16 and 24 lit pixels in a half of 32.
      rows[y] = y % 2 == 0 ? shade : static_cast<std::uint8_t>(std::rotl(shade, 2));
    }
  } else if (index == 20) {
    fillRows(0, 1, 0xFF);  // upper eighth
  } else if (index == 21) {
    fillRows(0, 8, 0x01);  // right eighth
  } else {
    // Indices 22 to 31 are left here, one for each of the ten entries.
    rows = quadrantRows(kQuadrants[static_cast<std::size_t>(index - 22)]);
  }
  return rows;
}

int lit(const std::uint8_t* rows, int count) {
  int pixels = 0;
  for (int y = 0; y < count; ++y) pixels += std::popcount(rows[y]);
  return pixels;
}

}  // namespace

GlyphInk fontInk() {
  GlyphInk ink;
  const auto font = machine::font8x8();
  for (std::size_t g = 0; g < 256; ++g) {
    ink.upper[g] = static_cast<std::uint8_t>(lit(&font[g * 8], 4));
    // A glyph is eight bytes, a row each, so the lower half begins four bytes in.
    ink.lower[g] = static_cast<std::uint8_t>(lit(&font[g * 8 + 4], 4));
  }
  for (int b = 0; b < kBlockElements; ++b) {
    const Rows rows = blockElementRows(b);
    const std::size_t g = kFirstBlockElement + static_cast<std::size_t>(b);
    ink.upper[g] = static_cast<std::uint8_t>(lit(rows.data(), 4));
    ink.lower[g] = static_cast<std::uint8_t>(lit(rows.data() + 4, 4));
  }
  return ink;
}

GlyphInk fontInk(std::span<const std::uint8_t> glyphs, int height) {
  const GlyphInk shapes = fontInk();
  GlyphInk ink;
  const int half = height / 2;
  // At least 1 even when a height below 2 leaves no rows in a half, so that dividing by it stays
  // possible.
  ink.halfPixels = std::max(8 * half, 1);
  // The block elements beyond the file's 256 glyphs on its scale.
  const auto scaled = [&ink](int pixels) {
    // For a height of 16 a half has 64 pixels, so a shape with 16 of 32 lit becomes 32 of 64.
    return static_cast<std::uint8_t>(pixels * ink.halfPixels / kHalfGlyphPixels);
  };
  // Fills all glyphs first; the loop below then overwrites the first 256 with the file's own, or
  // is skipped when a half has no rows.
  for (std::size_t g = 0; g < ink.upper.size(); ++g) {
    ink.upper[g] = scaled(shapes.upper[g]);
    ink.lower[g] = scaled(shapes.lower[g]);
  }
  for (std::size_t g = 0; g < 256 && half > 0; ++g) {
    const std::uint8_t* rows = &glyphs[g * static_cast<std::size_t>(height)];
    ink.upper[g] = static_cast<std::uint8_t>(lit(rows, half));
    // Counts back from the last row: at height 15 the upper half is rows 0 to 6 and the lower rows
    // 8 to 14.
    ink.lower[g] = static_cast<std::uint8_t>(lit(rows + height - half, half));
  }
  return ink;
}

GlyphInk vgaInk() {
  constexpr std::size_t kFontBytes = 256 * 16;
  GlyphInk ink = fontInk(std::span<const std::uint8_t>(kCp437Font8x16, kFontBytes), 16);
  // The full, half and side blocks as their exact shapes.
  const GlyphInk shapes = fontInk();
  // Replaces the counts taken from the VGA font by those of the 8 x 8 font, doubled to the 64
  // pixels of a half: a fully lit half goes from 32 to 64.
  for (std::size_t g = 0xDB; g <= 0xDF; ++g) {
    ink.upper[g] = static_cast<std::uint8_t>(shapes.upper[g] * ink.halfPixels / kHalfGlyphPixels);
    ink.lower[g] = static_cast<std::uint8_t>(shapes.lower[g] * ink.halfPixels / kHalfGlyphPixels);
  }
  return ink;
}

// No ink or full ink returns the colour as given, without a search, so an index above 15 can pass
// through; a mixture comes out as one of the 16.
std::uint8_t blendedColour(std::uint8_t foreground, std::uint8_t background, int ink, int pixels) {
  if (ink <= 0) return background;
  if (ink >= pixels) return foreground;
  const auto fore = machine::paletteRgb(foreground);
  const auto back = machine::paletteRgb(background);
  std::array<std::uint8_t, 3> mean{};
  for (std::size_t c = 0; c < 3; ++c) {
    // Adding half the divisor rounds to the nearest: 170 over 0 with 16 of 64 lit is (2720 + 32) /
    // 64 = 43, where plain division gives 42.
    mean[c] =
        static_cast<std::uint8_t>((fore[c] * ink + back[c] * (pixels - ink) + pixels / 2) / pixels);
  }
  return static_cast<std::uint8_t>(machine::nearestPaletteColour(mean, 16));
}

}  // namespace trevola::convert
