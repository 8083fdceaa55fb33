#pragma once
// Reads an ANSI file as a terminal of the period shows it and makes a Strip of
// 80 of its columns: every escape sequence read whole, the cursor moved, saved
// and the screen erased, every colour form, iCE colours, the SAUCE width, either
// wrap rule, code page 437 (the controls' glyphs included) or UTF-8. Each
// pixel of a cell is the nearest colour to its glyph's ink over its background.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "convert/cell_formats.h"
#include "convert/pictures.h"
#include "convert/sauce.h"
#include "convert/terminal.h"

namespace trevola::convert {

enum class PixelMode {
  kAuto,    // two pixels a cell if any half block occurs or the text has at most 100 lines
  kSingle,  // one pixel a cell, 200 lines
  kDouble,  // two pixels a cell, 100 lines
};

enum class GlyphRule {
  kBlend,       // each pixel the mean of the colours by the glyph's ink in it, VGA 8 x 16
  kProgram,     // the same with the ink of the program's 8 x 8 font
  kBackground,  // spaces and blocks as drawn, any other glyph as its background
};

struct AnsiReading {
  PixelMode mode = PixelMode::kAuto;
  std::optional<WrapRule> wrap = std::nullopt;  // chosen from the file when not given
  bool ice = false;                             // iCE colours whatever the SAUCE record says
  GlyphRule glyphs = GlyphRule::kBlend;
  int firstColumn = 0;  // the first of the 80 text columns that become the Strip
  int firstRow = 0;     // the first of the text rows that become the Strip
  int width = 0;        // the columns of a line when the text's own SAUCE record gives none
};

enum class WrapReason {
  kOption,               // --wrap
  kSauce,                // a SAUCE record: the file is made for DOS
  kFullLinesEndInBreak,  // lines of exactly the width end in a line break
  kDefault,              // nothing in the file points either way
};

struct AnsiPicture {
  Strip strip{};
  bool doublePixel = true;
  bool utf8 = false;
  int width = kStripWidth;  // the columns of a line: the SAUCE width, else 80
  std::string widthSource = "by its SAUCE record";  // what gives a width other than 80
  int firstColumn = 0;
  int firstRow = 0;
  int rows = 0;  // text lines with characters
  WrapRule wrap = WrapRule::kDos;
  WrapReason wrapReason = WrapReason::kDefault;
  bool ice = false;
  std::string iceSource;      // for a format stored cell by cell, what turns iCE colours on
  int fittedCells = 0;        // cells blended by their glyph's ink
  int otherCharacters = 0;    // with --glyphs background: cells taken as their background
  int noGlyphCharacters = 0;  // characters no glyph shows, taken as their background
  int linesBeyond = 0;        // text lines below the picture that show something, not read
  int linesAbove = 0;         // and above it, from --text-row
  TerminalCounts counts;
  std::optional<SauceRecord> sauce;
  // For a format stored cell by cell: what the file carries, a "name: value" line each.
  std::vector<std::string> cellFacts;
};

// Reads up to the end-of-file mark (character 26) or the SAUCE record. The
// program's credit line after the picture is recognised and not counted.
AnsiPicture readAnsi(std::span<const std::uint8_t> bytes, const AnsiReading& reading);

// The strip of a screen read cell by cell (XBin, BIN and the like); its SAUCE
// record is the caller's to add.
AnsiPicture readCells(const CellScreen& screen, const AnsiReading& reading);

}  // namespace trevola::convert
