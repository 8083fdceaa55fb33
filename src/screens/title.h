#pragma once
// The title screen and the intro banner.

#include "display/display_library.h"
#include "machine/machine.h"
#include "machine/mouse_service.h"

namespace trevola::screens {

// Draws the title over whatever the screen shows and waits for a key (which is
// consumed) or a mouse button, then for the buttons' release.
void titleScreen(machine::Machine& machine, display::DisplayLibrary& library,
                 machine::MouseRecord& mouse);
// Four rows of the group name in the Canvas area.
void introBanner(machine::Machine& machine, display::DisplayLibrary& library);

}  // namespace trevola::screens
