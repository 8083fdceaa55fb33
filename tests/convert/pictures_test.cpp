// The converter's pictures: album columns and StripSlots as start-up takes
// them, checked against the program's own start-up, and PNG colour fitting.

#include "convert/pictures.h"

#include <gtest/gtest.h>

#include <array>

#include "convert/colour_fit.h"
#include "support/harness.h"

namespace trevola::convert {
namespace {

Screen recognisableAlbum() {
  Screen album{};
  for (int i = 0; i < machine::kScreenBytes; ++i) {
    album[static_cast<std::size_t>(i)] =
        static_cast<std::uint8_t>(testing::albumColour(i % 320, i / 320));
  }
  return album;
}

TEST(ConvertAlbum, StripsFromAnAlbumAreTheProgramsStripSlotsAfterStartUp) {
  const testing::TempDir directory;
  testing::writeAlbum(directory.path());
  testing::ProgramRun run(directory.path());
  run.run(testing::script("wait 10\n"));
  const auto strips = stripsFromAlbum(recognisableAlbum());
  for (int slot = 1; slot <= kStripSlots; ++slot) {
    const Strip& strip = strips[static_cast<std::size_t>(slot - 1)];
    // The last row of slot 5 runs past the screen, where the program holds no picture.
    const int rows = slot == 5 ? kStripHeight - 1 : kStripHeight;
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < kStripWidth; ++x) {
        ASSERT_EQ(strip[static_cast<std::size_t>(y * kStripWidth + x)], run.slotPixel(slot, x, y))
            << "slot " << slot << " at " << x << "," << y;
      }
    }
  }
  EXPECT_EQ(strips[4][199 * kStripWidth], testing::albumColour(319, 199));
  EXPECT_EQ(strips[4][199 * kStripWidth + 1], 0);
}

TEST(ConvertAlbum, StripsLaidIntoAnAlbumComeBackAsSlots1To4) {
  const Screen album = recognisableAlbum();
  const auto strips = stripsFromAlbum(album);
  EXPECT_EQ(albumFromStrips(std::span(strips).first(4)), album);
  // The fifth strip has no column; one strip fills only the column of slot 1.
  EXPECT_EQ(albumFromStrips(strips), album);
  const Screen single = albumFromStrips(std::span(strips).first(1));
  EXPECT_EQ(stripAt(single, 240), strips[0]);
  EXPECT_EQ(stripAt(single, 0), Strip{});
}

TEST(ConvertAlbum, EnlargeRepeatsEachPixel) {
  const std::vector<std::uint8_t> pixels{1, 2, 3, 4, 5, 6};
  EXPECT_EQ(enlarge(pixels, 3, 2, 2),
            (std::vector<std::uint8_t>{1, 1, 2, 2, 3, 3, 1, 1, 2, 2, 3, 3,  //
                                       4, 4, 5, 5, 6, 6, 4, 4, 5, 5, 6, 6}));
}

png::RgbImage rgbImage(int width, int height, const std::function<int(int, int)>& colour) {
  png::RgbImage image{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto rgb = machine::paletteRgb(colour(x, y));
      image.rgb.insert(image.rgb.end(), rgb.begin(), rgb.end());
    }
  }
  return image;
}

TEST(ConvertFit, AStripSizedPictureIsTakenPixelForPixel) {
  const auto colour = [](int x, int y) { return (x * 3 + y) % 16; };
  const Strip strip = fitStrip(rgbImage(80, 200, colour));
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 80; ++x)
      ASSERT_EQ(strip[static_cast<std::size_t>(y * 80 + x)], colour(x, y));
  }
}

