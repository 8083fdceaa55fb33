#pragma once
// The editor's idle state: one pass reads the mouse once, reacts to it, prints
// the cell coordinates, counts quiet passes and polls the keyboard.

#include "core/program.h"

namespace trevola::core {

Next mainLoopPass(Program& program);

}  // namespace trevola::core
