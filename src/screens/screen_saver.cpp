#include "screens/screen_saver.h"

namespace trevola::screens {

void screenSaver(core::Context&, SaverState&) {}

}  // namespace trevola::screens
