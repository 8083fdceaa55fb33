#include "screens/help_screen.h"

namespace trevola::screens {

void helpScreen(core::Context&) {}

}  // namespace trevola::screens
