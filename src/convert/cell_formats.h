#pragma once
// The scene's formats that store the screen cell by cell, a character and an
// attribute byte each: XBin, BIN, Artworx ADF, iCE Draw and Tundra Draw (which
// gives true colours instead of attributes). Each reader gives the cells in
// the 16 standard colours, a palette the file carries mapped to the nearest of
// them; a damaged file is refused with a message saying what is wrong.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "convert/glyph_ink.h"
#include "convert/terminal.h"

namespace trevola::convert {

// The most cells a file may give, so that a small compressed file cannot ask
// for gigabytes: 16 times the 160 x 10,000 of the tallest art seen.
inline constexpr std::size_t kMaxCells = 1u << 24;
inline constexpr int kBinWidth = 160;

struct CellScreen {
  int width = kStripWidth;
  std::string widthSource = "by its header";  // for the warning of a width other than 80
  std::vector<TerminalCell> cells;  // row by row, `width` a row; the last row may be short
  bool ice = false;                 // attribute bit 7 a bright background, not blink
  std::string iceSource = "the format draws 16 backgrounds";
  bool palette = false;  // the file carries its own palette
  bool font = false;     // the file carries its own font
  bool compressed = false;
  std::optional<GlyphInk> ink;  // from the font the file carries

  int rows() const;
  // Sets the cell, growing the screen; false when that passes kMaxCells.
  bool put(int x, int y, const TerminalCell& cell);
};

// Each reader takes the file's bytes without its SAUCE record.
bool readXbin(std::span<const std::uint8_t> bytes, CellScreen& screen, std::string& error);
// A BIN is `width` columns wide (its SAUCE record's, or kBinWidth); `ice` from
// the SAUCE flag or --ice.
bool readBin(std::span<const std::uint8_t> bytes, int width, bool ice, CellScreen& screen,
             std::string& error);
bool readAdf(std::span<const std::uint8_t> bytes, CellScreen& screen, std::string& error);
bool readIdf(std::span<const std::uint8_t> bytes, CellScreen& screen, std::string& error);
// A Tundra Draw file is `width` columns wide (its SAUCE record's, or 80).
bool readTundra(std::span<const std::uint8_t> bytes, int width, CellScreen& screen,
                std::string& error);

// Whether the bytes begin as the format's header does.
bool looksLikeXbin(std::span<const std::uint8_t> bytes);
bool looksLikeTundra(std::span<const std::uint8_t> bytes);
bool looksLikeIdf(std::span<const std::uint8_t> bytes);

}  // namespace trevola::convert
