#pragma once
// A short notice that a file could not be written or read, with the message
// DOS gives for the error.

#include <string_view>

#include "display/display_library.h"
#include "machine/file_channel.h"
#include "machine/machine.h"
#include "machine/mouse_service.h"

namespace trevola::screens {

// Draws the notice over the middle of the screen and waits for a key (which is
// consumed) or a mouse button, then for the buttons' release. The caller hides
// the pointer and redraws what the notice covered.
void reportFileFailure(machine::Machine& machine, display::DisplayLibrary& library,
                       machine::MouseRecord& mouse, std::string_view heading,
                       machine::FileError error);

}  // namespace trevola::screens
