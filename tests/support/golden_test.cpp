// The golden-screen compare itself: what it reports, and the update mode that
// writes golden files anew.

#include "support/golden.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "png/png_image.h"
#include "support/files.h"

namespace trevola::testing {
namespace {

using Screen = std::vector<std::uint8_t>;

// Bands of 700 pixels with values 0..91. Each full band is longer than the 255 a run can hold and
// ends out of step with the 320-pixel rows, so splitting and wrapping are both exercised.
Screen stripes() {
  Screen screen(64000);
  for (std::size_t i = 0; i < screen.size(); ++i) screen[i] = static_cast<std::uint8_t>(i / 700);
  return screen;
}

TEST(ScreenCompare, WrittenInUpdateModeThenMatchesTheSameScreenOnly) {
  const TempDir dir;
  const Screen screen = stripes();
  ASSERT_TRUE(compareWithGolden(screen, dir / "stripes.rle", true));
  // Decodes the file directly, so a fault in writing shows up apart from the compare.
  EXPECT_EQ(decodeRuns(dir.read("stripes.rle"), 64000), screen);
  EXPECT_TRUE(compareWithGolden(screen, dir / "stripes.rle", false));

  Screen changed = screen;
  // Flipping the lowest bit is sure to change the value. Index 1607 lies in band 2 and becomes 3;
  // index 3180 lies in band 4 and becomes 5, as the message below expects.
  changed[5 * 320 + 7] ^= 1;
  changed[9 * 320 + 300] ^= 1;
  const auto result = compareWithGolden(changed, dir / "stripes.rle", false);
  EXPECT_FALSE(result);
  EXPECT_STREQ(result.message(),
               "stripes.rle: (7,5) is 3 not 2; (300,9) is 5 not 4; 2 pixels differ within "
               "(7,5)-(300,9)");
}

// A PNG picture's colours, one array a pixel.
std::vector<std::array<std::uint8_t, 3>> colours(const std::vector<std::uint8_t>& file) {
  png::RgbImage image;
  std::string error;
  EXPECT_TRUE(png::decodeRgbPng(file, image, error)) << error;
  std::vector<std::array<std::uint8_t, 3>> out;
  for (std::size_t i = 0; i + 2 < image.rgb.size(); i += 3) {
    out.push_back({image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]});
  }
  return out;
}

// Gives the colours a screen should have once written as a PNG, in the same form as colours()
// returns, so the two compare directly.
std::vector<std::array<std::uint8_t, 3>> inThePalette(const Screen& screen) {
  std::vector<std::array<std::uint8_t, 3>> out;
  for (const std::uint8_t pixel : screen) out.push_back(machine::paletteRgb(pixel));
  return out;
}

TEST(ScreenCompare, ADifferenceLeavesThreePicturesAndAMatchRemovesThem) {
  const TempDir dir;
  const Screen screen = stripes();
  ASSERT_TRUE(compareWithGolden(screen, dir / "stripes.rle", true));
  Screen changed = screen;
  changed[5 * 320 + 7] = 40;
  // This folder does not exist yet; writing the pictures has to create it.
  const auto pictures = dir / "failed";
  const auto result = compareWithGolden(changed, dir / "stripes.rle", false, pictures);
  EXPECT_FALSE(result);
  EXPECT_NE(
      std::string(result.message())
          .find("pictures in " + (pictures / "stripes.{actual,expected,difference}.png").string()),
      std::string::npos)
      << result.message();
  EXPECT_EQ(colours(readFile(pictures / "stripes.actual.png")), inThePalette(changed));
  EXPECT_EQ(colours(readFile(pictures / "stripes.expected.png")), inThePalette(screen));
  const auto difference = colours(readFile(pictures / "stripes.difference.png"));
  // Fatal on purpose: the loop uses the same index into both screens, so the sizes must agree
  // first.
  ASSERT_EQ(difference.size(), 64000u);
  for (std::size_t i = 0; i < difference.size(); ++i) {
    const auto [r, g, b] = difference[i];
    if (changed[i] != screen[i]) {
      EXPECT_EQ(difference[i], (std::array<std::uint8_t, 3>{255, 0, 255})) << i;
    } else if (r != g || g != b || r >= 128) {
      // Agreeing pixels must be grey and below 128, where the ramp ends. Stopping at the first bad
      // one keeps a wholly wrong picture from reporting thousands of failures.
      ADD_FAILURE() << "pixel " << i << " is not a dim grey";
      break;
    }
  }
  // The same folder is passed again, since a match clears pictures just in the folder it is given.
  // The folder itself stays, so it can be checked for emptiness.
  EXPECT_TRUE(compareWithGolden(screen, dir / "stripes.rle", false, pictures));
  EXPECT_TRUE(std::filesystem::is_empty(pictures));
}

// An output stream does not create parent directories, so the open fails and the error is still
// set after the close.
TEST(ScreenCompare, AWriteThatFailsInUpdateModeFails) {
  const TempDir dir;
  const auto result = compareWithGolden(stripes(), dir / "no-such-dir" / "stripes.rle", true);
  EXPECT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find("cannot write the golden file"), std::string::npos);
}

TEST(ScreenCompare, AMissingOrMalformedFileFails) {
  const TempDir dir;
  EXPECT_FALSE(compareWithGolden(stripes(), dir / "none.rle", false));
  // A single byte is half a run, so the odd size alone gets it refused.
  dir.write("odd.rle", "\x05");
  EXPECT_FALSE(compareWithGolden(stripes(), dir / "odd.rle", false));
  // Update mode is on here, yet the size check comes first, so the call fails before anything is
  // written.
  EXPECT_FALSE(compareWithGolden(Screen(63999), dir / "odd.rle", true)) << "not a whole screen";
}

}  // namespace
}  // namespace trevola::testing
