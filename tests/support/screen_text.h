#pragma once
// Text read back from the screen: each character cell matched against the
// 8 x 8 font, at the text grid or at any position and scale.

#include <string>

#include "machine/machine.h"

namespace trevola::testing {

// The characters printed at a text position (row and column from 1): the
// printable code whose glyph has exactly the cell's non-zero pixels, or '?'
// where no glyph matches.
std::string textAt(const machine::Machine& machine, int row, int column, int count);
// The 40 characters of a text row, trailing blanks removed.
std::string textRow(const machine::Machine& machine, int row);
// The characters of ScaledText drawn at pixel (x, y) with a scale, on a
// colour-0 background, matched in the same way.
std::string scaledTextAt(const machine::Machine& machine, int x, int y, int count, int scale);

}  // namespace trevola::testing
