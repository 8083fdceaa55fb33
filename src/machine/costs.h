#pragma once
// The machine's nominal speed: what each service costs in virtual microseconds.
// Calibrated so that the program feels like it did on a mid-1990s PC: a quiet
// editor pass (one mouse read, two coordinate prints, one keyboard poll) takes
// about 2 ms, so 32001 quiet passes last about a minute.
//
// The animations run at these rates of virtual time:
// - strip preview at step 1: about 12 frames a second going down (one window
//   capture and 4000 two-pixel lines a frame, 81 ms) and 18 going up (4000
//   pixels, 56 ms); one down-and-up cycle takes about 21 s;
// - screen saver: about 1000 frames a second (a mouse read, a line and a
//   keyboard poll, about 1 ms), so its colour rises about 100 times a second and
//   the screen is cleared about every 5 s;
// - full-screen editor: about 1100 quiet passes a second (a mouse read and a
//   keyboard poll).

#include <cstdint>

namespace trevola::machine {

using Micros = std::int64_t;

namespace cost {
inline constexpr Micros kServiceCall = 5;          // any service, before its own work
inline constexpr Micros kMouseRead = 515;          // interrupt 33h function 3
inline constexpr Micros kMouseShowHide = 100;      // interrupt 33h functions 1 and 2
inline constexpr Micros kKeyboardPoll = 395;       // one poll of the keyboard buffer
inline constexpr Micros kPrintCall = 415;          // one print statement
inline constexpr Micros kPrintPerChar = 40;        // each character drawn by print
inline constexpr Micros kPixelCall = 2;            // set or read one pixel
inline constexpr Micros kDrawCall = 8;             // line, box, circle, flood fill
inline constexpr Micros kBlockCall = 60;           // block copy or put
inline constexpr double kPerPixelWritten = 0.1;    // each pixel a line or box writes
inline constexpr double kPerBlockByte = 0.05;      // each byte a block copy or put moves
inline constexpr Micros kFileCall = 2000;          // open, close, find first
inline constexpr double kPerFileByte = 0.5;        // each byte read or written
inline constexpr Micros kScaledTextPerChar = 150;  // display library, per character
}  // namespace cost

// Mode 13h refreshes at 70 frames per second.
inline constexpr Micros kFrameMicros = 1'000'000 / 70;

}  // namespace trevola::machine
