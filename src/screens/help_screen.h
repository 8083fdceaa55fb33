#pragma once
// The help screen: the commands and mouse buttons in coloured text.

#include "modes/context.h"

namespace trevola::screens {

// The dispatcher's "h": keeps the Canvas and the Strip, shows the help screen
// until a key, and puts both back. Ends with kEditorReturn, the editor
// screen's redraw.
modes::Next helpScreen(modes::Context& context);

}  // namespace trevola::screens
