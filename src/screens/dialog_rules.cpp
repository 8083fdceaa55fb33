/*
 * Turns pointer positions and key strings into the answers the save/load dialog acts on, without
 * keeping any state. The hit tests compare against the layout rectangles. The key tests compare
 * whole strings, and the empty string of an idle keyboard poll gives kNone.
 */
#include "screens/dialog_rules.h"

#include "layout/dialog_layout.h"
#include "layout/editor_layout.h"

namespace trevola::screens {

// Has no right or vertical bound: a point at or beyond the left edge counts at whatever height.
bool inStripColumn(int x) {
  return x >= layout::kStripColumnHit.left;
}

bool onFormatValue(int x, int y) {
  return layout::kFormatValueHit.contains(x, y);
}

bool onPixelLabel(int x, int y) {
  return layout::kPixelHit.contains(x, y);
}

// SAVE's vertical span stands for the whole row, so LOAD and (X) must share it in the layout.
bool inButtonRow(int y) {
  return layout::kSaveHit.spansY(y);
}

ButtonRowHit buttonRowHit(int x) {
  if (layout::kSaveHit.spansX(x)) return ButtonRowHit::kSave;
  if (layout::kLoadHit.spansX(x)) return ButtonRowHit::kLoad;
  if (layout::kCloseHit.spansX(x)) return ButtonRowHit::kClose;
  return ButtonRowHit::kNone;
}

PromptHit overwritePromptHit(int x, int y) {
  if (layout::kOverwriteHit.contains(x, y)) return PromptHit::kOverwrite;
  if (layout::kCancelHit.contains(x, y)) return PromptHit::kCancel;
  return PromptHit::kNone;
}

PromptHit overwritePromptKey(std::string_view key) {
  if (key == " " || key == "\x1b" || key == "c") return PromptHit::kCancel;
  if (key == "\r" || key == "o") return PromptHit::kOverwrite;
  return PromptHit::kNone;
}

DialogKey classifyDialogKey(std::string_view key) {
  if (key == "\x1b") return DialogKey::kClose;
  if (key == "\r") return DialogKey::kSave;
  if (key == "`") return DialogKey::kStepSlot;
  if (key == "\t") return DialogKey::kTogglePixel;
  if (key == " ") return DialogKey::kAppend;
  // Tested before the range below, which would otherwise append them.
  if (key == "." || key == ",") return DialogKey::kNone;
  if (key == "\b") return DialogKey::kBackspace;
  // Text comparison as every key test makes it: a single character 33..126.
  if (key >= "!" && key <= "~") return DialogKey::kAppend;
  return DialogKey::kNone;
}

// A ninth character, or a backspace on an empty name, returns the name unchanged, and the dialog
// then skips redrawing the field.
std::string nameAfterKey(const std::string& name, DialogKey action, std::string_view key) {
  if (action == DialogKey::kBackspace && !name.empty()) return name.substr(0, name.size() - 1);
  if (action == DialogKey::kAppend && name.size() < kNameLength) return name + std::string(key);
  return name;
}

std::string fullFileName(const std::string& name, FileFormat format) {
  return name + (format == FileFormat::kTrv ? ".trv" : ".ans");
}

}  // namespace trevola::screens
