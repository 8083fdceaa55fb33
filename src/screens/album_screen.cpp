#include "screens/album_screen.h"

#include <algorithm>
#include <optional>
#include <string>

#include "files/file_lookup.h"
#include "layout/album_layout.h"
#include "layout/editor_layout.h"
#include "picture/cell_pages.h"
#include "picture/strips.h"
#include "screens/album_dialog.h"
#include "screens/file_failure.h"

namespace trevola::screens {

using machine::LineKind;
using machine::randomColour;
using modes::Next;

namespace {

constexpr const char* kExtension = ".pix";

// What the album screen keeps while it runs.
class Album {
 public:
  explicit Album(modes::Context& context) : c_(context) {}

  void enter();
  // One pass of the screen: nothing while the user stays, the way out when leaving.
  std::optional<Next> pass();

 private:
  void capture() { c_.buffers.scratch.keepAlbum(c_.machine); }
  void restore() { c_.buffers.scratch.putAlbum(c_.machine); }
  // Reads the mouse and sets the column that StripSlot store and restore use.
  machine::MouseState readColumn();
  int column() const { return c_.strips.albumColumn; }
  void frameColumn();
  void showColumn();
  void highlightColumn();
  std::optional<Next> click(int buttons);
  std::optional<Next> pickUpWait();
  std::optional<Next> key(std::string_view key);
  void clearAlbum();
  void selectSlot(int number);
  Next leave();
  void save();
  void saveFile(const std::string& file);
  void load();
  void loadFile(const std::string& file);

  modes::Context& c_;
  std::optional<int> shownColumn_;
  bool highlighted_ = false;
};

void Album::enter() {
  c_.hidePointer();
  picture::canvasCapture(c_.machine, c_.canvas, picture::Page::kWorking);
  c_.strips.albumLayout = true;
  if (c_.buffers.scratch.holdsAlbum()) {
    restore();
  } else {
    c_.machine.clearScreen();
    capture();
  }
  c_.showPointer();
}

machine::MouseState Album::readColumn() {
  const machine::MouseState state = c_.readMouse();
  c_.strips.albumColumn = albumColumn(c_.pointerX());
  return state;
}

void Album::frameColumn() {
  const layout::Rect frame = layout::albumFrame(column());
  c_.machine.line(frame.left, frame.top, frame.right, frame.bottom,
                  randomColour(c_.machine, 100, 0), LineKind::kBox);
}

// The current Strip floats over the album at the column under the pointer.
void Album::showColumn() {
  c_.hidePointer();
  restore();
  picture::stripSlotRestore(c_.machine, c_.strips);
  highlighted_ = false;
  c_.showPointer();
  shownColumn_ = column();
}

void Album::highlightColumn() {
  c_.hidePointer();
  frameColumn();
  highlighted_ = true;
  const std::string digit(1, static_cast<char>('0' + c_.strips.current));
  const layout::Point at{column() + layout::kAlbumDigitOffset.x, layout::kAlbumDigitOffset.y};
  display::scaledText(c_.machine, c_.display, at.x, at.y, digit, -randomColour(c_.machine, 30, 200),
                      layout::kAlbumDigitScale);
  c_.showPointer();
}

std::optional<Next> Album::pass() {
  const machine::MouseState mouse = readColumn();
  if (shownColumn_ != column()) showColumn();
  if (!highlighted_) highlightColumn();
  if (mouse.buttons != 0) return click(mouse.buttons);
  const std::string k = c_.machine.pollKeyboard();
  if (!k.empty()) return key(k);
  return std::nullopt;
}

// The left button alone starts a pick-up; any other button drops the Strip.
std::optional<Next> Album::click(int buttons) {
  c_.hidePointer();
  restore();
  if (buttons == 1) {
    frameColumn();
    c_.waitButtonsUp();
    c_.showPointer();
    return pickUpWait();
  }
  picture::stripSlotRestore(c_.machine, c_.strips);
  capture();
  c_.showPointer();
  c_.waitButtonsUp();
  return std::nullopt;
}

// A second left click in the same column takes that part of the album into
// the current StripSlot; a right click leaves; moving away abandons it.
std::optional<Next> Album::pickUpWait() {
  for (;;) {
    const machine::MouseState mouse = readColumn();
    if (shownColumn_ != column()) return std::nullopt;
    if (mouse.buttons == 1) {
      c_.hidePointer();
      restore();
      picture::stripSlotStore(c_.machine, c_.strips);
      c_.showPointer();
      c_.waitButtonsUp();
      return std::nullopt;
    }
    if (mouse.buttons == 2) {
      c_.waitButtonsUp();
      return leave();
    }
  }
}

std::optional<Next> Album::key(std::string_view k) {
  c_.machine.capsLockOff();
  if (k == "q") return Next::kEnd;
  if (k == " " || k == "\r" || k == "\x1b") return leave();
  if (k == "c") clearAlbum();
  if (k.size() == 1 && k[0] >= '1' && k[0] <= '5') selectSlot(k[0] - '0');
  if (k == "s") save();
  if (k == "l") load();
  return std::nullopt;
}

void Album::clearAlbum() {
  c_.hidePointer();
  c_.machine.clearScreen();
  capture();
  c_.showPointer();
}

void Album::selectSlot(int number) {
  c_.hidePointer();
  c_.strips.current = number;
  picture::stripSlotRestore(c_.machine, c_.strips);
  frameColumn();
  highlighted_ = true;
  c_.showPointer();
}

// The album stays in the ScratchBlock for the next visit.
Next Album::leave() {
  c_.hidePointer();
  restore();
  capture();
  c_.strips.albumLayout = false;
  return Next::kEditorReturn;
}

void Album::save() {
  c_.hidePointer();
  restore();
  const std::optional<std::string> name = albumNameDialog(nameDialogView(c_), "SAVE ALBUM");
  restore();
  if (name) saveFile(*name + kExtension);
  c_.showPointer();
}

// An existing file of that name is replaced without asking.
void Album::saveFile(const std::string& file) {
  const machine::FileError error = display::screenImageSave(c_.machine, c_.display, file);
  if (error == machine::FileError::kNone) return;
  reportFileFailure(c_.machine, c_.display, c_.mouse, "ALBUM NOT SAVED", error);
  restore();
}

void Album::load() {
  c_.hidePointer();
  restore();
  const std::optional<std::string> name = albumNameDialog(nameDialogView(c_), "LOAD ALBUM");
  restore();
  if (name) loadFile(*name + kExtension);
  c_.showPointer();
}

// The loaded picture becomes the album; a name that is not found, or a file
// that cannot be read, keeps the album as it was. The file is loaded over the
// album rather than over the dialog, so that a short file replaces only the
// album's first pixels.
void Album::loadFile(const std::string& file) {
  if (files::fileLookup(c_.machine, file).empty()) return;
  const machine::FileError error = display::screenImageLoad(c_.machine, c_.display, file);
  if (error == machine::FileError::kNone) {
    capture();
    return;
  }
  reportFileFailure(c_.machine, c_.display, c_.mouse, "ALBUM NOT LOADED", error);
  restore();
}

}  // namespace

int albumColumn(int pointerX) {
  return std::min(pointerX / layout::kAlbumColumnStep * layout::kAlbumColumnStep,
                  layout::kLastAlbumColumn);
}

Next albumScreen(modes::Context& context) {
  Album album(context);
  album.enter();
  for (;;) {
    if (const std::optional<Next> next = album.pass()) return *next;
  }
}

}  // namespace trevola::screens
