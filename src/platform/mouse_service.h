#pragma once
// The program's mouse service: calls the driver and keeps what the last call
// returned, which several screens read.

#include "platform/machine.h"

namespace trevola::platform {

struct MouseRecord {
  MouseState last{};
};

inline MouseState callMouse(Machine& machine, MouseRecord& record, int function) {
  record.last = machine.mouse(function);
  return record.last;
}
inline void showPointer(Machine& machine, MouseRecord& record) {
  callMouse(machine, record, 1);
}
inline void hidePointer(Machine& machine, MouseRecord& record) {
  callMouse(machine, record, 2);
}
inline MouseState readMouse(Machine& machine, MouseRecord& record) {
  return callMouse(machine, record, 3);
}

// Reads the mouse until no button is pressed; returns at once when the last
// read had none.
inline void waitButtonsUp(Machine& machine, MouseRecord& record) {
  while (record.last.buttons != 0) readMouse(machine, record);
}

// R(k, c): k x r + c to the nearest integer, ties to even, r a fresh draw in [0, 1).
inline int randomColour(Machine& machine, int k, int c) {
  const float r = machine.rnd();
  return roundToInt(static_cast<double>(static_cast<float>(k) * r + static_cast<float>(c)));
}

}  // namespace trevola::platform
