#pragma once
// The machine as a back-end sees it: what it may put in (keys, characters,
// the pointer as a screen pixel and its buttons), the clock, the counters that
// say what the program has read since, and the screen to present, read-only.
// Nothing here draws or reaches the program's services; a back-end is handed
// this port on every tick.
//
// Everything the machine takes from outside passes here, so a record of these
// calls, with the virtual time of each, is a record of the whole session.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "machine/machine.h"

namespace trevola::machine {

// The mouse as a back-end gives and sees it: a screen pixel and the buttons.
struct Pointer {
  int x = 0, y = 0;  // screen pixel
  int buttons = 0;   // bit 0 left, bit 1 right, bit 2 middle
  bool operator==(const Pointer&) const = default;
};

class HostPort {
 public:
  explicit HostPort(Machine& machine) : machine_(machine) {}

  // --- input ---
  // Both return false when the full keyboard buffer drops the key.
  bool pushKey(std::string key) {
    return machine_.pushKey(std::move(key));
  }  // as the BIOS stores it
  bool typeCharacter(char character) {
    return machine_.typeCharacter(character);
  }  // case follows Shift and Caps Lock
  void toggleCapsLock() { machine_.toggleCapsLock(); }
  bool capsLock() const { return machine_.capsLock(); }
  // The pointer at screen pixel (x, y), clamped to the screen: 0..319 by 0..199.
  // The mouse driver turns x into its own units for the program.
  void setPointer(int x, int y, int buttons) { machine_.setPointer(x, y, buttons); }

  // --- the clock ---
  Micros now() const { return machine_.now(); }
  // Moves virtual time on without a tick, for a back-end that waits for the host.
  void advance(Micros micros) { machine_.advanceByHost(micros); }

  // --- what the program has read ---
  std::size_t keysWaiting() const { return machine_.keysWaiting(); }
  std::uint64_t keysRemoved() const { return machine_.keysRemoved(); }
  std::uint64_t mouseReads() const { return machine_.mouseReads(); }
  std::uint64_t keyboardPolls() const { return machine_.keyboardPolls(); }
  bool failed() const { return machine_.failed(); }

  // --- what to present ---
  std::span<const std::uint8_t> screen() const { return machine_.screen(); }
  bool pointerVisible() const { return machine_.pointerVisible(); }
  Pointer pointer() const {
    const MouseState mouse = machine_.mouseState();
    return {screenColumnAt(mouse.horizontal), mouse.vertical, mouse.buttons};
  }

  // The folder the program's files are in, for a back-end that keeps it elsewhere too.
  const std::filesystem::path& currentDirectory() const { return machine_.currentDirectory(); }

 private:
  Machine& machine_;
};

}  // namespace trevola::machine
