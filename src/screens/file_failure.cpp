#include "screens/file_failure.h"

namespace trevola::screens {

using machine::LineKind;

namespace {

constexpr int kHeadingColour = 12;  // light red on black
constexpr int kMessageColour = 15;
constexpr int kHintColour = 7;
constexpr int kCharacterWidth = 8;

// The x of a text centred on the screen, on the 8-pixel character grid.
int centredX(std::string_view text, int scale) {
  const int columns = machine::kTextColumns - static_cast<int>(text.size()) * scale;
  return columns / 2 * kCharacterWidth;
}

void drawNotice(machine::Machine& machine, display::DisplayLibrary& library,
                std::string_view heading, std::string_view message) {
  machine.line(16, 68, 303, 135, 0, LineKind::kFilledBox);
  machine.line(16, 68, 303, 135, kHeadingColour, LineKind::kBox);
  display::scaledText(machine, library, centredX(heading, 2), 76, heading, kHeadingColour, 2);
  // The message and the hint sit on text rows 14 and 16.
  display::scaledText(machine, library, centredX(message, 1), 104, message, kMessageColour, 1);
  constexpr std::string_view kHint = "PRESS A KEY";
  display::scaledText(machine, library, centredX(kHint, 1), 120, kHint, kHintColour, 1);
}

}  // namespace

void reportFileFailure(machine::Machine& machine, display::DisplayLibrary& library,
                       machine::MouseRecord& mouse, std::string_view heading,
                       machine::FileError error) {
  drawNotice(machine, library, heading, machine::describe(error));
  // A button still down from before does not count as the answer.
  machine::readMouse(machine, mouse);
  machine::waitButtonsUp(machine, mouse);
  machine::waitKeyOrButton(machine, mouse);
}

}  // namespace trevola::screens
