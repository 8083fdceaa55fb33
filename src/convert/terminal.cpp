/*
 * Plays a stream of tokens on a screen with a cursor, colours and line wrap, and keeps the cells
 * of one window of it, kStripWidth by kKeptRows, whose place the setup gives. apply sends each
 * token on by its kind; drawing then goes through write and erasing through eraseRow, eraseBelow
 * or clearScreen. rows_ holds the window's rows only as far down as they were needed, and below_
 * stands for those after them. shown_ has a mark for each screen row, the parts outside the window
 * included, and counts_ gathers what the stream contained.
 */
#include "convert/terminal.h"

#include <algorithm>

namespace trevola::convert {

namespace {

constexpr int kTabStop = 8;

// A count or a position from 1: 1 when left out or 0.
int countAt(const std::vector<int>& parameters, std::size_t at) {
  return at < parameters.size() && parameters[at] > 0 ? parameters[at] : 1;
}

// A selective parameter: 0 when left out.
int modeOf(const std::vector<int>& parameters) {
  return parameters.empty() || parameters[0] == kOmitted ? 0 : parameters[0];
}

TerminalRow filledRow(const TerminalCell& cell) {
  TerminalRow row;
  row.fill(cell);
  return row;
}

}  // namespace

Terminal::Terminal(const TerminalSetup& setup, const GlyphInk& ink)
    : setup_(setup), ink_(ink), rendition_(setup.ice) {}

void Terminal::apply(const Token& token) {
  // Has to run before the token is carried out, while fullLine_ still speaks of the tokens before
  // it; character may set it again.
  noteFullLine(token);
  switch (token.kind) {
    case TokenKind::kCharacter:
    case TokenKind::kNoGlyph:
      character(token.glyph, token.kind == TokenKind::kNoGlyph);
      // A wide character takes two cells, the second marked as having no glyph, so the cursor
      // advances twice and may wrap in between.
      if (token.wide) character(token.glyph, true);
      break;
    case TokenKind::kControl:
      control(token.final);
      break;
    case TokenKind::kEscape:
      escape(token);
      break;
    case TokenKind::kControlSequence:
      controlSequence(token);
      break;
    case TokenKind::kControlString:
    case TokenKind::kBroken:
      ++counts_.otherSequences;
      break;
    case TokenKind::kNothing:
      break;
  }
}

// Both numbers are the window's, not the screen's. The column is not checked and must be below
// kStripWidth.
const TerminalCell& Terminal::cellAt(int column, int row) const {
  if (static_cast<std::size_t>(row) >= rows_.size()) return below_;
  return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

int Terminal::rowsShownFrom(int first) const {
  if (static_cast<std::size_t>(first) >= shown_.size()) return 0;
  return static_cast<int>(std::count(shown_.begin() + first, shown_.end(), true));
}

int Terminal::rowsShownAbove(int end) const {
  // An end past the marks counts them all and a negative one counts none.
  const auto last = std::min(shown_.size(), static_cast<std::size_t>(std::max(end, 0)));
  return static_cast<int>(
      std::count(shown_.begin(), shown_.begin() + static_cast<long>(last), true));
}

// Counts how a line filled to its last column goes on: colours and control
// strings leave the question open.
void Terminal::noteFullLine(const Token& token) {
  if (!fullLine_) return;
  const bool colours = token.kind == TokenKind::kControlSequence && token.final == 'm';
  if (colours || token.kind == TokenKind::kNothing || token.kind == TokenKind::kControlString) {
    return;
  }
  const bool lineBreak = token.kind == TokenKind::kControl &&
                         (token.final == kCarriageReturn || token.final == kLineFeed);
  if (lineBreak) ++counts_.fullLinesThenBreak;
  if (token.kind == TokenKind::kCharacter || token.kind == TokenKind::kNoGlyph) {
    ++counts_.fullLinesThenText;
  }
  // Any other token settles the question, so a full line is counted once at most; a cursor move
  // settles it uncounted.
  fullLine_ = false;
}

void Terminal::character(Glyph glyph, bool noGlyph) {
  // The wrap put off by the last column happens only now that another character needs the room.
  if (wrapPending_) moveTo(0, y_ + 1);
  write(x_, y_, {glyph, rendition_.foreground(), rendition_.background(), noGlyph});
  rowsWritten_ = std::max(rowsWritten_, y_ + 1);
  if (!noGlyph && (glyph == kLowerHalfBlock || glyph == kUpperHalfBlock)) ++counts_.halfBlocks;
  if (rendition_.blinks()) ++counts_.blinking;
  if (x_ + 1 < setup_.width) {
    ++x_;
    return;
  }
  // At width 80 this is reached with x_ at 79. Without autowrap the cursor stays, and later
  // characters overwrite the last column.
  fullLine_ = true;
  if (!autowrap_) return;
  if (setup_.wrap == WrapRule::kTerminal) {
    // Waiting at the edge lets a line break that follows go to the very next row. Under the other
    // rule the cursor is there already, and the same break leaves an empty row.
    wrapPending_ = true;
  } else {
    moveTo(0, y_ + 1);
  }
}

// Draws a cell with its own colours, leaving the cursor and a waiting wrap alone. The row must not
// be negative, since markShown uses it as an index.
void Terminal::place(int x, int y, const TerminalCell& cell) {
  write(x, y, cell);
  rowsWritten_ = std::max(rowsWritten_, y + 1);
  if (cell.glyph == kLowerHalfBlock || cell.glyph == kUpperHalfBlock) ++counts_.halfBlocks;
}

void Terminal::control(std::uint8_t c) {
  if (c == kCarriageReturn) {
    moveTo(0, y_);
  } else if (c == kLineFeed) {
    // Also returns to column 0, so a lone line feed starts a line as a carriage return and line
    // feed do.
    moveTo(0, y_ + 1);
  } else if (c == kTab) {
    // From column 0 or 7 the next stop is 8, from 8 it is 16; a stop past the edge becomes the
    // last column.
    moveTo((x_ / kTabStop + 1) * kTabStop, y_);
  } else if (c == kBackspace) {
    moveTo(x_ - 1, y_);
  }
}

void Terminal::escape(const Token& token) {
  if (!token.intermediates.empty()) {
    // Choosing ASCII as a character set changes nothing drawn; other sets are not followed.
    const bool ascii =
        token.final == 'B' && (token.intermediates == "(" || token.intermediates == ")");
    if (!ascii) ++counts_.otherSequences;
    return;
  }
  switch (token.final) {
    case '7':
      // Only the position is saved, in the same place that ESC [ s and u use.
      savedX_ = x_;
      savedY_ = y_;
      break;
    case '8':
      moveTo(savedX_, savedY_);
      break;
    case 'c':  // the full reset
      // The colours are reset first because clearScreen fills with the current ones.
      rendition_.reset();
      autowrap_ = true;
      clearScreen();
      break;
    case 'D':
      moveTo(x_, y_ + 1);
      break;
    case 'E':
      moveTo(0, y_ + 1);
      break;
    case 'M':
      moveTo(x_, y_ - 1);
      break;
    case '=':
    case '>':  // keypad modes
      break;
    default:
      ++counts_.otherSequences;
  }
}

void Terminal::controlSequence(const Token& token) {
  const auto& parameters = token.parameters;
  bool followed = false;
  // Such a sequence is counted and not carried out, even when its final letter is that of a cursor
  // move.
  if (!token.intermediates.empty() || token.oddMarker) {
    followed = false;
  } else if (token.marker != 0) {
    followed = privateMode(token);
  } else if (token.final == 'm') {
    counts_.extendedColours += rendition_.select(parameters, token.joined);
    followed = true;
  } else if (token.final == 't' && rendition_.selectTrueColour(parameters)) {
    ++counts_.extendedColours;
    followed = true;
  } else {
    followed = moveCursor(token.final, parameters) || erase(token.final, modeOf(parameters));
  }
  if (!followed) ++counts_.otherSequences;
}

// Line wrap on and off (ESC [ ? 7 h and l, or ESC [ = 7 h as ANSI.SYS has it) and
// the cursor shown or hidden (ESC [ ? 25 h and l), which changes nothing drawn.
bool Terminal::privateMode(const Token& token) {
  const bool set = token.final == 'h';
  if ((token.marker != '?' && token.marker != '=') || (!set && token.final != 'l') ||
      token.parameters.empty()) {
    return false;
  }
  for (const int mode : token.parameters) {
    // All modes are checked before autowrap_ changes, so ESC [ ? 7 ; 1 h has no effect and is
    // counted as not followed.
    if (mode != 7 && !(mode == 25 && token.marker == '?')) return false;
  }
  if (std::find(token.parameters.begin(), token.parameters.end(), 7) != token.parameters.end()) {
    autowrap_ = set;
  }
  return true;
}

bool Terminal::moveCursor(std::uint8_t final, const std::vector<int>& parameters) {
  const int n = countAt(parameters, 0);
  switch (final) {
    case 'H':
    case 'f':
      // The row comes first and both count from 1: ESC [ 3 ; 10 H goes to x 9, y 2.
      moveTo(countAt(parameters, 1) - 1, n - 1);
      return true;
    case 'A':
      moveTo(x_, y_ - n);
      return true;
    case 'B':
    case 'e':
      moveTo(x_, y_ + n);
      return true;
    case 'C':
    case 'a':
      moveTo(x_ + n, y_);
      return true;
    case 'D':
      moveTo(x_ - n, y_);
      return true;
    case 'E':
      moveTo(0, y_ + n);
      return true;
    case 'F':
      moveTo(0, y_ - n);
      return true;
    case 'G':
    case '`':
      moveTo(n - 1, y_);
      return true;
    case 'd':
      moveTo(x_, n - 1);
      return true;
    case 's':
      savedX_ = x_;
      savedY_ = y_;
      return true;
    case 'u':
      moveTo(savedX_, savedY_);
      return true;
    default:
      return false;
  }
}

// ED and EL: the erased cells are spaces in the current colours, as on ANSI.SYS.
bool Terminal::erase(std::uint8_t final, int mode) {
  if ((final != 'J' && final != 'K') || mode > 2) return false;
  const TerminalCell cell = blank();
  const int last = setup_.width - 1;
  if (final == 'K') {
    // Both ends are included. With the cursor at 10 of 80 columns, mode 0 clears 10..79, mode 1
    // clears 0..10 and mode 2 clears 0..79.
    eraseRow(y_, mode == 0 ? x_ : 0, mode == 1 ? x_ : last, cell);
  } else if (mode == 0) {
    eraseRow(y_, x_, last, cell);
    eraseBelow(cell);
  } else if (mode == 1) {
    eraseAbove(cell);
    eraseRow(y_, 0, x_, cell);
  } else {
    clearScreen();
  }
  wrapPending_ = false;
  return true;
}

TerminalCell Terminal::blank() const {
  return {' ', rendition_.foreground(), rendition_.background(), false};
}

TerminalRow& Terminal::keptRow(int row) {
  const auto index = static_cast<std::size_t>(row);
  // Rows skipped on the way down are filled with below_, just as cellAt showed them before.
  // Callers make sure that the row is within 0..kKeptRows - 1.
  if (rows_.size() <= index) rows_.resize(index + 1, filledRow(below_));
  return rows_[index];
}

bool Terminal::shows(const TerminalCell& cell) const {
  if (cell.background != 0) return true;
  const auto glyph = static_cast<std::size_t>(cell.glyph);
  // On background 0 a cell shows only if its glyph has ink and the ink is not colour 0 itself.
  return !cell.noGlyph && cell.foreground != 0 && ink_.upper[glyph] + ink_.lower[glyph] > 0;
}

void Terminal::markShown(int y, bool shown) {
  const auto index = static_cast<std::size_t>(y);
  if (index >= shown_.size()) {
    // Rows past the end of shown_ already count as empty.
    if (!shown) return;
    shown_.resize(index + 1);
  }
  shown_[index] = shown;
}

void Terminal::write(int x, int y, const TerminalCell& cell) {
  // Marked before the window test, as the mark is for the full screen width. A blank written over
  // something visible does not take the mark away, since other cells of the row may still show.
  if (shows(cell)) markShown(y, true);
  // With firstColumn 80, x 85 is kept in column 5, while x 160 would be column 80 and is dropped.
  const int column = x - setup_.firstColumn, row = keptIndex(y);
  if (row < 0 || row >= kKeptRows || column < 0 || column >= kStripWidth) return;
  keptRow(row)[static_cast<std::size_t>(column)] = cell;
}

void Terminal::eraseRow(int y, int fromX, int toX, const TerminalCell& cell) {
  // With firstColumn 80, erasing 70..100 clears columns 0..20 of the window.
  const int first = std::max(fromX - setup_.firstColumn, 0);
  const int last = std::min(toX - setup_.firstColumn, kStripWidth - 1);
  const int kept = keptIndex(y);
  if (kept >= 0 && kept < kKeptRows && first <= last) {
    TerminalRow& row = keptRow(kept);
    std::fill(row.begin() + first, row.begin() + last + 1, cell);
  }
  const bool wholeRow = fromX == 0 && toX == setup_.width - 1;
  // Only an erase of the full width can clear the mark; after a partial one the rest of the row
  // may still show.
  if (wholeRow || shows(cell)) markShown(y, shows(cell));
}

// The rows below the cursor: the kept ones end at the cursor's row, and what is
// below shows the erase.
void Terminal::eraseBelow(const TerminalCell& cell) {
  const int row = keptIndex(y_);
  // The cursor is above the window, so every kept row lies below it and goes.
  if (row < 0) {
    rows_.clear();
    below_ = cell;
  } else if (row < kKeptRows) {
    // The cursor's row must exist before below_ changes, or its cells left of the cursor would
    // later be filled with the new blank. eraseRow has not made it when the cursor is right of the
    // window.
    keptRow(row);
    rows_.resize(static_cast<std::size_t>(row) + 1);
    below_ = cell;
  }
  if (shown_.size() > static_cast<std::size_t>(y_) + 1)
    shown_.resize(static_cast<std::size_t>(y_) + 1);
}

// The rows above the cursor; of those beyond the kept rows only the marks of
// what they show are not cleared.
void Terminal::eraseAbove(const TerminalCell& cell) {
  const int last = std::min(y_, setup_.firstRow + kKeptRows);
  for (int y = 0; y < last; ++y) eraseRow(y, 0, setup_.width - 1, cell);
}

// ED 2 clears the screen in the current background and homes the cursor, as ANSI.SYS does.
void Terminal::clearScreen() {
  // With no rows kept, cellAt answers below_ everywhere, so no cell needs filling.
  below_ = blank();
  rows_.clear();
  shown_.clear();
  rowsWritten_ = 0;
  moveTo(0, 0);
}

// Every jump of the cursor ends here, which keeps it on the screen: a backspace at column 0 stays,
// and moving past the last row does not scroll. It also cancels a waiting wrap, so the next
// character is drawn where the move led.
void Terminal::moveTo(int x, int y) {
  x_ = std::clamp(x, 0, setup_.width - 1);
  y_ = std::clamp(y, 0, kLastRow);
  wrapPending_ = false;
}

}  // namespace trevola::convert
