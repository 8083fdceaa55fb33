#pragma once
// Helpers for tests that look at the machine's screen and files: pixels read
// and painted without a service call, the text on the screen, and the file
// helpers.

#include <cstdint>

#include "machine/machine.h"
#include "support/files.h"
#include "support/screen_text.h"

namespace trevola::testing {

// The pixel as the screen memory holds it, read without a service call.
inline int pixelAt(const machine::Machine& machine, int x, int y) {
  return machine.screen()[static_cast<std::size_t>(y * machine::kScreenWidth + x)];
}

inline int countColour(const machine::Machine& machine, int colour) {
  int count = 0;
  for (const auto p : machine.screen()) count += p == colour ? 1 : 0;
  return count;
}

// Fills the whole screen memory with one colour, without a service call.
inline void paintScreen(machine::Machine& machine, int colour) {
  for (auto& p : machine.screenForLibrary()) p = static_cast<std::uint8_t>(colour);
}

}  // namespace trevola::testing
