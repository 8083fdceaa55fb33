// The help screen: its exact lines, their colours, its keys, and the editor
// as it was after leaving.

#include "screens/help_screen.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "screens/screen_fixture.h"
#include "support/golden.h"
#include "support/harness.h"
#include "trevola_version.h"

namespace trevola::screens {
namespace {

using backends::ScriptStep;
using testing::operator+;
using testing::probe;
using testing::script;

// The row as printed: 40 characters, blanks included.
std::string row(const machine::Machine& m, int r) {
  return testing::textAt(m, r, 1, 40);
}

std::string padded(std::string text, std::size_t column = 1) {
  text.insert(0, column - 1, ' ');
  text.resize(40, ' ');
  return text;
}

// Whether the cell shows the glyph of any code page 437 character.
bool cellShows(const machine::Machine& m, int r, int column, unsigned char code) {
  const auto font = machine::font8x8();
  for (int g = 0; g < 8; ++g) {
    for (int bit = 0; bit < 8; ++bit) {
      const bool set = ((font[code * 8u + static_cast<unsigned>(g)] >> (7 - bit)) & 1) != 0;
      if (set != (testing::pixelAt(m, (column - 1) * 8 + bit, (r - 1) * 8 + g) != 0)) return false;
    }
  }
  return true;
}

// The colours of the non-black pixels of a text row.
std::set<int> rowColours(const machine::Machine& m, int r, int firstX = 0, int lastX = 319) {
  std::set<int> colours;
  for (int y = (r - 1) * 8; y < r * 8; ++y) {
    for (int x = firstX; x <= lastX; ++x) {
      if (const int p = testing::pixelAt(m, x, y); p != 0) colours.insert(p);
    }
  }
  return colours;
}

int onlyColour(const machine::Machine& m, int r) {
  const std::set<int> colours = rowColours(m, r, 16, 303);  // inside the credit frame
  EXPECT_EQ(colours.size(), 1u) << "row " << r;
  return colours.empty() ? -1 : *colours.begin();
}

ScriptStep look(std::function<void(machine::Machine&)> f) {
  return probe(std::move(f));
}

// True when the help screen returned before the steps ran out.
bool runHelp(testing::ScreenFixture& screen, std::vector<ScriptStep> steps) {
  return screen.run(std::move(steps), [](modes::Context& c) { helpScreen(c); });
}

TEST(HelpScreen, PrintsEveryLineExactlyWhereItBelongs) {
  testing::ScreenFixture screen(1234);  // a seed whose banner colour is not black
  bool looked = false;
  runHelp(screen,
          script("wait 100\n") + std::vector<ScriptStep>{look([&](machine::Machine& m) {
            looked = true;
            const char* commands[] = {
                " S/D - toggle brush size/toggle strip",  " T/W - toggle transparent/swap on/off",
                " U/C - undo/redo / clear pix to black",  " R/F - flip pix vertical / horizontal",
                " Q/X - quit TREVOLA / flip strip u/d",   " O,P - scrolls pix/strip left / right ",
                " [,] - scrolls pix/strip up / down",     " N,M - copy the strip/ paste the strip",
                " 0,L - clear strip to black/load trv",   " TAB - toggle the save ansi prompt",
                " SPACE - toggle full screen editor",     " 1 - 5 - select ansi strip number #",
                " (I) - to iddle the screen (automatic)",
            };
            for (int k = 0; k < 13; ++k) EXPECT_EQ(row(m, 3 + k), padded(commands[k]));
            EXPECT_EQ(row(m, 17), "MOUSE BUTTON I - draw with current color");
            EXPECT_EQ(row(m, 18), padded("MOUSE BUTTON II - get color/swap color"));
            EXPECT_EQ(row(m, 19), "SAVE YOUR WORK BEFORE YOU EXIT TREVOLA!!");
            EXPECT_EQ(row(m, 20), "I'M NOT RESPONSIBLE FOR ANY DAMAGES DONE");
            for (int blank : {2, 16}) EXPECT_EQ(row(m, blank), padded("")) << blank;
            // The banner: shades at both ends around our name.
            const unsigned char shades[] = {0xDB, 0xB2, 0xB1, 0xB0};
            for (int i = 0; i < 4; ++i) {
              EXPECT_TRUE(cellShows(m, 1, 1 + i, shades[i])) << i;
              EXPECT_TRUE(cellShows(m, 1, 40 - i, shades[i])) << i;
            }
            EXPECT_NE(row(m, 1).find("T R E V O L A  " TREVOLA_VERSION), std::string::npos);
            // The credit block starts at columns 5, 1 and 11, right of the
            // frame's left edge in column 2.
            EXPECT_EQ(testing::textAt(m, 22, 3, 3), "  T");
            EXPECT_NE(row(m, 23).find("VERSION " TREVOLA_VERSION), std::string::npos);
            EXPECT_EQ(testing::textAt(m, 24, 3, 9), "        D");
          })});
  EXPECT_TRUE(looked);
}

TEST(HelpScreen, ColoursStayInTheirRangesAndStepLineByLine) {
  for (double seed = 0; seed < 12; ++seed) {
    testing::ScreenFixture screen(seed * 3001);
    runHelp(screen, script("wait 100\n") + std::vector<ScriptStep>{look([&](machine::Machine& m) {
                      for (int c : rowColours(m, 1)) EXPECT_LE(c, 100);
                      const int commands = onlyColour(m, 3);
                      EXPECT_TRUE(commands >= 16 && commands <= 86) << commands;
                      for (int k = 1; k < 13; ++k) EXPECT_EQ(onlyColour(m, 3 + k), commands + k);
                      const int mouse = onlyColour(m, 17);
                      EXPECT_TRUE(mouse >= 16 && mouse <= 96) << mouse;
                      for (int k = 1; k < 4; ++k) EXPECT_EQ(onlyColour(m, 17 + k), mouse + k);
                      const int credits = onlyColour(m, 22);
                      EXPECT_TRUE(credits >= 16 && credits <= 96) << credits;
                      EXPECT_EQ(onlyColour(m, 23), credits + 1);
                      EXPECT_EQ(onlyColour(m, 24), credits + 2);
                      // The frame around the credit block, one colour 0..100.
                      const int frame = testing::pixelAt(m, 10, 160);
                      EXPECT_LE(frame, 100);
                      for (int x = 10; x <= 309; ++x) {
                        ASSERT_EQ(testing::pixelAt(m, x, 160), frame);
                        ASSERT_EQ(testing::pixelAt(m, x, 198), frame);
                      }
                      for (int y = 160; y <= 198; ++y) {
                        ASSERT_EQ(testing::pixelAt(m, 10, y), frame);
                        ASSERT_EQ(testing::pixelAt(m, 309, y), frame);
                      }
                    })});
  }
}

// A title screen is showing: the help text under it is gone or overdrawn.
bool titleShown(const machine::Machine& m) {
  return row(m, 3) != padded(" S/D - toggle brush size/toggle strip");
}

TEST(HelpScreen, SAndEnterAlternateTheTitleWithAFreshlyColouredHelpScreen) {
  testing::ScreenFixture screen(5);
  std::vector<bool> title;
  std::set<int> commandColours;
  auto see = [&] {
    return look([&](machine::Machine& m) {
      title.push_back(titleShown(m));
      if (!title.back()) commandColours.insert(onlyColour(m, 3));
    });
  };
  std::vector<ScriptStep> steps = script("wait 50\n") + std::vector<ScriptStep>{see()};
  for (const char* key : {"s", "x", "enter", "x", "s", "x"}) {
    steps = steps + script(std::string("key ") + key + "\nwait 100\n") + std::vector{see()};
  }
  EXPECT_TRUE(runHelp(screen, steps + script("key e\nwait 50\n")));
  EXPECT_EQ(screen.machine.keysRemoved(), 7u);
  EXPECT_EQ(title, (std::vector<bool>{false, true, false, true, false, true, false}));
  EXPECT_GT(commandColours.size(), 1u) << "new colours at every drawing";
}

TEST(HelpScreen, SpaceShowsTheTitleTwiceAndOtherKeysLeaveAtOnce) {
  const struct {
    const char* keys;
    int keysToLeave;
  } cases[] = {{"key space\nkey x\nkey x\n", 3}, {"key e\n", 1}, {"key f1\n", 1}};
  for (const auto& c : cases) {
    testing::ScreenFixture screen(7);
    std::uint64_t removedWhenDone = 0;
    const bool returned =
        screen.run(script(c.keys) + script("key y\nwait 50\n"), [&](modes::Context& context) {
          helpScreen(context);
          removedWhenDone = context.machine.keysRemoved();
          // What the editor prints next comes out in white.
          context.machine.locate(25, 1);
          context.machine.print("W", false);
        });
    EXPECT_TRUE(returned) << c.keys;
    EXPECT_EQ(removedWhenDone, static_cast<std::uint64_t>(c.keysToLeave)) << c.keys;
    EXPECT_EQ(rowColours(screen.machine, 25, 0, 7), std::set<int>{15}) << c.keys;
  }
}

TEST(HelpScreen, IgnoresTheMouse) {
  testing::ScreenFixture screen(7);
  bool stillShown = false;
  runHelp(screen, script("click left 100 100\nwait 100\nclick right 10 10\nwait 100\n") +
                      std::vector<ScriptStep>{
                          look([&](machine::Machine& m) { stillShown = !titleShown(m); })});
  EXPECT_TRUE(stillShown);
}

// One whole help screen at a fixed seed, byte for byte.
TEST(HelpScreen, MatchesTheGoldenScreen) {
  testing::ScreenFixture screen(1234);
  std::vector<std::uint8_t> shown;
  runHelp(screen, script("wait 100\n") + std::vector<ScriptStep>{look([&](machine::Machine& m) {
                    shown.assign(m.screen().begin(), m.screen().end());
                  })});
  ASSERT_EQ(shown.size(), 64000u);
  testing::expectScreen(shown, "help");
}

}  // namespace
}  // namespace trevola::screens

