#pragma once
// The bulletin-board colour codes, PCBoard's @X and Avatar's AVT/0, turned into
// the ANSI escape sequences that mean the same, so that the ANSI reader's
// terminal draws them.

#include <cstdint>
#include <span>
#include <string>

namespace trevola::convert {

// @Xbf sets background b and foreground f (hexadecimal digits, a background of
// 8..F bright, so the text is read with iCE colours); @CLS@ clears the screen
// and @POS:n@ moves to column n. Anything else stays as it is.
std::string pcboardAsAnsi(std::span<const std::uint8_t> text);

// ^L clears the screen to cyan, ^Y c n repeats c n times, ^V ^A a sets the
// attribute, ^V ^B blink, ^V ^C..^F move up, down, left and right, ^V ^G
// clears to the end of the line and ^V ^H r c moves to row r, column c.
std::string avatarAsAnsi(std::span<const std::uint8_t> text);

}  // namespace trevola::convert
