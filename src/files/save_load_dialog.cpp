/*
 * Returns to the main loop at once and uses no argument.
 */
#include "files/save_load_dialog.h"

namespace trevola::files {

core::Next saveLoadDialog(core::Context&, DialogState&, FileFormat) {
  return core::Next::kMainLoop;
}

}  // namespace trevola::files
