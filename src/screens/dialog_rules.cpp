/*
 * Decides what clicks and keys mean in the save/load dialog, without drawing or keeping state. The
 * button row takes two steps, inButtonRow by y and then buttonRowHit by x. Keys go through
 * classifyDialogKey, whose action nameAfterKey applies to the name.
 */
#include "screens/dialog_rules.h"

#include "layout/editor_layout.h"

namespace trevola::screens {

namespace {

bool between(int v, int lowExclusive, int highExclusive) {
  // Both bounds lie outside the box: 154 and 211 admit 155..210.
  return v > lowExclusive && v < highExclusive;
}

}  // namespace

bool inStripColumn(int x) {
  // The left edge itself counts, unlike in the boxes below, and there is no right-hand limit.
  return x >= layout::kStripColumnHit.left;
}

bool onFormatValue(int x, int y) {
  return between(x, 154, 211) && between(y, 20, 33);
}

bool onPixelLabel(int x, int y) {
  return between(x, 25, 213) && between(y, 65, 78);
}

bool inButtonRow(int y) {
  return between(y, 160, 174);
}

ButtonRowHit buttonRowHit(int x) {
  if (between(x, 23, 85)) return ButtonRowHit::kSave;
  if (between(x, 99, 161)) return ButtonRowHit::kLoad;
  if (between(x, 177, 217)) return ButtonRowHit::kClose;
  return ButtonRowHit::kNone;
}

PromptHit overwritePromptHit(int x, int y) {
  if (!between(y, 136, 143)) return PromptHit::kNone;
  if (between(x, 44, 115)) return PromptHit::kOverwrite;
  if (between(x, 142, 187)) return PromptHit::kCancel;
  return PromptHit::kNone;
}

PromptHit overwritePromptKey(std::string_view key) {
  // Matching is exact, so a capital "C" or "O" gives kNone.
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
  // Full stop and comma lie inside the range tested below, as does the backquote above, so they
  // must be caught first.
  if (key == "." || key == ",") return DialogKey::kNone;
  if (key == "\b") return DialogKey::kBackspace;
  // Text comparison as every key test makes it: a single character 33..126.
  if (key >= "!" && key <= "~") return DialogKey::kAppend;
  return DialogKey::kNone;
}

std::string nameAfterKey(const std::string& name, DialogKey action, std::string_view key) {
  if (action == DialogKey::kBackspace && !name.empty()) return name.substr(0, name.size() - 1);
  // A name of 7 characters grows to 8 and then stays as it is. The key is appended whole, so the
  // limit counts on its being one character.
  if (action == DialogKey::kAppend && name.size() < kNameLength) return name + std::string(key);
  return name;
}

std::string fullFileName(const std::string& name, FileFormat format) {
  return name + (format == FileFormat::kTrv ? ".trv" : ".ans");
}

}  // namespace trevola::screens
