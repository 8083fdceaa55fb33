#include "convert/ansi_reader.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "formats/ansi_export.h"

namespace trevola::convert {

namespace {

constexpr int kColumns = 80;
constexpr int kDoubleLines = kStripHeight / 2;
// Cells further down are dropped: far below any picture, and a file cannot grow the rows without
// end.
constexpr int kMaxRows = 4 * kStripHeight;
constexpr std::uint8_t kEndOfFile = 0x1A;
constexpr std::uint8_t kEsc = 0x1B;

enum class Glyph : std::uint8_t { kSpace, kFull, kUpper, kLower, kOther };

struct Cell {
  Glyph glyph = Glyph::kSpace;
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
};

using Row = std::array<Cell, kColumns>;

// SGR colour numbers 30..37 and 40..47 in the order of the PC's colour numbers.
constexpr std::array<std::uint8_t, 8> kAnsiToPc{0, 4, 2, 6, 1, 5, 3, 7};

Glyph glyphOf(std::uint8_t c) {
  switch (c) {
    case 0x00:
    case 0x20:
    case 0xFF:
      return Glyph::kSpace;
    case 0xDB:
      return Glyph::kFull;
    case 0xDF:
      return Glyph::kUpper;
    case 0xDC:
      return Glyph::kLower;
    default:
      return Glyph::kOther;
  }
}

// The three block characters as UTF-8 (U+2580 upper, U+2584 lower, U+2588 full).
std::size_t utf8Glyph(std::span<const std::uint8_t> bytes, std::size_t i, Glyph& glyph) {
  if (i + 2 >= bytes.size() || bytes[i] != 0xE2 || bytes[i + 1] != 0x96) return 0;
  switch (bytes[i + 2]) {
    case 0x80:
      glyph = Glyph::kUpper;
      return 3;
    case 0x84:
      glyph = Glyph::kLower;
      return 3;
    case 0x88:
      glyph = Glyph::kFull;
      return 3;
    default:
      return 0;
  }
}

class Terminal {
 public:
  void put(Glyph glyph) {
    wrapPending_ = false;
    if (y_ < kMaxRows)
      rowAt(y_)[static_cast<std::size_t>(x_)] = Cell{glyph, foreground(), background_};
    if (++x_ == kColumns) {
      x_ = 0;
      y_ = std::min(kMaxRows, y_ + 1);
      wrapPending_ = true;  // a line break right after the 80th cell adds no line
    }
  }
  void carriageReturn() { x_ = 0; }
  void lineFeed() {
    if (!wrapPending_) y_ = std::min(kMaxRows, y_ + 1);
    wrapPending_ = false;
    x_ = 0;
  }
  // One control sequence with its parameters; false when it is none we follow.
  bool control(char final, const std::vector<int>& parameters) {
    const int n = parameters.empty() || parameters[0] == 0 ? 1 : parameters[0];
    switch (final) {
      case 'm':
        selectGraphicRendition(parameters);
        return true;
      case 'D':
        x_ = std::max(0, x_ - n);
        return true;
      case 'C':
        x_ = std::min(kColumns - 1, x_ + n);
        return true;
      case 'A':
        y_ = std::max(0, y_ - n);
        return true;
      case 'B':
        y_ = std::min(kMaxRows, y_ + n);
        return true;
      default:
        return false;
    }
  }
  const std::vector<Row>& rows() const { return rows_; }

 private:
  std::uint8_t foreground() const {
    return static_cast<std::uint8_t>(foreground_ + (bold_ ? 8 : 0));
  }
  Row& rowAt(int y) {
    if (rows_.size() <= static_cast<std::size_t>(y)) rows_.resize(static_cast<std::size_t>(y) + 1);
    return rows_[static_cast<std::size_t>(y)];
  }
  void selectGraphicRendition(const std::vector<int>& parameters) {
    if (parameters.empty()) reset();
    for (const int p : parameters) {
      const std::size_t colour = static_cast<std::size_t>(p % 10) % kAnsiToPc.size();
      if (p == 0) reset();
      if (p == 1) bold_ = true;
      if (p == 22) bold_ = false;
      if (p >= 30 && p <= 37) foreground_ = kAnsiToPc[colour];
      if (p == 39) foreground_ = 7;
      if (p >= 40 && p <= 47) background_ = kAnsiToPc[colour];
      if (p == 49) background_ = 0;
    }
  }
  void reset() {
    foreground_ = 7;
    background_ = 0;
    bold_ = false;
  }

