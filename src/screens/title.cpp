/*
 * Draws each line of text twice, at a first and a second point, through one helper that picks a
 * new random colour for either copy. The title takes its lines from a table and then blocks on
 * input, while the banner works out its rows from layout constants and does not wait.
 */
#include "screens/title.h"

#include <array>
#include <string_view>

#include "layout/title_layout.h"
#include "trevola_version.h"

namespace trevola::screens {

using layout::EchoedText;
using machine::randomColour;

namespace {

// The copies' colours: -R(spread, least), light on a transparent background.
struct Colours {
  int spread;
  int least;
};
// With spread x r + least and r from 0 to 1, the title gets 150..250 and the banner 240..255.
constexpr Colours kTitleColours{100, 150};
constexpr Colours kBannerColours{15, 240};

struct TitleLine {
  // Refers to the layout's own constant, so the table holds no second copy of the positions.
  std::string_view text;
  const EchoedText& at;
};

constexpr std::array<TitleLine, 6> kTitle{{
    {"TREVOLA", layout::kTitleName},
    {"Vask", layout::kTitleAuthor},
    {"VERSION " TREVOLA_VERSION, layout::kTitleVersion},
    {"A", layout::kTitleA},
    {"ZoRBeL", layout::kTitleGroup},
    {"Zevezazevid", layout::kTitleMotto},
}};

// Each copy in a colour of its own, over what the screen shows.
void drawTwice(machine::Machine& machine, display::DisplayLibrary& library, std::string_view text,
               const EchoedText& at, Colours colours) {
  for (const layout::Point copy : {at.first, at.second}) {
    display::scaledText(machine, library, copy.x, copy.y, text,
                        -randomColour(machine, colours.spread, colours.least), at.scale);
  }
}

}  // namespace

void titleScreen(machine::Machine& machine, display::DisplayLibrary& library,
                 machine::MouseRecord& mouse) {
  for (const TitleLine& line : kTitle)
    drawTwice(machine, library, line.text, line.at, kTitleColours);
  machine::waitKeyOrButton(machine, mouse);
}

void introBanner(machine::Machine& machine, display::DisplayLibrary& library) {
  const layout::Point first = layout::kBannerFirstRow;
  // The bound is for the top of a row's first copy; its echo lies kBannerEchoDrop further down.
  for (int y = first.y; y <= layout::kBannerLastTop; y += layout::kBannerRowStep) {
    const EchoedText row{
        {first.x, y}, {first.x, y + layout::kBannerEchoDrop}, layout::kBannerScale};
    drawTwice(machine, library, "ZoRBeL", row, kBannerColours);
  }
}

}  // namespace trevola::screens
