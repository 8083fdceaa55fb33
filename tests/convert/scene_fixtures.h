#pragma once
// Small hand-made files of the scene's cell formats for the converter's tests:
// a pattern of spaces and blocks in every colour pair, and each format's header,
// palette, font and compression around it.

#include <cstdint>
#include <string>
#include <vector>

namespace trevola::convert::fixtures {

using Bytes = std::vector<std::uint8_t>;

// `width` x `height` cells of character and attribute, spaces, full and half
// blocks over every foreground and background.
Bytes patternCells(int width, int height);

// The 16 standard colours as three 6-bit values each, in reverse order when
// `reversed` (a palette that makes every colour another).
Bytes sixBitPalette(bool reversed);

// XBin's run bytes for `cells` (character and attribute pairs), using all four
// kinds of run.
Bytes xbinCompressed(const Bytes& cells);

// A SAUCE record with its end-of-file mark, for `dataType` and `fileType`.
Bytes sauceOf(std::uint8_t dataType, std::uint8_t fileType, int width, int lines, bool ice = false);

Bytes xbinFile(int width, int height, std::uint8_t flags, const Bytes& palette, const Bytes& font,
               const Bytes& cells);
Bytes adfFile(bool reversedPalette, const Bytes& cells);
// iCE Draw: `cells` already in its run form.
Bytes idfFile(int width, bool reversedPalette, const Bytes& cells);
// iCE Draw's run of `count` copies of one cell.
Bytes idfRun(int count, std::uint8_t character, std::uint8_t attribute);
Bytes tundraFile(const Bytes& commands);
// Tundra commands: a character in a new foreground, background, or both
// (true colours as 0xRRGGBB), and a move.
Bytes tundraColours(std::uint8_t character, int foreground, int background);
Bytes tundraMove(int row, int column);

Bytes operator+(Bytes a, const Bytes& b);
Bytes bytesOf(const std::string& text);

}  // namespace trevola::convert::fixtures
