#pragma once
// Reads an ANSI file made of spaces, full and half blocks and SGR colours back
// into a Strip: the program's own exports, and files of other tools drawn the
// same way (80 cells a line, the cursor wrapping after the 80th).

#include <cstdint>
#include <span>

#include "convert/pictures.h"

namespace trevola::convert {

enum class PixelMode {
  kAuto,    // two pixels a cell if any half block occurs or the text has at most 100 lines
  kSingle,  // one pixel a cell, 200 lines
  kDouble,  // two pixels a cell, 100 lines
};

struct AnsiPicture {
  Strip strip{};
  bool doublePixel = true;
  int otherCharacters = 0;  // cells that were no space or block, taken as their background
  int linesBeyond = 0;      // text lines below the picture, not read
  int otherSequences = 0;   // escape sequences other than colours and cursor moves, skipped
};

// Reads up to the end-of-file mark (character 26) that a SAUCE record follows.
// The program's credit line after the picture is recognised and not counted.
// Bold is read as the bright form of the foreground colour.
AnsiPicture readAnsi(std::span<const std::uint8_t> bytes, PixelMode mode);

}  // namespace trevola::convert
