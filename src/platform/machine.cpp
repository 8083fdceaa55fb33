/*
 * Emulates the machine a DOS program runs on: a 320 by 200 screen of one byte per pixel, text
 * output, keyboard, mouse, clock and files. Services do their work on shared state and charge
 * virtual time for it. That time passes through advance(), which ticks the attached back-end, so
 * input can change, or a MachineHalt be thrown, inside almost any service call. Errors the program
 * cannot handle go to fail(), which shows a message and does not return.
 */
#include "platform/machine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <system_error>
#include <vector>

#include "platform/dos_names.h"

// The tables are declared without a size, so font8x8() and defaultPalette() supply the lengths:
// 256 glyphs of 8 bytes and 256 colours of 3 bytes.
extern const unsigned char kCp437Font8x8[];
extern const unsigned char kVgaPalette[];

namespace trevola::platform {

namespace fs = std::filesystem;

int roundToInt(double value) {
  // Values beyond the integer range saturate, so that a coordinate far off the
  // screen stays far off it instead of wrapping round.
  constexpr double kLimit = std::numeric_limits<int>::max();
  // Under the default rounding mode ties go to the even neighbour: 2.5 becomes 2 and 3.5 becomes
  // 4.
  const double rounded = std::nearbyint(value);
  if (std::isnan(rounded)) return 0;
  // The lower bound is -kLimit and not the smallest int, so std::abs of a result cannot overflow.
  return static_cast<int>(std::clamp(rounded, -kLimit, kLimit));
}

std::span<const std::uint8_t, 2048> font8x8() {
  return std::span<const std::uint8_t, 2048>(kCp437Font8x8, 2048);
}

std::span<const std::uint8_t, 768> defaultPalette() {
  return std::span<const std::uint8_t, 768>(kVgaPalette, 768);
}

std::array<std::uint8_t, 3> paletteRgb(int colour) {
  const auto entry = defaultPalette().subspan(static_cast<std::size_t>(colour & 0xFF) * 3, 3);
  // Six-bit levels are widened by repeating their top bits below, so that 63 becomes 252 + 3 = 255
  // and 0 stays 0.
  auto widen = [](std::uint8_t six) { return static_cast<std::uint8_t>(six << 2 | six >> 4); };
  return {widen(entry[0]), widen(entry[1]), widen(entry[2])};
}

Machine::Machine(fs::path currentDirectory) : files_(std::move(currentDirectory)) {}

// The clock moves before the tick, so the back-end sees the new time. The tick may push keys, move
// the mouse or throw.
void Machine::advance(Micros micros) {
  now_ += micros;
  if (backend_ != nullptr) backend_->tick(*this);
}

// Adds time without a tick and carries the part below one microsecond: three charges of 0.4 move
// the clock by 1 and leave 0.2. The back-end notices at the next advance().
void Machine::advanceFractional(double micros) {
  fraction_ += micros;
  const double whole = std::floor(fraction_);
  fraction_ -= whole;
  now_ += static_cast<Micros>(whole);
}

void Machine::service(Micros cost) {
  // The parameter does not hide the namespace of the same name, because a name before :: is looked
  // up only among namespaces and types.
  advance(cost::kServiceCall + cost);
}

[[noreturn]] void Machine::endProgram() {
  // Leaving by exception unwinds the program's own frames, so their destructors run; runHeadless
  // catches it.
  throw MachineHalt{0};
}

// ---------------------------------------------------------------- display

void Machine::clearScreen() {
  // Only the visible part is blanked; memory beyond kScreenBytes keeps its contents.
  std::fill(memory_.begin(), memory_.begin() + kScreenBytes, 0);
  cursorRow_ = 1;
  cursorColumn_ = 1;
  wrappedAtEnd_ = false;
  advanceFractional(kScreenBytes * cost::kPerPixelWritten);
  service(cost::kDrawCall);
}

void Machine::setMode13h() {
  videoMode_ = kMode13h;
  std::fill(memory_.begin(), memory_.begin() + kScreenBytes, 0);
  service(cost::kDrawCall);
}

// Pixels off the screen are dropped silently, which lets lines, circles and glyphs run over the
// edges. No time is charged here; the callers do that.
void Machine::plot(int x, int y, int colour) {
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return;
  memory_[static_cast<std::size_t>(y * kScreenWidth + x)] = static_cast<std::uint8_t>(colour);
}

namespace {

// Liang-Barsky clipping of a segment to the screen; false when none of it is on it.
bool clipToScreen(int& x1, int& y1, int& x2, int& y2) {
  // The visible part of the segment is kept as the range t0..t1, with 0 at the first end and 1 at
  // the second. Each screen edge can only narrow it.
  double t0 = 0.0, t1 = 1.0;
  const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {static_cast<double>(x1), kScreenWidth - 1.0 - x1, static_cast<double>(y1),
                       kScreenHeight - 1.0 - y1};
  for (int i = 0; i < 4; ++i) {
    // The segment runs parallel to this edge, so it lies either wholly outside it or is not
    // limited by it.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    // A negative p means the segment enters across this edge, a positive one that it leaves. From
    // (-100, 50) to (5000, 50), the left edge gives t0 = 100/5100 and the right one t1 = 419/5100,
    // hence x 0..319.
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
  }
  if (t0 > t1) return false;
  // The start is saved because x1 and y1 are overwritten before the second end is computed from
  // them.
  const double ox = x1, oy = y1;
  x1 = roundToInt(ox + t0 * dx);
  y1 = roundToInt(oy + t0 * dy);
  x2 = roundToInt(ox + t1 * dx);
  y2 = roundToInt(oy + t1 * dy);
  return true;
}

}  // namespace

int Machine::worldToColumn(double x) const {
  if (!world_.active) return roundToInt(x);
  // The left edge of the window maps to column 0 and the right edge to 319. In a window from 0 to
  // 100, x = 50 gives 159.5, which rounds to 160.
  return roundToInt((x - world_.x1) * (kScreenWidth - 1) / (world_.x2 - world_.x1));
}

int Machine::worldToRow(double y) const {
  if (!world_.active) return roundToInt(y);
  // World y grows upwards while rows grow downwards, so the window's y2 lands on row 0 and its y1
  // on row 199.
  return roundToInt((world_.y2 - y) * (kScreenHeight - 1) / (world_.y2 - world_.y1));
}

void Machine::setWindow(double x1, double y1, double x2, double y2) {
  // A window without width or height would make the conversions divide by zero. fail() does not
  // return, so the old window is not replaced.
  if (x1 == x2 || y1 == y2) fail("Illegal function call", "coordinate window");
  // The corners may come in any order; the conversions rely on x1 < x2 and y1 < y2.
  world_ = {true, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  service(0);
}

void Machine::resetWindow() {
  world_.active = false;
  service(0);
}

void Machine::drawLine(int x1, int y1, int x2, int y2, int colour) {
  // Lines that reach far off the screen are clipped to it first, so that no
  // line costs more steps than the screen has pixels across.
  constexpr int kFar = 4096;
  // Clipping also keeps the differences below within int, since saturated coordinates can lie
  // almost the whole integer range apart on either side of zero.
  if (std::max({std::abs(x1), std::abs(y1), std::abs(x2), std::abs(y2)}) > kFar) {
    if (!clipToScreen(x1, y1, x2, y2)) return;
  }
  // Bresenham's method for all directions: dy is held negative and err tells which axis is due.
  // From (0, 0) to (4, 2), err starts at 2 and the pixels are (0, 0), (1, 1), (2, 1), (3, 2), (4,
  // 2).
  const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  long long steps = 0;
  for (;; ++steps) {
    plot(x1, y1, colour);
    if (x1 == x2 && y1 == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
  // The loop breaks before counting the last pixel, hence the + 1. Pixels that plot() dropped are
  // charged too.
  advanceFractional(static_cast<double>(steps + 1) * cost::kPerPixelWritten);
}

void Machine::line(double x1, double y1, double x2, double y2, int colour, LineKind kind) {
  const int c = colour & 0xFF;
  const int ax = worldToColumn(x1), ay = worldToRow(y1);
  const int bx = worldToColumn(x2), by = worldToRow(y2);
  switch (kind) {
    case LineKind::kLine:
      drawLine(ax, ay, bx, by, c);
      break;
    case LineKind::kBox:
      drawLine(ax, ay, bx, ay, c);
      drawLine(bx, ay, bx, by, c);
      drawLine(bx, by, ax, by, c);
      drawLine(ax, by, ax, ay, c);
      break;
    case LineKind::kFilledBox: {
      // The corners are sorted and cut to the screen before the loops, so a huge box costs no more
      // than a full screen and one wholly outside gives an empty range.
      const int left = std::max(std::min(ax, bx), 0), right = std::min(std::max(ax, bx), 319);
      const int top = std::max(std::min(ay, by), 0), bottom = std::min(std::max(ay, by), 199);
      for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) plot(x, y, c);
      }
      if (left <= right && top <= bottom) {
        advanceFractional((right - left + 1.0) * (bottom - top + 1.0) * cost::kPerPixelWritten);
      }
      break;
    }
  }
  service(cost::kDrawCall);
}

void Machine::setPixel(double x, double y, int colour) {
  plot(worldToColumn(x), worldToRow(y), colour & 0xFF);
  service(cost::kPixelCall);
}

int Machine::readPixel(double x, double y) {
  const int px = worldToColumn(x), py = worldToRow(y);
  // The tick comes before the read, so the result includes whatever a probe drew during it.
  service(cost::kPixelCall);
  // No stored pixel can be -1, so a caller comparing colours never mistakes a point off the screen
  // for a match.
  if (px < 0 || py < 0 || px >= kScreenWidth || py >= kScreenHeight) return -1;
  return memory_[static_cast<std::size_t>(py * kScreenWidth + px)];
}

void Machine::blockCopy(int x1, int y1, int x2, int y2, BlockBuffer& buffer) {
  const int left = std::min(x1, x2), top = std::min(y1, y2);
  const int width = std::abs(x2 - x1) + 1, height = std::abs(y2 - y1) + 1;
  // A block is two words, the width in bits and the height, followed by one byte per pixel, row
  // after row without padding. A 3 by 150 block takes 4 + 450 = 454 bytes, or 227 buffer words,
  // and its first word is 24.
  const std::size_t bytes = 4 + static_cast<std::size_t>(width) * height;
  if (buffer.size() * 2 < bytes) fail("Illegal function call", "block copy into a small buffer");
  auto* out = reinterpret_cast<std::uint8_t*>(buffer.data());
  buffer[0] = static_cast<std::int16_t>(width * 8);
  buffer[1] = static_cast<std::int16_t>(height);
  std::size_t at = 4;
  for (int row = 0; row < height; ++row) {
    // Addresses are linear and not clipped at the right edge: a rectangle reaching past column 319
    // continues with the start of the next row. Addresses outside memory_ read as 0.
    const long long start = static_cast<long long>(kScreenWidth) * (top + row) + left;
    for (int i = 0; i < width; ++i) {
      const long long offset = start + i;
      const bool inMemory = offset >= 0 && offset < static_cast<long long>(memory_.size());
      out[at++] = inMemory ? memory_[static_cast<std::size_t>(offset)] : 0;
    }
  }
  advanceFractional(static_cast<double>(bytes) * cost::kPerBlockByte);
  service(cost::kBlockCall);
}

void Machine::blockPut(int x, int y, const BlockBuffer& buffer) {
  if (buffer.size() < 2) fail("Illegal function call", "block put from an empty buffer");
  const int width = buffer[0] / 8, height = buffer[1];
  // Negative sizes from a damaged header are raised to 0 first; converted to size_t as they are,
  // they would turn into huge numbers.
  const std::size_t bytes = 4 + static_cast<std::size_t>(std::max(width, 0)) * std::max(height, 0);
  // Unlike the drawing calls, a put is not clipped: a block that would cross any screen edge fails
  // before a pixel is written.
  if (width <= 0 || height <= 0 || buffer.size() * 2 < bytes || x < 0 || y < 0 ||
      x + width > kScreenWidth || y + height > kScreenHeight) {
    fail("Illegal function call", "block put");
  }
  const auto* in = reinterpret_cast<const std::uint8_t*>(buffer.data()) + 4;
  for (int row = 0; row < height; ++row) {
    std::memcpy(&memory_[static_cast<std::size_t>((y + row) * kScreenWidth + x)],
                in + static_cast<std::size_t>(row) * width, static_cast<std::size_t>(width));
  }
  advanceFractional(static_cast<double>(bytes) * cost::kPerBlockByte);
  service(cost::kBlockCall);
}

void Machine::circle(double cx, double cy, double radius, int colour) {
  const int x0 = worldToColumn(cx), y0 = worldToRow(cy);
  double rx = std::abs(radius);
  // The radius is measured in horizontal world units, so only the window's width scales it.
  if (world_.active) rx = rx * (kScreenWidth - 1) / (world_.x2 - world_.x1);
  // The height is derived from the width: a radius of 100 reaches 83.2 rows, drawn as 83.
  const double ry = rx * 213.0 / 256.0;
  // Walk one quarter of the outline finely enough that neighbouring points
  // touch, from the horizontal extreme to the vertical one, and mirror it, so
  // the ellipse is symmetric and its four extremes are always drawn.
  constexpr double kMostSteps = 1 << 20;  // far beyond any outline the screen can show
  // With rx = 10 the quarter has 32 steps, about half a pixel apart. At least 2 steps are taken,
  // so radius 0 neither divides by zero nor loses its centre pixel.
  const int quarter =
      static_cast<int>(std::clamp(std::ceil(std::numbers::pi * std::max(rx, ry)), 2.0, kMostSteps));
  const int c = colour & 0xFF;
  for (int i = 0; i <= quarter; ++i) {
    const double a = std::numbers::pi / 2 * i / quarter;
    // In floating point cos(pi/2) is only nearly zero, and a huge radius would magnify the
    // remainder; the last point is set on the centre column directly.
    const int dx = i == quarter ? 0 : roundToInt(rx * std::cos(a));
    const int dy = roundToInt(ry * std::sin(a));
    plot(x0 + dx, y0 - dy, c);
    plot(x0 - dx, y0 - dy, c);
    plot(x0 + dx, y0 + dy, c);
    plot(x0 - dx, y0 + dy, c);
  }
  const int steps = 4 * quarter;
  advanceFractional(steps * cost::kPerPixelWritten);
  service(cost::kDrawCall);
}

void Machine::floodFill(double x, double y, int fillColour, int borderColour) {
  const int sx = worldToColumn(x), sy = worldToRow(y);
  const auto border = static_cast<std::uint8_t>(borderColour);
  const auto fill = static_cast<std::uint8_t>(fillColour);
  service(cost::kDrawCall);
  if (sx < 0 || sy < 0 || sx >= kScreenWidth || sy >= kScreenHeight) return;
  // Scan-line fill: each run of pixels between border pixels is filled at once,
  // and the runs touching it above and below are queued by their first pixel.
  std::vector<std::uint8_t> seen(kScreenBytes, 0);
  auto open = [&](int at) {
    const auto i = static_cast<std::size_t>(at);
    return seen[i] == 0 && memory_[i] != border;
  };
  std::vector<std::pair<int, int>> stack{{sx, sy}};
  long long written = 0;
  while (!stack.empty()) {
    const auto [px, py] = stack.back();
    stack.pop_back();
    const int row = py * kScreenWidth;
    // A queued pixel may have been filled since through another run, so it is tested again here.
    // This also ends the fill at once when the start lies on the border colour.
    if (!open(row + px)) continue;
    int left = px, right = px;
    while (left > 0 && open(row + left - 1)) --left;
    while (right < kScreenWidth - 1 && open(row + right + 1)) ++right;
    for (int i = left; i <= right; ++i) {
      seen[static_cast<std::size_t>(row + i)] = 1;
      memory_[static_cast<std::size_t>(row + i)] = fill;
    }
    written += right - left + 1;
    for (const int next : {py - 1, py + 1}) {
      if (next < 0 || next >= kScreenHeight) continue;
      const int nextRow = next * kScreenWidth;
      for (int i = left; i <= right; ++i) {
        // Only the first open pixel of each stretch is queued: under a run 10..20 with a border
        // pixel at 15, that is 10 and 16. A stretch reaching further out is widened when popped.
        if (open(nextRow + i) && (i == left || !open(nextRow + i - 1))) stack.push_back({i, next});
      }
    }
  }
  advanceFractional(static_cast<double>(written) * cost::kPerPixelWritten * 4);
}

// ---------------------------------------------------------------- text

void Machine::locate(int row, std::optional<int> column) {
  if (row < 1 || row > kTextRows || (column && (*column < 1 || *column > kTextColumns))) {
    fail("Illegal function call", "cursor position");
  }
  // Without a column only the row changes. Placing the cursor also cancels a pending wrap, so the
  // next line break counts again.
  cursorRow_ = row;
  if (column) cursorColumn_ = *column;
  wrappedAtEnd_ = false;
  service(0);
}

void Machine::scrollTextWindow() {
  // Rows 1 to 24 move up one text row; row 24 becomes blank.
  constexpr int kWindowPixels = 24 * 8 * kScreenWidth;
  // Source and target overlap, which memmove allows and memcpy would not. 61440 - 2560 = 58880
  // bytes move up by one text row.
  std::memmove(memory_.data(), memory_.data() + 8 * kScreenWidth, kWindowPixels - 8 * kScreenWidth);
  std::fill(memory_.begin() + (kWindowPixels - 8 * kScreenWidth), memory_.begin() + kWindowPixels,
            0);
  advanceFractional(kWindowPixels * cost::kPerBlockByte);
}

void Machine::newLine() {
  cursorColumn_ = 1;
  if (cursorRow_ >= 24) {
    // Only row 24 scrolls; from a row below it the cursor returns to row 24 and the picture stays.
    if (cursorRow_ == 24) scrollTextWindow();
    cursorRow_ = 24;
  } else {
    ++cursorRow_;
  }
}

void Machine::putCharacter(unsigned char code) {
  const auto glyphs = font8x8();
  const int left = (cursorColumn_ - 1) * 8, top = (cursorRow_ - 1) * 8;
  for (int row = 0; row < 8; ++row) {
    const std::uint8_t bits =
        glyphs[static_cast<std::size_t>(code) * 8 + static_cast<std::size_t>(row)];
    for (int bit = 0; bit < 8; ++bit) {
      // The highest bit is the leftmost pixel. Clear bits are painted 0, so a character replaces
      // what was under it.
      plot(left + bit, top + row, (bits >> (7 - bit)) & 1 ? textColour_ : 0);
    }
  }
  advance(cost::kPrintPerChar);
  if (cursorColumn_ == kTextColumns) {
    newLine();
    // The cursor has already moved to the next line; the flag stops print() from adding another
    // break after a text that exactly fills its line.
    wrappedAtEnd_ = true;
  } else {
    ++cursorColumn_;
    wrappedAtEnd_ = false;
  }
}

void Machine::print(std::string_view text, bool lineBreak) {
  for (char c : text) putCharacter(static_cast<unsigned char>(c));
  if (lineBreak) {
    if (!wrappedAtEnd_) newLine();
    wrappedAtEnd_ = false;
  }
  service(cost::kPrintCall);
}

void Machine::tab(int column) {
  column = std::clamp(column, 1, kTextColumns);
  // A column already passed is taken on the next line. The columns skipped over are not blanked.
  if (cursorColumn_ > column) newLine();
  cursorColumn_ = column;
  wrappedAtEnd_ = false;
  service(0);
}

void Machine::printNumber(std::string_view format, int value, bool lineBreak) {
  // Literal characters around one field of "#" signs; the number is right-aligned
  // in the field, and one that does not fit is printed whole after a "%".
  const auto first = format.find('#');
  const auto last = format.rfind('#');
  std::string out;
  if (first == std::string_view::npos) {
    out = std::string(format);
  } else {
    // Everything from the first "#" to the last counts as the field. With "## x", 7 prints as " 7
    // x" and 123 as "%123 x"; without any "#" the value is not shown.
    const std::size_t width = last - first + 1;
    std::string digits = std::to_string(value);
    if (digits.size() > width)
      digits = "%" + digits;
    else
      digits.insert(0, width - digits.size(), ' ');
    out = std::string(format.substr(0, first)) + digits + std::string(format.substr(last + 1));
  }
  print(out, lineBreak);
}

// ---------------------------------------------------------------- keyboard

std::string Machine::pollKeyboard() {
  // The poll is counted before the tick, so a key pushed during that tick can be returned by this
  // very call, and a back-end waiting for a later poll does not count this one.
  ++keyboardPolls_;
  service(cost::kKeyboardPoll);
  if (keys_.empty()) return {};
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  ++keysRemoved_;
  return key;
}

void Machine::capsLockOff() {
  capsLock_ = false;
  service(0);
}

// Takes no virtual time, so a back-end can call it from its tick without causing another.
bool Machine::pushKey(std::string key) {
  if (keys_.size() >= kKeyBufferSize) return false;  // a full buffer drops the key
  keys_.push_back(std::move(key));
  return true;
}

bool Machine::typeCharacter(char character) {
  const auto u = static_cast<unsigned char>(character);
  if (std::isalpha(u) != 0) {
    const bool shifted = std::isupper(u) != 0;
    // Caps Lock reverses Shift: with it on, "a" is stored as "A" and "A" as "a". Digits and signs
    // pass unchanged.
    const bool upperCase = shifted != capsLock_;
    character = static_cast<char>(upperCase ? std::toupper(u) : std::tolower(u));
  }
  return pushKey(std::string(1, character));
}

// ---------------------------------------------------------------- mouse

MouseState Machine::mouse(int function) {
  switch (function) {
    case 1:
      // The counter never rises above 0, so surplus shows are lost while hides add up: after two
      // hides from 0, two shows are needed to return to it.
      pointerCounter_ = std::min(pointerCounter_ + 1, 0);
      service(cost::kMouseShowHide);
      break;
    case 2:
      --pointerCounter_;
      service(cost::kMouseShowHide);
      break;
    case 3:
      // Back-ends compare this count to learn whether the program has looked at the mouse. The
      // state is returned after the tick, so it includes a change made during it.
      ++mouseReads_;
      service(cost::kMouseRead);
      break;
    default:
      service(0);
      break;
  }
  return mouse_;
}

void Machine::setMouse(int horizontal, int vertical, int buttons) {
  // The lowest bit is cleared because two units make one pixel column: 639 becomes 638, which is
  // column 319.
  mouse_.horizontal = std::clamp(horizontal, 0, 639) & ~1;
  mouse_.vertical = std::clamp(vertical, 0, 199);
  mouse_.buttons = buttons & 7;
}

// ---------------------------------------------------------------- random, time

float Machine::rnd() {
  service(0);
  return random_.next();
}

double Machine::timer() {
  service(0);
  return backend_ != nullptr ? backend_->secondsSinceMidnight() : 0.0;
}

// ---------------------------------------------------------------- DOS

std::optional<FindRecord> Machine::findFirst(std::string_view namePattern, int attributes) {
  service(cost::kFileCall);
  (void)attributes;  // only plain files are ever searched for
  const DosPath where = dosPath(currentDirectory(), namePattern, NameUse::kPattern);
  if (where.error != FileError::kNone) return {};
  std::error_code ec;
  for (const DosEntry& found : dosEntries(where.folder)) {
    // An entry whose type cannot be determined counts as not regular and is skipped.
    if (!found.entry.is_regular_file(ec) || !matchesDosPattern(where.leaf, found.name83)) continue;
    FindRecord record;
    record.name = found.name83;
    const auto size = found.entry.file_size(ec);
    // An unreadable size is reported as 0, and one beyond 32 bits as the largest value the field
    // can hold.
    record.size = ec ? 0 : static_cast<std::uint32_t>(std::min<std::uintmax_t>(size, UINT32_MAX));
    record.attribute = 0x20;
    return record;
  }
  return {};
}

// ---------------------------------------------------------------- file channel

FileError Machine::openTextOutput(std::string_view name) {
  // Time is charged first in the file calls, so when the tick halts the run the file is left
  // untouched.
  service(cost::kFileCall);
  return files_.openTextOutput(name);
}

FileError Machine::openBinary(std::string_view name) {
  service(cost::kFileCall);
  return files_.openBinary(name);
}

FileError Machine::writeWord(std::int16_t value) {
  advanceFractional(2 * cost::kPerFileByte);
  service(0);
  return files_.writeWord(value);
}

std::optional<std::int16_t> Machine::readWord() {
  advanceFractional(2 * cost::kPerFileByte);
  service(0);
  return files_.readWord();
}

FileError Machine::writeLine(std::string_view text) {
  advanceFractional(static_cast<double>(text.size() + 2) * cost::kPerFileByte);
  service(0);
  return files_.writeLine(text);
}

FileError Machine::closeAll() {
  service(cost::kFileCall);
  return files_.closeAll();
}

std::optional<std::vector<std::uint8_t>> Machine::readFilePrefix(std::string_view name,
                                                                 std::size_t maxBytes) {
  service(cost::kFileCall);
  auto bytes = files_.readPrefix(name, maxBytes);
  // The length is known only after reading, so the bytes are charged here; a failed read costs
  // just the call.
  if (bytes) advanceFractional(static_cast<double>(bytes->size()) * cost::kPerFileByte);
  return bytes;
}

FileError Machine::replaceFile(std::string_view name, std::span<const std::uint8_t> bytes) {
  advanceFractional(static_cast<double>(bytes.size()) * cost::kPerFileByte);
  service(cost::kFileCall);
  return files_.replace(name, bytes);
}

// ---------------------------------------------------------------- failure

[[noreturn]] void Machine::fail(std::string_view message, std::string_view place) {
  failed_ = true;
  // Closed on files_ directly: the member of the same name would tick the back-end before the
  // reset is complete.
  files_.closeAll();
  world_.active = false;
  pointerCounter_ = -1;
  std::fill(memory_.begin(), memory_.begin() + kScreenBytes, 0);
  cursorRow_ = 1;
  cursorColumn_ = 1;
  textColour_ = 7;
  print(std::string(message) + " in " + std::string(place), true);
  print("", true);
  print("Hit any key to return to system", true);
  // Each poll advances the clock and ticks the back-end, which is how a key can arrive. Keys
  // already waiting in the buffer end the loop too.
  while (pollKeyboard().empty()) {
  }
  videoMode_ = kTextModeInitial;
  throw MachineHalt{1};
}

}  // namespace trevola::platform