namespace trevola {
namespace {

using testing::operator+;

// From the editor: the Canvas and the StripColumn come back as they were, the
// brush and colour are reset, and the pointer is shown again.
TEST(HelpFromTheEditor, LeavesTheCanvasAndTheStripAsTheyWere) {
  testing::TempDir dir;
  testing::ProgramRun run(dir.path(), 4321);
  std::vector<std::uint8_t> before;
  auto picture = [&] {
    std::vector<std::uint8_t> p;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        if (y < 150 || x >= 240) p.push_back(static_cast<std::uint8_t>(run.pixel(x, y)));
      }
    }
    return p;
  };
  run.run(testing::pastTitle() +
          // A cleared Canvas, so that every cell is one colour, and a 6-pixel stroke.
          testing::script("key c\nkey s\nclick left 210 185\nmove 30 30\npress left\nwait 100\n"
                          "release\n"
                          // the stroke pasted into the Strip and confirmed
                          "move 280 25\nwait 50\nclick right 280 25\nwait 300\n"
                          "click right 280 25\nwait 300\nmove 100 100\nwait 300\n") +
          std::vector<backends::ScriptStep>{testing::probe([&](machine::Machine&) {
            before = picture();
            EXPECT_EQ(run.program.canvas.brushWidth, 6);
            EXPECT_EQ(run.pixel(250, 30), 12) << "the Strip holds the stroke";
          })} +
          testing::script("key h\nwait 300\nkey e\nwait 300\n"));
  EXPECT_EQ(picture(), before);
  EXPECT_EQ(run.program.canvas.brushWidth, 3);
  EXPECT_EQ(run.program.canvas.currentColour, 15);
  EXPECT_TRUE(run.machine.pointerVisible());
}

}  // namespace
}  // namespace trevola