TEST(ConvertFit, OtherSizesAreResampledToTheTarget) {
  // Left half blue, right half yellow, at four times the size: each target
  // pixel covers 4 x 4 of one colour.
  const Strip large = fitStrip(rgbImage(320, 800, [](int x, int) { return x < 160 ? 1 : 14; }));
  EXPECT_EQ(large[0], 1);
  EXPECT_EQ(large[39], 1);
  EXPECT_EQ(large[40], 14);
  EXPECT_EQ(large[199 * 80 + 79], 14);
  // A 2 x 1 picture enlarged: the left 40 columns take its first pixel.
  const Strip small = fitStrip(rgbImage(2, 1, [](int x, int) { return x == 0 ? 4 : 2; }));
  EXPECT_EQ(small[0], 4);
  EXPECT_EQ(small[199 * 80 + 39], 4);
  EXPECT_EQ(small[40], 2);
}

TEST(ConvertFit, ColoursAreTheNearestOfThePalette) {
  struct Case {
    std::array<std::uint8_t, 3> rgb;
    int colours, expected;
  };
  for (const Case& c :
       {Case{{0, 0, 0}, 16, 0}, Case{{250, 250, 250}, 16, 15}, Case{{170, 90, 0}, 16, 6},
        Case{{200, 30, 20}, 16, 4}, Case{{255, 0, 0}, 16, 4}, Case{{255, 60, 60}, 16, 12},
        Case{{255, 0, 0}, 256, 40}}) {
    EXPECT_EQ(machine::nearestPaletteColour(c.rgb, c.colours), c.expected)
        << int{c.rgb[0]} << "," << int{c.rgb[1]} << "," << int{c.rgb[2]} << " of " << c.colours;
  }
  // Every palette colour finds itself (or an equal earlier entry, such as the blacks at 248..255).
  for (int i = 0; i < 256; ++i) {
    const int found = machine::nearestPaletteColour(machine::paletteRgb(i), 256);
    EXPECT_EQ(machine::paletteRgb(found), machine::paletteRgb(i)) << i;
    EXPECT_LE(found, i);
  }
  const Screen screen = fitScreen(rgbImage(320, 200, [](int x, int y) { return (x + y) % 256; }));
  EXPECT_EQ(screen[1], 1);
  EXPECT_EQ(screen[200], 200);
}

TEST(ConvertFit, ContainAndCoverKeepThePicturesShape) {
  // 100 x 400 on the screen, which looks 320 x 240: 200 rows high, 60 columns wide.
  Fitting contain;
  contain.rule = FitRule::kContain;
  const Screen tall = fitScreen(rgbImage(100, 400, [](int, int) { return 12; }), contain);
  for (const int y : {0, 100, 199}) {
    const auto row = static_cast<std::size_t>(y * 320);
    EXPECT_EQ(tall[row + 129], 0);
    EXPECT_EQ(tall[row + 130], 12);
    EXPECT_EQ(tall[row + 189], 12);
    EXPECT_EQ(tall[row + 190], 0);
  }
  // Cover cuts the middle 33 of 400 columns out of a blue and yellow picture:
  // 183..215, 17 of them blue; target column t takes column 183 + 33t / 80.
  Fitting cover;
  cover.rule = FitRule::kCover;
  const auto halves = [](int x, int) { return x < 200 ? 1 : 14; };
  const Strip middle = fitStrip(rgbImage(400, 100, halves), cover);
  EXPECT_EQ(middle[0], 1);
  EXPECT_EQ(middle[199 * 80 + 79], 14);
  EXPECT_EQ(std::count(middle.begin(), middle.begin() + 80, 1), 42);
}

TEST(ConvertFit, FloydSteinbergKeepsTheMeanColour) {
  png::RgbImage grey{80, 200, std::vector<std::uint8_t>(80 * 200 * 3, 128)};
  const Strip plain = fitStrip(grey);
  EXPECT_TRUE(std::all_of(plain.begin(), plain.end(), [](std::uint8_t c) { return c == 7; }));
  Fitting dither;
  dither.dither = Dither::kFloydSteinberg;
  const Strip dithered = fitStrip(grey, dither);
  double sum = 0;
  for (const std::uint8_t c : dithered) sum += machine::paletteRgb(c)[0];
  EXPECT_NEAR(sum / dithered.size(), 128, 2);
}

}  // namespace
}  // namespace trevola::convert
