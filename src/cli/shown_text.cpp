/*
 * Builds a printable copy of a byte string in one pass from left to right. Printable ASCII and the
 * sequences printableUtf8 accepts are copied; other bytes are escaped one at a time, by a letter
 * where C has one and in octal otherwise.
 */
#include "cli/shown_text.h"

#include <array>

namespace trevola::cli {

namespace {

// Always three digits, so a digit that follows in the text cannot be read as part of the escape:
// 0x1B gives 0, 3 and 3, hence \033.
void appendOctal(std::string& out, unsigned char byte) {
  out += '\\';
  out += static_cast<char>('0' + (byte >> 6));
  out += static_cast<char>('0' + ((byte >> 3) & 7));
  out += static_cast<char>('0' + (byte & 7));
}

// The letter of a C escape for the byte, or 0 when it has none.
char escapeLetter(unsigned char byte) {
  constexpr std::array<char, 14> kLetters{0, 0, 0, 0, 0, 0, 0, 'a', 'b', 't', 'n', 'v', 'f', 'r'};
  return byte < kLetters.size() ? kLetters[byte] : 0;
}

// The length of the well-formed UTF-8 character at `at` that is no C1
// control, or 0.
std::size_t printableUtf8(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                             : lead >= 0xE0                 ? 3
                             : lead >= 0xC2 && lead <= 0xDF ? 2
                                                            : 0;
  if (length == 0 || at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    // A continuation byte has 10 as its top two bits. In C3 28 the second byte has not, so shown
    // escapes C3 as \303 and then prints 28 as '('.
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 0;
  }
  const auto second = static_cast<unsigned char>(text[at + 1]);
  if (lead == 0xC2 && second < 0xA0) return 0;   // U+0080..U+009F, the C1 controls
  if (lead == 0xE0 && second < 0xA0) return 0;   // overlong
  if (lead == 0xED && second >= 0xA0) return 0;  // surrogates
  if (lead == 0xF0 && second < 0x90) return 0;   // overlong
  if (lead == 0xF4 && second >= 0x90) return 0;  // beyond U+10FFFF
  return length;
}

}  // namespace

std::string shown(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    // The backslash is left out here and doubled below, so that one in the text differs from one
    // that starts an escape.
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      out += static_cast<char>(byte);
      ++at;
    } else if (const std::size_t length = byte >= 0x80 ? printableUtf8(text, at) : 0) {
      out.append(text.substr(at, length));
      at += length;
    } else {
      if (byte == '\\') {
        out += "\\\\";
      } else if (const char letter = escapeLetter(byte)) {
        out += '\\';
        out += letter;
      } else {
        appendOctal(out, byte);
      }
      ++at;
    }
  }
  return out;
}

}  // namespace trevola::cli
