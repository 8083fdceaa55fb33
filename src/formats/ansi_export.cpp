/*
 * Turns a picture into ANSI text that redraws it with coloured block characters, one line for each
 * pixel row or pair of rows. exportText drives one AnsiLines object from the top row down and adds
 * the line ends and the credit line. The object remembers the colours of the last cell, across
 * line ends too, and a cell gets a sequence only when they change. Lines therefore have to be
 * built in output order, with a new object for each output.
 */
#include "formats/ansi_export.h"

#include <array>
#include <string_view>

namespace trevola::formats {

namespace {

constexpr char kEsc = '\x1b';
constexpr char kFullBlock = '\xdb';
constexpr char kUpperHalf = '\xdf';
constexpr char kLowerHalf = '\xdc';
constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kLeftMargin = "\x1b[255D";

// Indexed by picture colour. ANSI numbers red 1 and blue 4, the reverse of the palette, so colour
// 1 takes 34 and colour 4 takes 31. A leading 1 turns on bold and leaves the background alone.
constexpr std::array<std::string_view, 16> kForeground = {
    "0;30", "0;34", "0;32", "0;36", "0;31", "0;35", "0;33", "0;37",
    "1;30", "1;34", "1;32", "1;36", "1;31", "1;35", "1;33", "1;37"};
constexpr std::array<std::string_view, 8> kBackground = {"40", "44", "42", "46",
                                                         "41", "45", "43", "47"};

// A colour outside the tables contributes nothing.
std::string_view foregroundParameters(int colour) {
  return colour >= 0 && colour < 16 ? kForeground[static_cast<std::size_t>(colour)] : "";
}
std::string_view backgroundParameters(int colour) {
  return colour >= 0 && colour < 8 ? kBackground[static_cast<std::size_t>(colour)] : "";
}

int pixel(const TrvPicture& picture, int x, int y) {
  return picture[static_cast<std::size_t>(y * kTrvWidth + x)];
}

struct CreditSegment {
  std::string_view parameters;
  std::string_view characters;
};

void appendSegments(std::string& line, std::span<const CreditSegment> segments) {
  for (const CreditSegment& s : segments) {
    line += kEsc;
    line += '[';
    line += s.parameters;
    line += 'm';
    line += s.characters;
  }
}

std::string exportText(const TrvPicture& picture, bool doublePixel) {
  AnsiLines lines;
  std::string text;
  const int step = doublePixel ? 2 : 1;
  // The height is even, so the last pair starts at y = 198 and its second row, 199, is still
  // inside the picture.
  for (int y = 0; y < kTrvHeight; y += step) {
    text += doublePixel ? lines.doublePixelLine(picture, y) : lines.singlePixelLine(picture, y);
    text += kCrLf;
  }
  text += ansiCreditLine();
  text += kCrLf;
  return text;
}

}  // namespace

std::string AnsiLines::startLine() {
  std::string line;
  if (first_) line = kLeftMargin;
  first_ = false;
  return line;
}

std::string AnsiLines::singlePixelLine(const TrvPicture& picture, int y) {
  std::string line = startLine();
  for (int x = 0; x < kAnsiCellsPerLine; ++x) appendSinglePixelCell(line, pixel(picture, x, y));
  return line;
}

std::string AnsiLines::doublePixelLine(const TrvPicture& picture, int y) {
  std::string line = startLine();
  for (int x = 0; x < kAnsiCellsPerLine; ++x) {
    appendDoublePixelCell(line, pixel(picture, x, y), pixel(picture, x, y + 1));
  }
  return line;
}

void AnsiLines::appendSinglePixelCell(std::string& line, int colour) {
  if (colour != foreground_) {
    line += kEsc;
    line += '[';
    line += foregroundParameters(colour);
    line += 'm';
  }
  line += kFullBlock;
  foreground_ = colour;
}

void AnsiLines::appendDoublePixelCell(std::string& line, int upper, int lower) {
  // A cell has one background, and backgrounds are dark: two bright colours
  // above each other become the upper one.
  if (upper > 7 && lower > 7) lower = upper;
  int f = upper;
  int b = lower;
  char glyph = kUpperHalf;
  // A bright lower pixel under a dark upper one must be the foreground, so the colours swap and
  // the half block turns over: upper 1 and lower 12 give f = 12, b = 1 and, after a cell of other
  // colours, the parameters 1;31;44. From here on b is above 7 only if f is the same bright
  // colour.
  if (upper <= 7 && lower > 7) {
    f = lower;
    b = upper;
    glyph = kLowerHalf;
  } else if (f == 0 && b == 0 && foreground_ == 0 && background_ == 0) {
    line += ' ';
    return;
  }
  const bool sameColours = foreground_ == f && background_ == b;
  if (sameColours) {
    line += f != b ? glyph : kFullBlock;
    return;
  }
  std::string parameters;
  if (foreground_ != f) {
    parameters += foregroundParameters(f);
    // A dark foreground's "0" resets the background, so it always follows.
    if (b <= 7 && (f <= 7 || background_ != b)) {
      parameters += ';';
      parameters += backgroundParameters(b);
    }
  } else {
    parameters += backgroundParameters(b);
  }
  // Within colours 0..15 this means f and b are one bright colour that is already the foreground.
  // The full block hides the background, so no sequence is needed.
  if (parameters.empty()) {
    line += kFullBlock;
  } else {
    line += kEsc;
    line += '[';
    line += parameters;
    line += 'm';
    if (f == 0 && b == 0 && background_ == 0) {
      line += ' ';
    } else {
      line += f == b ? kFullBlock : glyph;
    }
  }
  foreground_ = f;
  // After a bright pair this holds a background that was never sent. It equals no dark colour, so
  // the next cell with a dark background states its own.
  background_ = b;
}

std::string ansiCreditLine() {
  // Parameters build on the segment before: 37 after 1;30 keeps bold and gives bright white, and 0
  // returns to the defaults. Moving a segment can recolour those after it.
  static constexpr CreditSegment kWords[] = {
      {"1;37", "T"},       {"0", "h"},    {"1;30", "is "}, {"37", "A"},   {"0", "n"},
      {"1;30", "si "},     {"37", "I"},   {"0", "s "},     {"1", "P"},    {"0", "r"},
      {"1;30", "oduced "}, {"37", "B"},   {"0", "y "},     {"1", "T"},    {"36", "R"},
      {"0;36", "E"},       {"1;37", "V"}, {"36", "O"},     {"0;36", "L"}, {"1;34", "A "},
      {"37", "B"},         {"0", "y "},   {"1;35", "V"},   {"0;35", "a"}, {"31", "s"},
      {"1", "k"}};
  const std::string year = std::to_string(kAnsiCreditYear);
  const std::string lastTwo = year.substr(2) + " ";
  // The digits are views into year and lastTwo, so both strings must outlive this array. 1996
  // splits into 1, 9 and 96.
  const CreditSegment makers[] = {{"1;31", "("},
                                  {"37", std::string_view(year).substr(0, 1)},
                                  {"32", std::string_view(year).substr(1, 1)},
                                  {"0;32", lastTwo},
                                  {"1;37", "Z"},
                                  {"32", "o"},
                                  {"0;32", "RBeL "},
                                  {"1;37", "P"},
                                  {"32", "r"},
                                  {"0;32", "oductions"},
                                  {"1;31", ")"},
                                  {"0", ""}};
  std::string line;
  appendSegments(line, kWords);
  line += ' ';
  appendSegments(line, makers);
  line += kLeftMargin;
  return line;
}

std::string singlePixelExport(const TrvPicture& picture) {
  return exportText(picture, false);
}

std::string doublePixelExport(const TrvPicture& picture) {
  return exportText(picture, true);
}

}  // namespace trevola::formats
