#pragma once
// The save/load dialog's decisions as pure functions: hit boxes, what a key
// does, the name field and the full file name.

#include <string>
#include <string_view>

namespace trevola::screens {

enum class FileFormat { kTrv, kAnsi };

inline constexpr std::size_t kNameLength = 8;

// Pointer positions are screen pixels (the driver's horizontal halved).
bool inStripColumn(int x);
bool onFormatValue(int x, int y);
bool onPixelLabel(int x, int y);

// The row of SAVE, LOAD and (X); a click anywhere in it waits for the buttons.
bool inButtonRow(int y);
enum class ButtonRowHit { kNone, kSave, kLoad, kClose };
// After the buttons come up, the action by x alone: the release may be anywhere.
ButtonRowHit buttonRowHit(int x);

enum class PromptHit { kNone, kOverwrite, kCancel };
PromptHit overwritePromptHit(int x, int y);
// The prompt's keys: space, ESC and "c" cancel; Enter and "o" overwrite.
PromptHit overwritePromptKey(std::string_view key);

enum class DialogKey {
  kNone,  // no key, or one the dialog ignores
  kClose,
  kSave,
  kStepSlot,
  kTogglePixel,
  kBackspace,
  kAppend,  // a character for the name: space or "!".."~" except "." and ","
};
DialogKey classifyDialogKey(std::string_view key);

// The name field after a key; the name as it was when the key does not fit.
std::string nameAfterKey(const std::string& name, DialogKey action, std::string_view key);

// The entered name with ".trv" or ".ans" appended.
std::string fullFileName(const std::string& name, FileFormat format);

}  // namespace trevola::screens
