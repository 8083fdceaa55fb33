// The golden-screen compare itself: what it reports, and the update mode that
// writes golden files anew.

#include "support/golden.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/files.h"

namespace trevola::testing {
namespace {

using Screen = std::vector<std::uint8_t>;

// Stripes of 700 pixels with values 0 to 91. Each is longer than 255, so encoding has to split
// every one into several runs, and the stripes also run on across the ends of rows.
Screen stripes() {
  Screen screen(64000);
  for (std::size_t i = 0; i < screen.size(); ++i) screen[i] = static_cast<std::uint8_t>(i / 700);
  return screen;
}

TEST(ScreenCompare, WrittenInUpdateModeThenMatchesTheSameScreenOnly) {
  const TempDir dir;
  const Screen screen = stripes();
  ASSERT_TRUE(compareWithGolden(screen, dir / "stripes.rle", true));
  EXPECT_EQ(decodeRuns(dir.read("stripes.rle"), 64000), screen);
  EXPECT_TRUE(compareWithGolden(screen, dir / "stripes.rle", false));

  Screen changed = screen;
  // Flipping the lowest bit changes a value by one. Pixel (7, 5) has index 1607, and 1607 / 700 =
  // 2 becomes 3. Pixel (300, 9) has index 3180, and 4 becomes 5.
  changed[5 * 320 + 7] ^= 1;
  changed[9 * 320 + 300] ^= 1;
  const auto result = compareWithGolden(changed, dir / "stripes.rle", false);
  EXPECT_FALSE(result);
  EXPECT_STREQ(result.message(),
               "stripes.rle: (7,5) is 3 not 2; (300,9) is 5 not 4; 2 pixels differ within "
               "(7,5)-(300,9)");
}

TEST(ScreenCompare, AWriteThatFailsInUpdateModeFails) {
  const TempDir dir;
  // Opening a file for writing does not create its parent directory, so this write has to fail.
  const auto result = compareWithGolden(stripes(), dir / "no-such-dir" / "stripes.rle", true);
  EXPECT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find("cannot write the golden file"), std::string::npos);
}

TEST(ScreenCompare, AMissingOrMalformedFileFails) {
  const TempDir dir;
  EXPECT_FALSE(compareWithGolden(stripes(), dir / "none.rle", false));
  // A single byte is half a run, so decoding refuses the odd length.
  dir.write("odd.rle", "\x05");
  EXPECT_FALSE(compareWithGolden(stripes(), dir / "odd.rle", false));
  // The size is checked even in update mode, before anything is written.
  EXPECT_FALSE(compareWithGolden(Screen(63999), dir / "odd.rle", true)) << "not a whole screen";
}

}  // namespace
}  // namespace trevola::testing
