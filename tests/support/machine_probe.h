#pragma once
// What the tests read of the machine that the program never asks for: the
// text cursor and the pointer's show count.

#include "machine/machine.h"

namespace trevola::machine {

struct MachineProbe {
  static int cursorRow(const Machine& machine) { return machine.cursorRow_; }
  static int cursorColumn(const Machine& machine) { return machine.cursorColumn_; }
  // 0 shown, below 0 hidden by that many more hides than shows.
  static int pointerCounter(const Machine& machine) { return machine.pointerCounter_; }
};

}  // namespace trevola::machine
