#include "screens/help_screen.h"

#include <array>
#include <string>
#include <string_view>

#include "layout/help_layout.h"
#include "picture/cell_pages.h"
#include "picture/strips.h"
#include "screens/title.h"
#include "trevola_version.h"

namespace trevola::screens {

using machine::LineKind;
using machine::randomColour;

namespace {

// Shades, our name spaced out between double lines, and the shades again.
constexpr std::string_view kBanner =
    "\xDB\xB2\xB1\xB0 \xCD\xCD\xCD\xCD\xB5 T R E V O L A  " TREVOLA_VERSION
    " \xC6\xCD\xCD\xCD\xCD "
    "\xB0\xB1\xB2\xDB";
static_assert(kBanner.size() == 40);

constexpr std::array<std::string_view, 13> kCommandLines{
    " S/D - toggle brush size/toggle strip",  " T/W - toggle transparent/swap on/off",
    " U/C - undo/redo / clear pix to black",  " R/F - flip pix vertical / horizontal",
    " Q/X - quit TREVOLA / flip strip u/d",   " O,P - scrolls pix/strip left / right ",
    " [,] - scrolls pix/strip up / down",     " N,M - copy the strip/ paste the strip",
    " 0,L - clear strip to black/load trv",   " TAB - toggle the save ansi prompt",
    " SPACE - toggle full screen editor",     " 1 - 5 - select ansi strip number #",
    " (I) - to iddle the screen (automatic)",
};

constexpr std::array<std::string_view, 4> kMouseLines{
    "MOUSE BUTTON I - draw with current color",
    "MOUSE BUTTON II - get color/swap color",
    "SAVE YOUR WORK BEFORE YOU EXIT TREVOLA!!",
    "I'M NOT RESPONSIBLE FOR ANY DAMAGES DONE",
};

// Inside the frame: columns 3..38 of rows 22..24.
constexpr std::string_view kCreditFirst = "TREVOLA - AN EDITOR FOR ANSI ART";
constexpr std::string_view kCreditSecond = "   VERSION " TREVOLA_VERSION " FOR THE VGA SCREEN";
constexpr std::string_view kCreditThird = "DRAW IN BLOCKS, SAVE IN ANSI";

template <std::size_t N>
void printLines(machine::Machine& m, const std::array<std::string_view, N>& lines, int base) {
  for (std::size_t k = 0; k < N; ++k) {
    m.setTextColour(base + static_cast<int>(k));
    m.print(lines[k], true);
  }
}

// From row 22: the first line tabbed in, the second from where the first line's
// break leaves the cursor, the third tabbed to a column the second has passed.
void printCredits(machine::Machine& m) {
  const int base = randomColour(m, 80, 16);
  m.print("", true);
  m.tab(layout::kHelpFirstCreditColumn);
  m.setTextColour(base);
  m.print(kCreditFirst, true);
  m.setTextColour(base + 1);
  m.print(kCreditSecond, false);
  m.tab(layout::kHelpThirdCreditColumn);
  m.setTextColour(base + 2);
  m.print(kCreditThird, false);
}

void drawHelp(machine::Machine& m) {
  m.clearScreen();
  m.locate(1, 1);
  m.setTextColour(randomColour(m, 100, 0));
  m.print(kBanner, true);
  const int commandBase = randomColour(m, 70, 16);
  m.print("", true);
  printLines(m, kCommandLines, commandBase);
  m.print("", true);
  printLines(m, kMouseLines, randomColour(m, 80, 16));
  printCredits(m);
  const layout::Rect& frame = layout::kHelpCreditFrame;
  m.line(frame.left, frame.top, frame.right, frame.bottom, randomColour(m, 100, 0), LineKind::kBox);
}

// The keyboard only: the help screen ignores the mouse.
std::string waitForKey(machine::Machine& m) {
  for (;;) {
    std::string key = m.pollKeyboard();
    if (!key.empty()) return key;
  }
}

// Space shows the title twice; "s" and Enter show it once and then the help
// screen again in new colours; any other key leaves at once.
void showHelp(modes::Context& c) {
  for (;;) {
    drawHelp(c.machine);
    const std::string key = waitForKey(c.machine);
    if (key == " ") {
      titleScreen(c.machine, c.display, c.mouse);
      titleScreen(c.machine, c.display, c.mouse);
      break;
    }
    if (key != "s" && key != "\r") break;
    c.machine.clearScreen();
    titleScreen(c.machine, c.display, c.mouse);
  }
  c.machine.setTextColour(15);
}

}  // namespace

modes::Next helpScreen(modes::Context& c) {
  c.hidePointer();
  picture::stripSlotRestore(c.machine, c.strips);
  picture::stripSlotStore(c.machine, c.strips);
  picture::canvasCapture(c.machine, c.canvas, picture::Page::kWorking);
  showHelp(c);
  picture::stripSlotRestore(c.machine, c.strips);
  picture::canvasRender(c.machine, c.canvas, picture::Page::kWorking);
  return modes::Next::kEditorReturn;
}

}  // namespace trevola::screens
