#pragma once
// The screen that an ANSI file draws on, as a terminal of the period keeps it:
// the cursor with its wrap rule, moves, saves and erases, and the cells written.
// The screen is as wide as the file says and grows downwards without end; the
// 80 columns that become the Strip are kept for the rows a Strip can show, and
// of every row whether it shows anything.

#include <array>
#include <cstdint>
#include <vector>

#include "convert/ansi_tokens.h"
#include "convert/glyph_ink.h"
#include "convert/pictures.h"
#include "convert/rendition.h"

namespace trevola::convert {

enum class WrapRule : std::uint8_t {
  kDos,       // ANSI.SYS: the cursor wraps as the last cell of a line is written
  kTerminal,  // today's terminals: the wrap waits for the next character
};

struct TerminalCell {
  Glyph glyph = ' ';
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
  bool noGlyph = false;  // a character no glyph shows
};

using TerminalRow = std::array<TerminalCell, kStripWidth>;

inline constexpr int kKeptRows = kStripHeight;
inline constexpr int kLastRow = (1 << 24) - 1;  // the cursor goes no further down

struct TerminalSetup {
  int width = kStripWidth;  // the columns a line holds
  int firstColumn = 0;      // the first of the 80 columns kept
  int firstRow = 0;         // the first of the kKeptRows rows kept
  WrapRule wrap = WrapRule::kDos;
  bool ice = false;
};

struct TerminalCounts {
  int halfBlocks = 0;          // cells of the upper or lower half block
  int blinking = 0;            // cells written blinking
  int extendedColours = 0;     // 256-colour and true-colour selections
  int otherSequences = 0;      // escape sequences not acted on
  int fullLinesThenBreak = 0;  // lines filled to the last column, then CR or LF
  int fullLinesThenText = 0;   // lines filled to the last column, then the next character
};

class Terminal {
 public:
  Terminal(const TerminalSetup& setup, const GlyphInk& ink);

  void apply(const Token& token);
  // Sets one cell as a file stored cell by cell gives it, the cursor left alone.
  void place(int x, int y, const TerminalCell& cell);

  // The cell at `column` of the 80 kept and `row` < kKeptRows of the rows kept.
  const TerminalCell& cellAt(int column, int row) const;
  // The text lines down to the last one a character was written in since the
  // screen was last cleared.
  int rowsWritten() const { return rowsWritten_; }
  // The rows from `first` on, and those above `end`, that show anything other than black.
  int rowsShownFrom(int first) const;
  int rowsShownAbove(int end) const;
  const TerminalCounts& counts() const { return counts_; }

 private:
  void noteFullLine(const Token& token);
  void character(Glyph glyph, bool noGlyph);
  void control(std::uint8_t c);
  void escape(const Token& token);
  void controlSequence(const Token& token);
  bool privateMode(const Token& token);
  bool moveCursor(std::uint8_t final, const std::vector<int>& parameters);
  bool erase(std::uint8_t final, int mode);
  TerminalCell blank() const;
  TerminalRow& keptRow(int row);
  // The row of the kept rows that screen row `y` is; outside 0..kKeptRows - 1 when not kept.
  int keptIndex(int y) const { return y - setup_.firstRow; }
  void write(int x, int y, const TerminalCell& cell);
  void eraseRow(int y, int fromX, int toX, const TerminalCell& blank);
  void eraseBelow(const TerminalCell& blank);
  void eraseAbove(const TerminalCell& blank);
  void clearScreen();
  void markShown(int y, bool shown);
  bool shows(const TerminalCell& cell) const;
  void moveTo(int x, int y);

  TerminalSetup setup_;
  GlyphInk ink_;
  Rendition rendition_;
  // The kept rows down to the last one written or erased; the rows below
  // them show `below_`, what the last erase of the screen left.
  std::vector<TerminalRow> rows_;
  TerminalCell below_;
  std::vector<bool> shown_;
  int rowsWritten_ = 0;
  int x_ = 0;
  int y_ = 0;
  int savedX_ = 0;
  int savedY_ = 0;
  bool wrapPending_ = false;  // the terminal rule: the last cell of the line is written
  bool autowrap_ = true;
  bool fullLine_ = false;  // the last character filled its line
  TerminalCounts counts_;
};

}  // namespace trevola::convert
