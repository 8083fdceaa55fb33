// Whole sessions through trevola-play: scripts in tests/data/play open the
// album and the help screen from the editor; the files and the screen they
// leave are compared with what the user did.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/harness.h"
#include "support/play_run.h"

namespace trevola {
namespace {

// Runs the script in `work` and returns the screen it leaves.
std::vector<std::uint8_t> play(const testing::TempDir& work, const char* script) {
  EXPECT_TRUE(testing::playScript(work.path(), script, work.path() / "screen.raw"));
  return work.read("screen.raw");
}

TEST(ScreenScripts, TheAlbumSavedHoldsOnlyTheDroppedStrip) {
  const testing::TempDir work;
  const auto screen = play(work, "album_session.play");
  const auto album = work.read("one.pix");
  ASSERT_EQ(album.size(), 64000u);
  // The painted cell sits at (10, 30) of the Strip, dropped at x = 80.
  for (int i = 0; i < 64000; ++i) {
    ASSERT_EQ(album[static_cast<std::size_t>(i)], i % 320 == 90 && i / 320 == 30 ? 12 : 0)
        << i % 320 << "," << i / 320;
  }
  ASSERT_EQ(screen.size(), 64000u);
  EXPECT_EQ(screen[30 * 320 + 250], 12) << "back in the editor with the Strip";
}

TEST(ScreenScripts, HelpFromTheEditorShowsTheCommandList) {
  const testing::TempDir work;
  const auto bytes = play(work, "help_session.play");
  ASSERT_EQ(bytes.size(), 64000u);
  machine::Machine machine(work.path());
  std::copy(bytes.begin(), bytes.end(), machine.screenForLibrary().begin());
  EXPECT_EQ(testing::textRow(machine, 10), " N,M - copy the strip/ paste the strip");
  EXPECT_EQ(testing::textRow(machine, 17), "MOUSE BUTTON I - draw with current color");
  EXPECT_EQ(testing::textRow(machine, 3), " S/D - toggle brush size/toggle strip");
}

}  // namespace
}  // namespace trevola
