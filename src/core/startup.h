#pragma once
// From program start to the first pass of the event loop.

#include "core/program.h"

namespace trevola::core {

inline constexpr const char* kAlbumFile = "trevola.pix";

// Start-up steps 1 to 13; returns what the driving loop goes on with.
Next startUp(Program& program);

}  // namespace trevola::core
