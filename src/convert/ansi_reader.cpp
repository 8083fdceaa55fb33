/*
 * Turns a screen of text cells into a strip of pixel colours. readAnsi trims the bytes to the
 * picture's text and plays them into a Terminal, a second time if the wrap rule turns out
 * otherwise; readCells places ready cells in a Terminal instead. Both end in finish, which settles
 * the pixel mode before draw maps each cell to one or two pixels. draw reads doublePixel and
 * firstRow from the AnsiPicture it fills, so these must be set before it runs.
 */
#include "convert/ansi_reader.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "convert/ansi_tokens.h"
#include "convert/glyph_ink.h"
#include "formats/ansi_export.h"

namespace trevola::convert {

namespace {

constexpr int kDoubleLines = kStripHeight / 2;
constexpr std::uint8_t kEndOfFile = 0x1A;

// The text without a SAUCE record and without the program's credit line.
std::span<const std::uint8_t> pictureText(std::span<const std::uint8_t> bytes,
                                          const std::optional<SauceRecord>& sauce) {
  if (sauce) bytes = bytes.first(sauce->start);
  // Without the mark, find returns the end and the whole text is kept. This cut comes before the
  // credit check, which looks only at the last bytes.
  const auto end = std::find(bytes.begin(), bytes.end(), kEndOfFile);
  bytes = bytes.first(static_cast<std::size_t>(end - bytes.begin()));
  const std::string credit = formats::ansiCreditLine() + "\r\n";
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (text.ends_with(credit)) bytes = bytes.first(bytes.size() - credit.size());
  return bytes;
}

// Each call starts with a new Terminal at the first token, so a second run under another setup
// carries nothing over.
Terminal runTerminal(std::span<const std::uint8_t> text, bool utf8, const TerminalSetup& setup,
                     const GlyphInk& ink) {
  Terminal terminal(setup, ink);
  AnsiTokens tokens(text, utf8);
  Token token;
  while (tokens.next(token)) terminal.apply(token);
  return terminal;
}

struct CellPixels {
  std::uint8_t upper = 0;
  std::uint8_t lower = 0;  // the whole cell's colour in `upper` at one pixel a cell
  bool fitted = false;     // blended from a glyph that is neither blank nor solid
  bool other = false;      // taken as its background, not being a space or a block
};

// Spaces and blocks as drawn, other glyphs as their background.
CellPixels backgroundRule(const TerminalCell& cell) {
  const std::uint8_t fore = cell.foreground, back = cell.background;
  // A cell with noGlyph is handled as a space and so is not counted under `other`; draw counts it
  // apart.
  switch (cell.noGlyph ? Glyph{' '} : cell.glyph) {
    case 0x00:
    case ' ':
    case 0xFF:
      return {back, back};
    case kFullBlockGlyph:
      return {fore, fore};
    case kUpperHalfBlock:
      return {fore, back};
    case kLowerHalfBlock:
      return {back, fore};
    default:
      return {back, back, false, true};
  }
}

// The ink is the number of lit pixels in each half, out of halfPixels. With halfPixels 64 and ink
// 64 above and 0 below, one pixel a cell blends 64 of 128 and counts as fitted; two pixels a cell
// give a full half and an empty one, and do not.
CellPixels blendRule(const TerminalCell& cell, bool doublePixel, const GlyphInk& ink) {
  if (cell.noGlyph) return {cell.background, cell.background};
  const int upper = ink.upper[cell.glyph], lower = ink.lower[cell.glyph];
  const auto partial = [](int lit, int of) { return lit > 0 && lit < of; };
  if (!doublePixel) {
    const int whole = upper + lower;
    return {blendedColour(cell.foreground, cell.background, whole, 2 * ink.halfPixels), 0,
            partial(whole, 2 * ink.halfPixels)};
  }
  const int half = ink.halfPixels;
  return {blendedColour(cell.foreground, cell.background, upper, half),
          blendedColour(cell.foreground, cell.background, lower, half),
          partial(upper, half) || partial(lower, half)};
}

void draw(const Terminal& terminal, GlyphRule rule, const GlyphInk& ink, AnsiPicture& picture) {
  const int lines = picture.doublePixel ? kDoubleLines : kStripHeight;
  const int step = picture.doublePixel ? 2 : 1;
  for (int line = 0; line < lines; ++line) {
    for (int x = 0; x < kStripWidth; ++x) {
      // No offset is added here, as the terminal got the first column and row in its setup; the
      // two row counts after the loop do take rows of the whole text.
      const TerminalCell& cell = terminal.cellAt(x, line);
      const CellPixels pixels = rule != GlyphRule::kBackground
                                    ? blendRule(cell, picture.doublePixel, ink)
                                    : backgroundRule(cell);
      picture.fittedCells += pixels.fitted;
      picture.otherCharacters += pixels.other;
      picture.noGlyphCharacters += cell.noGlyph;
      picture.strip[static_cast<std::size_t>(line * step * kStripWidth + x)] = pixels.upper;
      if (picture.doublePixel) {
        picture.strip[static_cast<std::size_t>((line * 2 + 1) * kStripWidth + x)] = pixels.lower;
      }
    }
  }
  picture.linesBeyond = terminal.rowsShownFrom(picture.firstRow + lines);
  picture.linesAbove = terminal.rowsShownAbove(picture.firstRow);
}

}  // namespace

namespace {

// kBackground gets the VGA ink too: draw does not use it under that rule, but the Terminal still
// takes one.
GlyphInk inkOf(GlyphRule rule) {
  return rule == GlyphRule::kProgram ? fontInk() : vgaInk();
}

// What every format shares once its terminal holds the screen: the pixel mode
// and the strip drawn from the cells.
void finish(const Terminal& terminal, const AnsiReading& reading, const GlyphInk& ink,
            AnsiPicture& picture) {
  picture.counts = terminal.counts();
  picture.rows = terminal.rowsWritten();
  // Without half blocks, 100 rows give two pixels a cell and 101 give one. A half block keeps two
  // pixels even for a longer text, whose rows below the picture are then only counted.
  picture.doublePixel = reading.mode == PixelMode::kAuto
                            ? picture.counts.halfBlocks > 0 || picture.rows <= kDoubleLines
                            : reading.mode == PixelMode::kDouble;
  draw(terminal, reading.glyphs, ink, picture);
}

}  // namespace

AnsiPicture readAnsi(std::span<const std::uint8_t> bytes, const AnsiReading& reading) {
  AnsiPicture picture;
  picture.sauce = readSauce(bytes);
  const auto text = pictureText(bytes, picture.sauce);
  picture.utf8 = isUtf8Text(text);
  const int sauceColumns = picture.sauce ? sauceWidth(*picture.sauce) : 0;
  // If the record gives 132 and the reading 100, lines are 132 wide; a record without a width
  // leaves 100, and with neither it is 80.
  picture.width = sauceColumns > 0 ? sauceColumns : reading.width > 0 ? reading.width : kStripWidth;
  picture.firstColumn = reading.firstColumn;
  picture.firstRow = reading.firstRow;
  picture.ice = reading.ice || (picture.sauce && sauceIceColours(*picture.sauce));
  const GlyphInk ink = inkOf(reading.glyphs);
  TerminalSetup setup{picture.width, picture.firstColumn, picture.firstRow, WrapRule::kDos,
                      picture.ice};
  if (reading.wrap) {
    setup.wrap = *reading.wrap;
    picture.wrapReason = WrapReason::kOption;
  } else if (picture.sauce) {
    picture.wrapReason = WrapReason::kSauce;
  }
  Terminal terminal = runTerminal(text, picture.utf8, setup, ink);
  const TerminalCounts& counts = terminal.counts();
  // The first run, under the DOS rule, also gathers the evidence: 5 full lines followed by a break
  // against 2 followed by text call for a second run, while 3 against 3 keeps the DOS rule. An
  // option or a SAUCE record has already set another reason, so this guess cannot override it.
  if (picture.wrapReason == WrapReason::kDefault &&
      counts.fullLinesThenBreak > counts.fullLinesThenText) {
    setup.wrap = WrapRule::kTerminal;
    picture.wrapReason = WrapReason::kFullLinesEndInBreak;
    terminal = runTerminal(text, picture.utf8, setup, ink);
  }
  picture.wrap = setup.wrap;
  finish(terminal, reading, ink, picture);
  return picture;
}

AnsiPicture readCells(const CellScreen& screen, const AnsiReading& reading) {
  AnsiPicture picture;
  picture.width = screen.width;
  picture.widthSource = screen.widthSource;
  picture.firstColumn = reading.firstColumn;
  picture.firstRow = reading.firstRow;
  picture.ice = screen.ice;
  picture.iceSource = screen.iceSource;
  // Ink that comes with the screen goes before the one the glyph rule picks.
  const GlyphInk ink = screen.ink.value_or(inkOf(reading.glyphs));
  Terminal terminal(
      {screen.width, picture.firstColumn, picture.firstRow, WrapRule::kDos, screen.ice}, ink);
  const auto width = static_cast<std::size_t>(screen.width);
  for (std::size_t at = 0; at < screen.cells.size(); ++at) {
    // Cells lie row after row: at width 80, cell 165 goes to column 5 of row 2. The width divides
    // here, so it must not be 0 when there are cells.
    terminal.place(static_cast<int>(at % width), static_cast<int>(at / width), screen.cells[at]);
  }
  finish(terminal, reading, ink, picture);
  const auto yesNo = [](bool yes) { return std::string(yes ? "yes" : "no"); };
  picture.cellFacts = {
      "own palette: " + yesNo(screen.palette) +
          (screen.palette ? ", each colour the nearest of the 16" : ""),
      "own font: " + yesNo(screen.font) + (screen.font ? ", the glyphs' ink from it" : ""),
      "compressed: " + yesNo(screen.compressed)};
  return picture;
}

}  // namespace trevola::convert
