#pragma once
// The save/load dialog: format, pixel mode and a file name of up to eight
// characters, over the left of the screen while the StripColumn stays visible.

#include <string>

#include "modes/context.h"
#include "screens/dialog_rules.h"

namespace trevola::screens {

// What the dialog keeps between openings.
struct DialogState {
  bool pixelDouble = true;  // DOUBLE at program start
  std::string name;         // the entered name, 0..8 characters
};

// The dispatcher's "l" (TRV) and TAB (ANSI). Ends with kEditorReturn.
modes::Next saveLoadDialog(modes::Context& context, DialogState& dialog, FileFormat preset);

}  // namespace trevola::screens
