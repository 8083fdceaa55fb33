#pragma once
// The title screen and the intro banner.

#include "display/display_library.h"
#include "platform/machine.h"
#include "platform/mouse_service.h"

namespace trevola::screens {

// Draws the title over whatever the screen shows and waits for a key (which is
// consumed) or a mouse button, then for the buttons' release.
void titleScreen(platform::Machine& machine, display::DisplayLibrary& library,
                 platform::MouseRecord& mouse);
// Four rows of the group name in the Canvas area.
void introBanner(platform::Machine& machine, display::DisplayLibrary& library);

}  // namespace trevola::screens
