/*
 * Draws large lettering in random colours, each text twice with a small downward shift so that the
 * second copy overlaps the first. The title then waits for input, while the banner returns at
 * once.
 */
#include "screens/title.h"

#include <array>
#include <string_view>

#include "trevola_version.h"

namespace trevola::screens {

using machine::randomColour;

namespace {

struct TitleText {
  std::string_view text;
  int x1, y1, x2, y2, scale;
};

constexpr std::array<TitleText, 6> kTitle{{
    {"TREVOLA", 25, 1, 27, 5, 5},
    {"Vask", 15, 45, 15, 47, 2},
    {"VERSION " TREVOLA_VERSION, 60, 68, 60, 70, 2},
    {"A", 140, 90, 140, 93, 4},
    {"ZoRBeL", 40, 130, 40, 133, 5},
    {"Zevezazevid", 28, 173, 28, 175, 3},
}};

}  // namespace

void titleScreen(machine::Machine& machine, display::DisplayLibrary& library,
                 machine::MouseRecord& mouse) {
  for (const TitleText& t : kTitle) {
    // Each copy draws its own random number, so the two usually differ in colour; the order of the
    // calls decides which lies on top.
    display::scaledText(machine, library, t.x1, t.y1, t.text, -randomColour(machine, 100, 150),
                        t.scale);
    display::scaledText(machine, library, t.x2, t.y2, t.text, -randomColour(machine, 100, 150),
                        t.scale);
  }
  machine::waitKeyOrButton(machine, mouse);
}

void introBanner(machine::Machine& machine, display::DisplayLibrary& library) {
  // Rows start at 3, 39, 75 and 111; the next, 147, is past the limit.
  for (int y = 3; y <= 120; y += 36) {
    display::scaledText(machine, library, 20, y, "ZoRBeL", -randomColour(machine, 15, 240), 4);
    display::scaledText(machine, library, 20, y + 3, "ZoRBeL", -randomColour(machine, 15, 240), 4);
  }
}

}  // namespace trevola::screens
