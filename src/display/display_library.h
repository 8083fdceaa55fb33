#pragma once
// The program's own mode-13h routines: text from the 8 x 8 BIOS font with every
// font pixel enlarged, and raw screen image files.

#include <array>
#include <cstdint>
#include <string_view>

#include "machine/machine.h"

namespace trevola::display {

inline constexpr std::size_t kTextBufferSize = 64;  // 63 characters and a zero byte
inline constexpr int kTransparent = 255;

// The library's one working area; every call rewrites it before use.
struct DisplayLibrary {
  std::array<std::uint8_t, kTextBufferSize> textBuffer{};
};

// Colour word: low byte foreground, high byte background, 255 leaving that
// class of pixels unchanged. A negative word -v draws colour 256 - v on a
// transparent background.
inline std::uint16_t colourWord(int value) {
  return static_cast<std::uint16_t>(value);
}

// Draws text at (x, y) with every font pixel a block of s x s, s = ((scale - 1) AND 7) + 1.
// Draws nothing unless the screen is in mode 13h.
void scaledText(machine::Machine& machine, DisplayLibrary& library, int x, int y,
                std::string_view text, int colour, int scale);

// Writes the screen memory to the file, replacing it only when complete. The
// result is for callers that report failures; the operation itself shows nothing.
machine::FileError screenImageSave(machine::Machine& machine, DisplayLibrary& library,
                                   std::string_view name);
// Replaces the screen memory by the file's first 64000 bytes; a file that
// cannot be read changes nothing, a short one only the first pixels. The
// result is for callers that report failures, as for the save.
machine::FileError screenImageLoad(machine::Machine& machine, DisplayLibrary& library,
                                   std::string_view name);

}  // namespace trevola::display
