/*
 * Draws enlarged text straight into screen memory and moves whole screens to and from files. Each
 * routine first copies its text into the one shared buffer, which cuts it at 63 characters or at
 * the first zero byte. Outside mode 13h, or with an empty name, the file routines return kNone
 * without doing anything, so kNone alone does not prove that a file was written or read.
 */
#include "display/display_library.h"

#include <algorithm>
#include <cstring>

namespace trevola::display {

namespace {

// Copies at most 63 characters and a terminating zero into the working area;
// returns how many characters there are before the first zero.
std::size_t fillTextBuffer(DisplayLibrary& library, std::string_view text) {
  // Leaves room for the zero: a text of 70 characters is cut to 63. One with a zero byte after two
  // characters counts as 2.
  const std::size_t count = std::min(text.size(), kTextBufferSize - 1);
  std::memcpy(library.textBuffer.data(), text.data(), count);
  library.textBuffer[count] = 0;
  return static_cast<std::size_t>(
      std::find(library.textBuffer.begin(), library.textBuffer.begin() + count, 0) -
      library.textBuffer.begin());
}

}  // namespace

void scaledText(machine::Machine& machine, DisplayLibrary& library, int x, int y,
                std::string_view text, int colour, int scale) {
  // Charged before the early return, so a call that draws nothing still costs its time.
  machine.chargeLibraryTime(machine::cost::kServiceCall);
  if (machine.videoMode() != machine::kMode13h || text.empty()) return;
  const std::size_t count = fillTextBuffer(library, text);
  // Keeps the scale within 1 to 8 by wrapping: 9 becomes 1 and 0 becomes 8.
  const int s = ((scale - 1) & 7) + 1;
  // A colour of -200 becomes 0xFF38: background 255, which is skipped, and foreground 56.
  const auto word = colourWord(colour);
  const int colours[2] = {word >> 8, word & 0xFF};  // [0] background, [1] foreground
  const auto font = machine::font8x8();
  auto screen = machine.screenForLibrary();
  constexpr int kHeight = 8;
  for (std::size_t i = 0; i < count; ++i) {
    const int left = x + static_cast<int>(i) * 8 * s;
    for (int g = 0; g < kHeight; ++g) {
      // Each character has eight font bytes, one per row, with the highest bit leftmost.
      const std::uint8_t bits = font[library.textBuffer[i] * 8u + static_cast<unsigned>(g)];
      for (int repeat = 0; repeat < s; ++repeat) {
        const long long rowStart = static_cast<long long>(y + g * s + repeat) * 320 + left;
        for (int bit = 0; bit < 8; ++bit) {
          const int c = colours[(bits >> (7 - bit)) & 1];
          if (c == kTransparent) continue;
          for (int k = 0; k < s; ++k) {
            const long long at = rowStart + bit * s + k;
            // Only the ends of screen memory are checked. A character at x = 316 therefore
            // continues at column 0 of the next row from its fifth pixel on.
            if (at >= 0 && at < machine::kScreenBytes)
              screen[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(c);
          }
        }
      }
    }
    machine.chargeLibraryTime(machine::cost::kScaledTextPerChar);
  }
}

machine::FileError screenImageSave(machine::Machine& machine, DisplayLibrary& library,
                                   std::string_view name) {
  if (machine.videoMode() != machine::kMode13h || name.empty()) return machine::FileError::kNone;
  const std::size_t count = fillTextBuffer(library, name);
  const std::string_view stored(reinterpret_cast<const char*>(library.textBuffer.data()), count);
  // Reached when the name begins with a zero byte. The view points into the shared buffer, so no
  // other library call may come before its last use.
  if (stored.empty()) return machine::FileError::kBadFileName;
  return machine.replaceFile(stored, machine.screen());
}

machine::FileError screenImageLoad(machine::Machine& machine, DisplayLibrary& library,
                                   std::string_view name) {
  if (machine.videoMode() != machine::kMode13h || name.empty()) return machine::FileError::kNone;
  const std::size_t count = fillTextBuffer(library, name);
  const std::string_view stored(reinterpret_cast<const char*>(library.textBuffer.data()), count);
  if (stored.empty()) return machine::FileError::kBadFileName;
  // The prefix limit keeps the copy below within screen memory however long the file is.
  const auto bytes = machine.readFilePrefix(stored, machine::kScreenBytes);
  // The file channel does not say why a file could not be read; DOS calls
  // any refused open an access error.
  if (!bytes) return machine::FileError::kAccessError;
  std::copy(bytes->begin(), bytes->end(), machine.screenForLibrary().begin());
  return machine::FileError::kNone;
}

}  // namespace trevola::display
