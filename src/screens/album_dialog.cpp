/*
 * Runs the dialog that asks for an album name over a backdrop of filled rings. albumNameDialog
 * draws the scene once, then polls the keyboard and passes each key to editAlbumName, which alone
 * changes the name and tells the loop whether to redraw, finish or go on. The name's field is
 * saved before any text is drawn, because every redraw starts by restoring it.
 */
#include "screens/album_dialog.h"

#include "layout/album_layout.h"

namespace trevola::screens {

using machine::LineKind;
using machine::randomColour;

namespace {

constexpr layout::Rect kField = layout::kAlbumNameField;  // the backdrop kept behind the name

// Accepts single bytes from space (32) to 'z' (122) except the full stop; an empty or longer key
// string fails the size test.
bool typeable(std::string_view key) {
  if (key.size() != 1 || key == ".") return false;
  const auto code = static_cast<unsigned char>(key[0]);
  return code >= 32 && code <= 122;
}

int textColour(machine::Machine& machine) {
  return -randomColour(machine, 25, 200);
}

// Puts the saved backdrop back over the old name and draws the new one.
void redrawName(const NameDialogView& v, const std::string& name) {
  // Without this the old letters would show through the new ones, and a deleted letter would stay
  // on screen.
  v.machine.blockPut(kField.left, kField.top, v.backdrop);
  display::scaledText(v.machine, v.display, layout::kAlbumNameText.x, layout::kAlbumNameText.y,
                      name, textColour(v.machine), layout::kAlbumTextScale);
}

}  // namespace

NameEdit editAlbumName(std::string& name, std::string_view key) {
  if (typeable(key)) {
    if (name.size() >= kAlbumNameLength) return NameEdit::kIgnored;
    name += key;
    return NameEdit::kChanged;
  }
  if (key == "\b") {
    if (name.empty()) return NameEdit::kIgnored;
    name.pop_back();
    return NameEdit::kChanged;
  }
  // Enter on an empty name is ignored, so an accepted name has at least one character.
  if (key == "\r") return name.empty() ? NameEdit::kIgnored : NameEdit::kAccepted;
  if (key == "\x1b") return NameEdit::kCancelled;
  return NameEdit::kIgnored;
}

// Works from the outside in, as each fill covers the whole disc: radius 10 with step 4 draws radii
// 10, 6 and 2 in three successive colours. The step must be positive or the loop never ends.
void ringBackdrop(machine::Machine& machine, int centreX, int centreY, int firstRadius, int step,
                  int firstColour) {
  int colour = firstColour;
  for (int radius = firstRadius; radius >= 1; radius -= step) {
    machine.circle(centreX, centreY, radius, colour);
    machine.floodFill(centreX, centreY, colour, colour);
    ++colour;
  }
}

NameDialogView nameDialogView(modes::Context& c) {
  return {c.machine, c.display, c.buffers.line};
}

std::optional<std::string> albumNameDialog(const NameDialogView& v, std::string_view title) {
  machine::Machine& m = v.machine;
  ringBackdrop(m, layout::kRingCentre.x, layout::kRingCentre.y, layout::kFirstRingRadius,
               layout::kRingStep, layout::kFirstRingColour);
  // Must follow the rings and precede the first redrawName, so that the saved field holds the
  // backdrop without any name.
  m.blockCopy(kField.left, kField.top, kField.right, kField.bottom, v.backdrop);
  std::string name;
  const layout::Rect& frame = layout::kAlbumDialogFrame;
  m.line(frame.left, frame.top, frame.right, frame.bottom, randomColour(m, 63, 0), LineKind::kBox);
  display::scaledText(m, v.display, layout::kAlbumTitleText.x, layout::kAlbumTitleText.y, title,
                      textColour(m), layout::kAlbumTextScale);
  for (;;) {
    switch (editAlbumName(name, m.pollKeyboard())) {
      case NameEdit::kIgnored:
        break;
      case NameEdit::kChanged:
        redrawName(v, name);
        break;
      case NameEdit::kAccepted:
        return name;
      case NameEdit::kCancelled:
        return std::nullopt;
    }
  }
}

}  // namespace trevola::screens
