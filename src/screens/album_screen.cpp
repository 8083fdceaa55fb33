#include "screens/album_screen.h"

namespace trevola::screens {

core::Next albumScreen(core::Context&) {
  return core::Next::kMainLoop;
}

}  // namespace trevola::screens
