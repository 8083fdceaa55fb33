#include "screens/save_load_dialog.h"

#include "files/file_lookup.h"
#include "files/strip_files.h"
#include "formats/ansi_export.h"
#include "layout/dialog_layout.h"
#include "layout/editor_layout.h"
#include "picture/cell_pages.h"
#include "picture/strips.h"

namespace trevola::screens {

using machine::FileError;
using machine::LineKind;
using machine::randomColour;

namespace {

// Dialog texts leave the background as it is.
constexpr int kKeepBackground = 0xFF00;

// The standard colours the dialog is drawn in.
constexpr int kRed = 4;
constexpr int kGrey = 7;
constexpr int kDarkGrey = 8;
constexpr int kLightRed = 12;
constexpr int kYellow = 14;
constexpr int kWhite = 15;

enum class Outcome {
  kStay,    // the loop goes on
  kRedraw,  // draw the dialog again over the StripColumn as it is, and go on
  kClose,   // close the dialog, with the pointer hidden
};

class Dialog {
 public:
  Dialog(modes::Context& context, DialogState& state, FileFormat preset)
      : c_(context), state_(state), format_(preset), pointer_(context) {}

  void open();
  void draw();
  Outcome loopUntilDone();
  modes::Next close();

 private:
  Outcome pass();
  void stripColumnClick();
  void formatLabelClick();
  void pixelLabelClick();
  void togglePixel();
  Outcome buttonRow();
  Outcome keyboard();
  Outcome save();
  Outcome write();
  Outcome load();
  Outcome failed(std::string_view heading, FileError error);
  Outcome overwritePrompt();
  void errorPrompt(std::string_view heading, FileError error);

  void text(layout::Point at, std::string_view s, int colour, int scale = layout::kDialogTextScale);
  int randomTextColour() { return -randomColour(c_.machine, 45, 210); }
  void box(const layout::Rect& r, int colour, LineKind kind) {
    c_.machine.line(r.left, r.top, r.right, r.bottom, colour, kind);
  }
  void drawFormatLabel();
  void drawPixelLabel();
  void drawNameField();
  void drawPromptBox();
  std::string fullName() const { return fullFileName(state_.name, format_); }

