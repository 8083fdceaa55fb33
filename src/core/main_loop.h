#pragma once
// The editor's idle state: one pass reads the mouse once, reacts to it, prints
// the cell coordinates, counts quiet passes and polls the keyboard.

#include "core/program.h"

namespace trevola::core {

Next mainLoopPass(Program& program);

// EditWindow top from the pointer row: a multiple of 10 unless the snap flag is
// set, at most 150. Replaces pointer y.
void snapWindowTop(Program& program);
// Redraws the highlight frame when the pointer is over the StripColumn.
void frameRefresh(Program& program);
// Sets the KeyCommand and runs the dispatcher.
Next dispatch(Program& program, std::string keyCommand);

}  // namespace trevola::core
