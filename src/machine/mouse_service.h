#pragma once
// The program's mouse service: calls the driver through one register record.
// Only a read (kReadState) sets the buttons and position registers, so after a
// show or a hide the record still holds the state of the last read.

#include "machine/machine.h"

namespace trevola::machine {

struct MouseRecord {
  MouseState last{};
};

// The screen column of a read: the driver's horizontal position halved, as
// the program takes it.
inline int screenX(const MouseState& state) {
  return screenColumnAt(state.horizontal);
}

inline MouseState callMouse(Machine& machine, MouseRecord& record, int function) {
  const MouseState state = machine.mouse(function);
  if (function == Machine::kReadState) record.last = state;
  return record.last;
}
inline void showPointer(Machine& machine, MouseRecord& record) {
  callMouse(machine, record, Machine::kShowPointer);
}
inline void hidePointer(Machine& machine, MouseRecord& record) {
  callMouse(machine, record, Machine::kHidePointer);
}
inline MouseState readMouse(Machine& machine, MouseRecord& record) {
  return callMouse(machine, record, Machine::kReadState);
}

// Reads the mouse until no button is pressed; returns at once when the last
// read had none.
inline void waitButtonsUp(Machine& machine, MouseRecord& record) {
  while (record.last.buttons != 0) readMouse(machine, record);
}

// Waits for a key (which is taken from the buffer) or a button, then for the
// buttons' release. A button down at the last read counts at once.
inline void waitKeyOrButton(Machine& machine, MouseRecord& record) {
  while (machine.pollKeyboard().empty() && record.last.buttons == 0) readMouse(machine, record);
  waitButtonsUp(machine, record);
}

}  // namespace trevola::machine
