/*
 * Translates between code page 437 bytes, Unicode characters and glyph numbers, and reads UTF-8.
 * kLow, kDelete and kHigh give the character of a byte; kByCodePoint, built from the same tables
 * at compile time, gives the byte of a character, so a changed table entry changes both
 * directions. decodeUtf8 is the step beneath isUtf8Text, which walks a whole text with it. The
 * cell-width tests stand apart and look only at fixed ranges.
 */
#include "convert/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace trevola::convert {

namespace {

// Bytes 1..31 and 127 as DOS shows them, then 128..255.
constexpr std::array<char32_t, 32> kLow{
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  //
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  //
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  //
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
// Kept apart from the tables because bytes 32..126 between them are plain ASCII and stand for
// themselves.
constexpr char32_t kDelete = 0x2302;
constexpr std::array<char32_t, 128> kHigh{
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  //
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  //
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  //
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  //
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  //
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  //
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  //
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  //
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

using Entry = std::pair<char32_t, std::uint8_t>;

// Every glyph byte with its character, sorted by character, for the way back;
// with the look-alikes that text editors write for three of them.
constexpr std::array<Entry, 163> byCodePoint() {
  // 163 is 31 low glyphs, one for 0x7F, 128 high ones and 3 look-alikes. The count must grow with
  // each added look-alike: one too few fails to compile, one too many leaves a zero entry that
  // would give U+0000 a glyph.
  std::array<Entry, 163> entries{};
  std::size_t n = 0;
  // Byte 0 is left out: it shows as a space, and a space has to go back to 0x20, which glyphOf
  // settles before it searches.
  for (std::size_t b = 1; b < kLow.size(); ++b)
    entries[n++] = {kLow[b], static_cast<std::uint8_t>(b)};
  entries[n++] = {kDelete, 0x7F};
  for (std::size_t b = 0; b < kHigh.size(); ++b) {
    entries[n++] = {kHigh[b], static_cast<std::uint8_t>(0x80 + b)};
  }
  entries[n++] = {0x03B2, 0xE1};  // Greek beta for the sharp s
  entries[n++] = {0x03BC, 0xE6};  // Greek mu for the micro sign
  entries[n++] = {0x2126, 0xEA};  // the ohm sign for omega
  std::sort(entries.begin(), entries.end());
  return entries;
}

constexpr std::array<Entry, 163> kByCodePoint = byCodePoint();

// Writes at most three bytes, enough because no character in the tables lies above U+FFFF. U+2588
// becomes E2 96 88.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool inAny(char32_t c, std::span<const std::pair<char32_t, char32_t>> ranges) {
  return std::any_of(ranges.begin(), ranges.end(),
                     [c](const auto& range) { return c >= range.first && c <= range.second; });
}

}  // namespace

char32_t codePointOf(std::uint8_t cp437) {
  if (cp437 < kLow.size()) return kLow[cp437];
  if (cp437 == 0x7F) return kDelete;
  if (cp437 < 0x80) return cp437;
  return kHigh[cp437 - 0x80u];
}

std::optional<Glyph> glyphOf(char32_t codePoint) {
  if (codePoint >= 0x20 && codePoint < 0x7F) return static_cast<Glyph>(codePoint);
  // The probe carries byte 0, so it sorts no later than an entry with the same character and
  // lower_bound stops on that entry.
  const auto found =
      std::lower_bound(kByCodePoint.begin(), kByCodePoint.end(), Entry{codePoint, 0});
  if (found != kByCodePoint.end() && found->first == codePoint) return found->second;
  // Reached only by block elements the table lacks: U+2588 was already found as 0xDB, while U+2596
  // gives 256 + 22 = 278.
  if (codePoint >= kBlockElementsStart && codePoint < kBlockElementsStart + kBlockElements) {
    return static_cast<Glyph>(kFirstBlockElement + (codePoint - kBlockElementsStart));
  }
  return std::nullopt;
}

std::string cp437AsUtf8(std::string_view cp437) {
  std::string out;
  for (const char c : cp437) appendUtf8(out, codePointOf(static_cast<std::uint8_t>(c)));
  return out;
}

// `at` must lie inside `bytes`, as the lead byte is read unchecked. codePoint is written only on
// success.
std::size_t decodeUtf8(std::span<const std::uint8_t> bytes, std::size_t at, char32_t& codePoint) {
  const std::uint8_t lead = bytes[at];
  if (lead < 0x80) return codePoint = lead, 1;
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || at + length > bytes.size()) return 0;
  char32_t c = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const std::uint8_t next = bytes[at + i];
    if ((next & 0xC0) != 0x80) return 0;
    c = c << 6 | (next & 0x3F);
  }
  // Indexed by length, the least value that needs that many bytes. C0 80 decodes to 0, below 0x80,
  // and is refused as overlong.
  constexpr std::array<char32_t, 5> kSmallest{0, 0, 0x80, 0x800, 0x10000};
  if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  codePoint = c;
  return length;
}

bool isUtf8Text(std::span<const std::uint8_t> text) {
  bool beyondAscii = false;
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    const std::size_t used = decodeUtf8(text, i, c);
    if (used == 0) return false;
    beyondAscii = beyondAscii || used > 1;
    i += used;
  }
  // Empty and pure ASCII text end up here as false, since nothing in them tells the encodings
  // apart.
  return beyondAscii;
}

bool takesNoCell(char32_t c) {
  static constexpr std::array<std::pair<char32_t, char32_t>, 9> kNoCell{{
      {0x0300, 0x036F},
      {0x1AB0, 0x1AFF},
      {0x1DC0, 0x1DFF},
      {0x200B, 0x200F},
      {0x2060, 0x2064},
      {0x20D0, 0x20FF},
      {0xFE00, 0xFE0F},
      {0xFEFF, 0xFEFF},
      {0xE0100, 0xE01EF},
  }};
  return inAny(c, kNoCell);
}

bool takesTwoCells(char32_t c) {
  static constexpr std::array<std::pair<char32_t, char32_t>, 10> kWide{{
      {0x1100, 0x115F},
      {0x2E80, 0x303E},
      {0x3041, 0xA4CF},
      {0xAC00, 0xD7A3},
      {0xF900, 0xFAFF},
      {0xFE30, 0xFE4F},
      {0xFF00, 0xFF60},
      {0xFFE0, 0xFFE6},
      {0x1F300, 0x1FAFF},
      {0x20000, 0x3FFFD},
  }};
  return inAny(c, kWide);
}

}  // namespace trevola::convert
