#pragma once
// The machine as a back-end sees it: what it may put in (keys, characters, the
// mouse state), the clock, the counters that say what the program has read
// since, and the screen to present, read-only. Nothing here draws or reaches
// the program's services; a back-end is handed this port on every tick.
//
// Everything the machine takes from outside passes here, so a record of these
// calls, with the virtual time of each, is a record of the whole session.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "machine/machine.h"

namespace trevola::machine {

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
  // Clamped to the driver's range: 0..639 (even) by 0..199.
  void setMouse(int horizontal, int vertical, int buttons) {
    machine_.setMouse(horizontal, vertical, buttons);
  }

  // --- the clock ---
  Micros now() const { return machine_.now(); }
  // Moves virtual time on without a tick, for a back-end that waits for the host.
  void advance(Micros micros) { machine_.now_ += micros; }

  // --- what the program has read ---
  std::size_t keysWaiting() const { return machine_.keysWaiting(); }
  std::uint64_t keysRemoved() const { return machine_.keysRemoved(); }
  std::uint64_t mouseReads() const { return machine_.mouseReads(); }
  std::uint64_t keyboardPolls() const { return machine_.keyboardPolls(); }
  bool failed() const { return machine_.failed(); }

  // --- what to present ---
  std::span<const std::uint8_t> screen() const { return machine_.screen(); }
  bool pointerVisible() const { return machine_.pointerVisible(); }
  MouseState mouseState() const { return machine_.mouseState(); }

  // The folder the program's files are in, for a back-end that keeps it elsewhere too.
  const std::filesystem::path& currentDirectory() const { return machine_.currentDirectory(); }

 private:
  Machine& machine_;
};

}  // namespace trevola::machine
