// The title screen as the user sees it, compared with golden screens, over the
// black start-up screen and over an album.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "support/golden.h"
#include "support/harness.h"

namespace trevola {
namespace {

using backends::ScriptStep;
using testing::operator+;

// An album of 40 x 50 blocks in 32 colours, so that its golden screen stays small.
void writeBlockAlbum(const std::filesystem::path& directory) {
  std::vector<std::uint8_t> bytes(64000);
  for (int i = 0; i < 64000; ++i) {
    bytes[static_cast<std::size_t>(i)] =
        static_cast<std::uint8_t>(40 + i % 320 / 40 + 8 * (i / 320 / 50));
  }
  testing::writeFile(directory / "trevola.pix", bytes);
}

// The screen while the title waits for a key, a second after start-up.
std::vector<std::uint8_t> titleShown(testing::ProgramRun& run) {
  std::vector<std::uint8_t> screen;
  bool waiting = false;
  run.run(testing::script("wait 1000\n") +
          std::vector<ScriptStep>{testing::probe([&](machine::Machine& m) {
            screen.assign(m.screen().begin(), m.screen().end());
            waiting = !m.pointerVisible() && m.mouseReads() > 0;
          })});
  EXPECT_TRUE(waiting) << "the title waits with the pointer hidden";
  return screen;
}

TEST(TitleScreen, MatchesTheGoldenScreenOverTheBlackStartUpScreen) {
  testing::TempDir dir;
  testing::ProgramRun run(dir.path(), 4242);
  testing::expectScreen(titleShown(run), "title");
}

TEST(TitleScreen, MatchesTheGoldenScreenOverAnAlbumBetweenTheLetters) {
  testing::TempDir dir;
  writeBlockAlbum(dir.path());
  testing::ProgramRun run(dir.path(), 4242);
  testing::expectScreen(titleShown(run), "title_over_album");
}

}  // namespace
}  // namespace trevola
