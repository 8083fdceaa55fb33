#pragma once
// How much of each glyph is ink, from the VGA 8 x 16 font or the program's own 8 x 8 font, and the
// colour a cell shows in each pixel it becomes: the mean of its foreground and
// background colours weighted by the glyph's ink in that part of the cell.

#include <array>
#include <cstdint>
#include <span>

#include "convert/cp437.h"

namespace trevola::convert {

inline constexpr int kHalfGlyphPixels = 32;  // 8 x 4
inline constexpr int kGlyphPixels = 64;

// The lit pixels of each glyph in its upper and lower half rows. The block
// elements that code page 437 lacks are drawn as their shapes on the same grid.
struct GlyphInk {
  std::array<std::uint8_t, kGlyphs> upper{};
  std::array<std::uint8_t, kGlyphs> lower{};
  int halfPixels = kHalfGlyphPixels;  // the pixels of each half: 32 in the 8 x 8 font
};

GlyphInk fontInk();
// The ink of the VGA 8 x 16 text-mode font, as the scene's renderers draw text,
// each half of a cell its upper or lower eight rows; the block glyphs (full,
// half and side blocks) as their exact shapes.
GlyphInk vgaInk();
// The ink of a file's own font: 256 glyphs of `height` rows of one byte each
// (of at least 256 x `height` bytes), the middle row of an odd height in
// neither half; the block elements as fontInk() has them.
GlyphInk fontInk(std::span<const std::uint8_t> glyphs, int height);

// The nearest of the 16 standard colours to `ink` of `pixels` in the foreground
// and the rest in the background, mixed in RGB.
std::uint8_t blendedColour(std::uint8_t foreground, std::uint8_t background, int ink, int pixels);

}  // namespace trevola::convert
