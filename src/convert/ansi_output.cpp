/*
 * Turns the three block bytes of code page 437 into UTF-8 in one pass over the text.
 */
#include "convert/ansi_output.h"

namespace trevola::convert {

std::string blocksAsUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size() * 2);
  for (const char c : cp437) {
    // Without the cast, a signed char would hold 0xDB as a negative number and match no case.
    switch (static_cast<unsigned char>(c)) {
      case 0xDB:
        out += "\u2588";
        break;
      case 0xDC:
        out += "\u2584";
        break;
      case 0xDF:
        out += "\u2580";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace trevola::convert