  modes::Context& c_;
  DialogState& state_;
  FileFormat format_;
  // Lent to the saves and loads, which hide the pointer where they first touch
  // the screen; the dialog closes with it hidden.
  modes::PointerLease pointer_;
};

void Dialog::text(layout::Point at, std::string_view s, int colour, int scale) {
  const int word = colour < 0 ? colour : kKeepBackground | colour;
  display::scaledText(c_.machine, c_.display, at.x, at.y, s, word, scale);
}

void Dialog::open() {
  c_.hidePointer();
  picture::stripSlotRestore(c_.machine, c_.strips);
  picture::canvasCapture(c_.machine, c_.canvas, picture::Page::kWorking);
  box(layout::kToolPanel, 0, LineKind::kFilledBox);  // the ToolPanel goes
  box(layout::kCanvas, 0, LineKind::kFilledBox);     // and so does the Canvas
  c_.showPointer();
}

void Dialog::drawFormatLabel() {
  box(layout::kFormatLabel, kGrey, LineKind::kFilledBox);
  text(layout::kFormatText, format_ == FileFormat::kTrv ? "FORMAT  TRV" : "FORMAT  ANSI",
       randomTextColour());
}

void Dialog::drawPixelLabel() {
  c_.hidePointer();
  box(layout::kPixelLabel, kGrey, LineKind::kFilledBox);
  text(layout::kPixelText, state_.pixelDouble ? "PIXEL DOUBLE" : "PIXEL SINGLE", kRed);
  c_.showPointer();
}

void Dialog::drawNameField() {
  c_.hidePointer();
  box(layout::kNameField, kGrey, LineKind::kFilledBox);
  text(layout::kNameText, state_.name, kYellow);
  c_.showPointer();
}

// The prompts' frame and box, each in a random colour.
void Dialog::drawPromptBox() {
  box(layout::kPromptFrame, randomColour(c_.machine, 100, 0), LineKind::kBox);
  box(layout::kPromptBox, randomColour(c_.machine, 100, 0), LineKind::kFilledBox);
}

void Dialog::draw() {
  c_.hidePointer();
  box(layout::kDialogBackdrop, kGrey, LineKind::kFilledBox);
  drawFormatLabel();
  text(layout::kSaveText, "SAVE", kWhite);
  text(layout::kLoadText, "LOAD", kWhite);
  text(layout::kCloseText, "(X)", kWhite);
  text(layout::kFileSpecText, "FILE SPEC", kLightRed);
  box(layout::kDialogFrame, kDarkGrey, LineKind::kBox);
  box(layout::kFormatFrame, kDarkGrey, LineKind::kBox);
  drawPixelLabel();
  drawNameField();
  c_.buffers.scratch.giveUpAlbum();  // the flips, saves and loads borrow it
  c_.showPointer();
}

// No pause between passes: each one reads the mouse and polls the keyboard,
// and those services cost virtual time as an editor pass does.
Outcome Dialog::loopUntilDone() {
  for (;;) {
    const Outcome outcome = pass();
    if (outcome != Outcome::kStay) return outcome;
  }
}

Outcome Dialog::pass() {
  c_.readMouse();
  stripColumnClick();
  formatLabelClick();
  pixelLabelClick();
  if (const Outcome outcome = buttonRow(); outcome != Outcome::kStay) return outcome;
  return keyboard();
}

void Dialog::stripColumnClick() {
  if (!inStripColumn(c_.pointerX()) || c_.buttons() == 0) return;
  const int buttons = c_.buttons();
  c_.hidePointer();
  if (buttons == 1) {
    c_.waitButtonsUp();
    c_.strips.current = picture::nextSlot(c_.strips.current);
    picture::stripSlotRestore(c_.machine, c_.strips);
  } else if (buttons == 2) {
    c_.waitButtonsUp();
    picture::stripColumnFlip(c_.machine, c_.buffers);
  }
  c_.showPointer();
}

void Dialog::formatLabelClick() {
  if (!onFormatValue(c_.pointerX(), c_.pointerY()) || c_.buttons() == 0) return;
  format_ = format_ == FileFormat::kTrv ? FileFormat::kAnsi : FileFormat::kTrv;
  c_.hidePointer();
  drawFormatLabel();
  c_.showPointer();
  c_.waitButtonsUp();
}

// The preview shows what the double-pixel export merges: a bright lower pixel
// under a bright upper one takes the upper colour, in the columns the export
// writes: not the StripColumn's last.
void doublePixelPreview(machine::Machine& machine) {
  const int left = layout::kStripColumn.left;
  for (int y = 0; y < layout::kStripColumn.height(); y += 2) {
    for (int x = left; x < left + formats::kAnsiCellsPerLine; ++x) {
      const int upper = machine.readPixel(x, y);
      const int lower = machine.readPixel(x, y + 1);
      if (upper > 7 && lower > 7) machine.setPixel(x, y + 1, upper);
    }
  }
}

void Dialog::togglePixel() {
  state_.pixelDouble = !state_.pixelDouble;
  if (state_.pixelDouble) {
    c_.hidePointer();
    doublePixelPreview(c_.machine);
    c_.showPointer();
    drawPixelLabel();
  } else {
    drawPixelLabel();
    c_.hidePointer();
    picture::stripSlotRestore(c_.machine, c_.strips);
    c_.showPointer();
  }
}

void Dialog::pixelLabelClick() {
  if (!onPixelLabel(c_.pointerX(), c_.pointerY()) || c_.buttons() == 0) return;
  c_.waitButtonsUp();
  togglePixel();
}

Outcome Dialog::buttonRow() {
  if (!inButtonRow(c_.pointerY()) || c_.buttons() == 0) return Outcome::kStay;
  c_.waitButtonsUp();
  switch (buttonRowHit(c_.pointerX())) {
    case ButtonRowHit::kSave:
      return state_.name.empty() ? Outcome::kStay : save();
    case ButtonRowHit::kLoad:
      return load();
    case ButtonRowHit::kClose:
      return Outcome::kClose;
    case ButtonRowHit::kNone:
      break;
  }
  return Outcome::kStay;
}

Outcome Dialog::keyboard() {
  const std::string key = c_.machine.pollKeyboard();
  const DialogKey action = classifyDialogKey(key);
  switch (action) {
    case DialogKey::kClose:
      return Outcome::kClose;
    case DialogKey::kSave:
      return save();
    case DialogKey::kStepSlot:
      c_.strips.current = picture::nextSlot(c_.strips.current);
      c_.hidePointer();
      picture::stripSlotRestore(c_.machine, c_.strips);
      c_.showPointer();
      return Outcome::kStay;
    case DialogKey::kTogglePixel:
      togglePixel();
      return Outcome::kStay;
    case DialogKey::kBackspace:
    case DialogKey::kAppend: {
      const std::string name = nameAfterKey(state_.name, action, key);
      if (name != state_.name) {
        state_.name = name;
        drawNameField();
      }
      return Outcome::kStay;
    }
    case DialogKey::kNone:
      break;
  }
  return Outcome::kStay;
}

Outcome Dialog::save() {
  if (state_.name.empty()) return Outcome::kStay;
  if (!files::fileLookup(c_.machine, fullName()).empty()) return overwritePrompt();
  return write();
}

Outcome Dialog::write() {
  const std::string name = fullName();
  FileError error = FileError::kNone;
  if (format_ == FileFormat::kTrv) {
    error = state_.pixelDouble ? files::oneStripSave(c_, pointer_, name)
                               : files::fiveStripSave(c_, pointer_, name);
  } else {
    error = files::ansiExport(c_, pointer_, name, state_.pixelDouble);
  }
  if (error == FileError::kNone) return Outcome::kClose;
  return failed("FILE NOT SAVED", error);
}

// A save or load that failed gives the pointer back, if it hid it, before the
// error prompt, and the dialog is drawn again.
Outcome Dialog::failed(std::string_view heading, FileError error) {
  pointer_.giveBack();
  errorPrompt(heading, error);
  return Outcome::kRedraw;
}

Outcome Dialog::load() {
  if (format_ == FileFormat::kAnsi || state_.name.empty()) return Outcome::kStay;
  const std::string name = fullName();
  files::LoadResult result;
  if (!state_.pixelDouble) {
    result = files::wholeFileLoad(c_, pointer_, name);
  } else if (!files::fileLookup(c_.machine, name).empty()) {
    result = files::oneStripLoad(c_, pointer_, name);
  }
  if (result.error != FileError::kNone) return failed("FILE NOT LOADED", result.error);
  return result.loaded ? Outcome::kClose : Outcome::kStay;
}

Outcome Dialog::overwritePrompt() {
  c_.hidePointer();
  drawPromptBox();
  text(layout::kPromptHeading, "THIS FILE ALREADY EXIST", randomTextColour(),
       layout::kPromptTextScale);
  text(layout::kPromptChoices, "OVERWRITE   CANCEL", randomTextColour(), layout::kPromptTextScale);
  c_.showPointer();
  for (;;) {
    c_.readMouse();
    PromptHit hit =
        c_.buttons() != 0 ? overwritePromptHit(c_.pointerX(), c_.pointerY()) : PromptHit::kNone;
    if (hit == PromptHit::kNone) hit = overwritePromptKey(c_.machine.pollKeyboard());
    if (hit == PromptHit::kOverwrite) return write();
    if (hit == PromptHit::kCancel) return Outcome::kRedraw;
  }
}

// Drawn like the overwrite prompt. Any key or click goes back to the dialog;
// the click or key that caused the error is not taken for it.
void Dialog::errorPrompt(std::string_view heading, FileError error) {
  c_.waitButtonsUp();
  c_.hidePointer();
  drawPromptBox();
  text(layout::kPromptHeading, heading, randomTextColour(), layout::kPromptTextScale);
  text(layout::kPromptDetail, machine::describe(error), randomTextColour(),
       layout::kPromptTextScale);
  c_.showPointer();
  for (;;) {
    c_.readMouse();
    if (c_.buttons() != 0) {
      c_.waitButtonsUp();
      return;
    }
    if (!c_.machine.pollKeyboard().empty()) return;
  }
}

// The pointer goes, unless the save or load that closes the dialog has hidden it.
modes::Next Dialog::close() {
  pointer_.hide();
  picture::canvasRender(c_.machine, c_.canvas, picture::Page::kWorking);
  return modes::Next::kEditorReturn;
}

}  // namespace

modes::Next saveLoadDialog(modes::Context& context, DialogState& state, FileFormat preset) {
  Dialog dialog(context, state, preset);
  dialog.open();
  for (;;) {
    dialog.draw();
    if (dialog.loopUntilDone() == Outcome::kClose) return dialog.close();
  }
}

}  // namespace trevola::screens