  std::vector<Row> rows_;
  int x_ = 0;
  int y_ = 0;
  bool wrapPending_ = false;
  std::uint8_t foreground_ = 7;
  std::uint8_t background_ = 0;
  bool bold_ = false;
};

// Parses ESC [ parameters final from `i` (at the ESC); returns the bytes used.
std::size_t controlSequence(std::span<const std::uint8_t> bytes, std::size_t i,
                            std::vector<int>& parameters, char& final) {
  parameters.clear();
  if (i + 1 >= bytes.size() || bytes[i + 1] != '[') return 1;
  int value = 0;
  bool any = false;
  for (std::size_t j = i + 2; j < bytes.size(); ++j) {
    const std::uint8_t c = bytes[j];
    if (c >= '0' && c <= '9') {
      value = std::min(value * 10 + (c - '0'), 9999);
      any = true;
    } else if (c == ';') {
      parameters.push_back(value);
      value = 0;
      any = true;
    } else if (c >= 0x40 && c <= 0x7E) {
      if (any) parameters.push_back(value);
      final = static_cast<char>(c);
      return j - i + 1;
    } else if (c < 0x20 || c > 0x3F) {
      break;  // not a control sequence after all
    }
  }
  final = '\0';
  return 2;
}

// The text without a SAUCE record and without the program's credit line.
std::span<const std::uint8_t> pictureText(std::span<const std::uint8_t> bytes) {
  const auto end = std::find(bytes.begin(), bytes.end(), kEndOfFile);
  bytes = bytes.first(static_cast<std::size_t>(end - bytes.begin()));
  const std::string credit = files::ansiCreditLine() + "\r\n";
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (text.ends_with(credit)) bytes = bytes.first(bytes.size() - credit.size());
  return bytes;
}

struct Parsed {
  std::vector<Row> rows;
  int otherSequences = 0;
};

Parsed parse(std::span<const std::uint8_t> bytes) {
  Terminal terminal;
  Parsed parsed;
  std::vector<int> parameters;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::uint8_t c = bytes[i];
    Glyph glyph{};
    if (c == kEsc) {
      char final = '\0';
      i += controlSequence(bytes, i, parameters, final);
      if (!terminal.control(final, parameters)) ++parsed.otherSequences;
    } else if (c == '\r') {
      terminal.carriageReturn();
      ++i;
    } else if (c == '\n') {
      terminal.lineFeed();
      ++i;
    } else if (const std::size_t used = utf8Glyph(bytes, i, glyph)) {
      terminal.put(glyph);
      i += used;
    } else {
      terminal.put(glyphOf(c));
      ++i;
    }
  }
  parsed.rows = terminal.rows();
  return parsed;
}

bool hasHalfBlocks(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    for (const Cell& cell : row) {
      if (cell.glyph == Glyph::kUpper || cell.glyph == Glyph::kLower) return true;
    }
  }
  return false;
}

// The colours of the cell's upper and lower half.
std::pair<std::uint8_t, std::uint8_t> halves(const Cell& cell) {
  switch (cell.glyph) {
    case Glyph::kFull:
      return {cell.foreground, cell.foreground};
    case Glyph::kUpper:
      return {cell.foreground, cell.background};
    case Glyph::kLower:
      return {cell.background, cell.foreground};
    default:
      return {cell.background, cell.background};
  }
}

void draw(const std::vector<Row>& rows, AnsiPicture& picture) {
  const int lines = picture.doublePixel ? kDoubleLines : kStripHeight;
  const int step = picture.doublePixel ? 2 : 1;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const int line = static_cast<int>(r);
    const bool beyond = line >= lines;
    if (beyond && std::any_of(rows[r].begin(), rows[r].end(),
                              [](const Cell& c) { return c.glyph != Glyph::kSpace; })) {
      ++picture.linesBeyond;
    }
    for (int x = 0; x < kColumns; ++x) {
      const Cell& cell = rows[r][static_cast<std::size_t>(x)];
      if (beyond) continue;
      if (cell.glyph == Glyph::kOther) ++picture.otherCharacters;
      const auto [upper, lower] = halves(cell);
      picture.strip[static_cast<std::size_t>(line * step * kStripWidth + x)] = upper;
      if (picture.doublePixel) {
        picture.strip[static_cast<std::size_t>((line * 2 + 1) * kStripWidth + x)] = lower;
      }
    }
  }
}

}  // namespace

AnsiPicture readAnsi(std::span<const std::uint8_t> bytes, PixelMode mode) {
  const Parsed parsed = parse(pictureText(bytes));
  AnsiPicture picture;
  picture.otherSequences = parsed.otherSequences;
  if (mode == PixelMode::kAuto) {
    picture.doublePixel =
        hasHalfBlocks(parsed.rows) || parsed.rows.size() <= static_cast<std::size_t>(kDoubleLines);
  } else {
    picture.doublePixel = mode == PixelMode::kDouble;
  }
  draw(parsed.rows, picture);
  return picture;
}

}  // namespace trevola::convert
