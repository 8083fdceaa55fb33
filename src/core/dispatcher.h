#pragma once
// Turns a KeyCommand, typed or clicked, into its operation: a table of keys
// and their commands, tested in order.

#include <string>

#include "core/program.h"

namespace trevola::core {

// The key of the strip copy, which sets the StripSlot that "m" pastes.
inline constexpr const char* kStripCopyKey = "n";

// Runs the command of the KeyCommand the loop holds; a KeyCommand that no row
// holds only resets the idle count.
Next dispatchKept(Program& program);
// Sets the KeyCommand and runs the dispatcher.
Next dispatch(Program& program, std::string keyCommand);

}  // namespace trevola::core
