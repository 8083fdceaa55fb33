#pragma once
// Turns a KeyCommand, typed or clicked, into its operation.

#include "core/program.h"

namespace trevola::core {

// The key of the strip copy, which sets the StripSlot that "m" pastes.
inline constexpr const char* kStripCopyKey = "n";

// Runs the command of the KeyCommand the loop holds.
Next dispatchKept(Program& program);

}  // namespace trevola::core
