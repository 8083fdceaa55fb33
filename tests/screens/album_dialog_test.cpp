// The album's file-name dialog: the name rules one key at a time, and the
// rings it is drawn over.

#include "screens/album_dialog.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "screens/screen_fixture.h"
#include "support/harness.h"

namespace trevola::screens {
namespace {

using testing::operator+;

struct EditCase {
  const char* before;
  std::string key;
  NameEdit result;
  const char* after;
};

TEST(AlbumName, EachKeyFollowsTheRules) {
  const EditCase cases[] = {
      {"", "a", NameEdit::kChanged, "a"},
      {"ab", " ", NameEdit::kChanged, "ab "},
      {"ab", "z", NameEdit::kChanged, "abz"},  // code 122, the last that is typed
      {"ab", "{", NameEdit::kIgnored, "ab"},   // 123
      {"ab", "/", NameEdit::kChanged, "ab/"},  // accepted here; DOS may refuse it later
      {"ab", ".", NameEdit::kIgnored, "ab"},   // no extension of its own
      {"abcdefgh", "i", NameEdit::kIgnored, "abcdefgh"},
      {"ab", "\b", NameEdit::kChanged, "a"},
      {"", "\b", NameEdit::kIgnored, ""},
      {"ab", "\r", NameEdit::kAccepted, "ab"},
      {"", "\r", NameEdit::kIgnored, ""},
      {"ab", "\x1b", NameEdit::kCancelled, "ab"},
      {"ab", "\t", NameEdit::kIgnored, "ab"},
      {"ab", std::string("\0;", 2), NameEdit::kIgnored, "ab"},  // F1
      {"ab", "\xE9", NameEdit::kIgnored, "ab"},
      {"ab", "", NameEdit::kIgnored, "ab"},
  };
  for (const EditCase& c : cases) {
    std::string name = c.before;
    EXPECT_EQ(editAlbumName(name, c.key), c.result) << c.before << " + " << c.key;
    EXPECT_EQ(name, c.after) << c.before << " + " << c.key;
  }
}

TEST(RingBackdrop, NestsGreyEllipsesBrightestInTheMiddle) {
  testing::TempDir dir;
  machine::Machine machine(dir.path());
  machine.setMode13h();
  testing::paintScreen(machine, 4);
  ringBackdrop(machine, 160, 100, 200, 13, 16);
  EXPECT_EQ(testing::pixelAt(machine, 160, 100), 31) << "16 rings, the last of radius 5";
  EXPECT_EQ(testing::pixelAt(machine, 0, 199), 16);
  // Outwards from the centre the colour never brightens, along both axes.
  int last = 31;
  for (int x = 160; x >= 0; --x) {
    const int p = testing::pixelAt(machine, x, 100);
    ASSERT_TRUE(p >= 16 && p <= last) << x;
    last = p;
  }
  last = 31;
  for (int y = 100; y < 200; ++y) {
    const int p = testing::pixelAt(machine, 160, y);
    ASSERT_TRUE(p >= 16 && p <= last) << y;
    last = p;
  }
  // Radii 200, 187, ..., 109, 96, 83: 85 pixels from the centre lies between
  // the rings of 96 and 83 across, but between 109 and 96 downwards, where the
  // radii are 213/256 as long (91 and 80).
  EXPECT_EQ(testing::pixelAt(machine, 160 - 85, 100), 24);
  EXPECT_EQ(testing::pixelAt(machine, 160, 100 + 85), 23);
  EXPECT_EQ(testing::countColour(machine, 4), 0) << "the whole screen is covered";
}

TEST(AlbumNameDialog, DrawsTheTitleAndTheNameOverTheRingsAndReturnsIt) {
  testing::ScreenFixture screen(42);
  std::optional<std::string> name;
  bool probed = false;
  const bool returned = screen.run(
      testing::script("type sun\nwait 20\n") +
          std::vector<backends::ScriptStep>{testing::probe([&](machine::Machine& m) {
            probed = true;
            EXPECT_EQ(testing::pixelAt(m, 30, 100), testing::pixelAt(m, 290, 30)) << "frame";
            // The name field's backdrop is kept: the first letter's cell shows
            // rings and text only, the text in one colour of 31..56.
            std::set<int> colours;
            for (int y = 100; y < 124; ++y) {
              for (int x = 65; x < 137; ++x) colours.insert(testing::pixelAt(m, x, y));
            }
            int text = 0;
            for (int c : colours) text += c > 31 ? 1 : 0;
            EXPECT_EQ(text, 1);
          })} +
          testing::script("key backspace\nkey n\nkey enter\n"),
      [&](modes::Context& c) { name = albumNameDialog(nameDialogView(c), "SAVE ALBUM"); });
  EXPECT_TRUE(returned);
  EXPECT_TRUE(probed);
  EXPECT_EQ(name, "sun");
}

TEST(AlbumNameDialog, EscCancels) {
  testing::ScreenFixture screen(42);
  std::optional<std::string> name = "x";
  EXPECT_TRUE(screen.run(testing::script("type abc\nkey esc\n"), [&](modes::Context& c) {
    name = albumNameDialog(nameDialogView(c), "LOAD ALBUM");
  }));
  EXPECT_EQ(name, std::nullopt);
}

}  // namespace
}  // namespace trevola::screens
