/*
 * Puts a blocking notice about a failed file operation over the picture: a box with three centred
 * lines, held until the user answers. The covered pixels are not kept, so the caller needs its own
 * copy of the picture to restore them.
 */
#include "screens/file_failure.h"

#include "layout/notice_layout.h"

namespace trevola::screens {

using machine::LineKind;

namespace {

// Also the colour of the box's outline.
constexpr int kHeadingColour = 12;  // light red on black
constexpr int kMessageColour = 15;
constexpr int kHintColour = 7;

// A text centred on the screen's character grid, its top at y.
void centred(machine::Machine& machine, display::DisplayLibrary& library, int y,
             std::string_view text, int colour, int scale) {
  const int x = layout::centredOnColumns(static_cast<int>(text.size()), scale);
  display::scaledText(machine, library, x, y, text, colour, scale);
}

// The fill comes first because it covers the same rectangle as the outline and would erase both
// that and the texts.
void drawNotice(machine::Machine& machine, display::DisplayLibrary& library,
                std::string_view heading, std::string_view message) {
  const layout::Rect& box = layout::kNoticeBox;
  machine.line(box.left, box.top, box.right, box.bottom, 0, LineKind::kFilledBox);
  machine.line(box.left, box.top, box.right, box.bottom, kHeadingColour, LineKind::kBox);
  centred(machine, library, layout::kNoticeHeadingTop, heading, kHeadingColour,
          layout::kNoticeHeadingScale);
  centred(machine, library, layout::kNoticeMessageTop, message, kMessageColour,
          layout::kNoticeTextScale);
  centred(machine, library, layout::kNoticeHintTop, "PRESS A KEY", kHintColour,
          layout::kNoticeTextScale);
}

}  // namespace

void reportFileFailure(machine::Machine& machine, display::DisplayLibrary& library,
                       machine::MouseRecord& mouse, std::string_view heading,
                       machine::FileError error) {
  // The caller's heading names the operation, as in "ALBUM NOT SAVED"; the error supplies only the
  // middle line.
  drawNotice(machine, library, heading, machine::describe(error));
  // A button still down from before does not count as the answer.
  machine::readMouse(machine, mouse);
  machine::waitButtonsUp(machine, mouse);
  machine::waitKeyOrButton(machine, mouse);
}

}  // namespace trevola::screens
