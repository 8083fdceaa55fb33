// The converter's pictures: album columns and StripSlots as start-up takes
// them, checked against the program's own start-up, and PNG colour fitting.

#include "convert/pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "convert/colour_fit.h"
#include "convert/colour_space.h"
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

png::RgbImage srgbImage(int width, int height, const std::function<Srgb(int, int)>& colour) {
  png::RgbImage image{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Srgb rgb = colour(x, y);
      image.rgb.insert(image.rgb.end(), rgb.begin(), rgb.end());
    }
  }
  return image;
}

// A picture in palette colours.
png::RgbImage rgbImage(int width, int height, const std::function<int(int, int)>& colour) {
  return srgbImage(width, height, [&](int x, int y) { return machine::paletteRgb(colour(x, y)); });
}

constexpr Srgb kWhite{255, 255, 255};
constexpr Srgb kBlack{0, 0, 0};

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
  // A 2 x 1 picture enlarged: each target column lies between the two source
  // pixels nearest its centre, so the outer 20 columns on each side are the
  // pixel there, and the middle a mix of red and green in linear light,
  // nearest brown.
  const Strip small = fitStrip(rgbImage(2, 1, [](int x, int) { return x == 0 ? 4 : 2; }));
  EXPECT_EQ(small[0], 4);
  EXPECT_EQ(small[199 * 80 + 19], 4);
  EXPECT_EQ(small[39], 6);
  EXPECT_EQ(small[40], 6);
  EXPECT_EQ(small[60], 2);
  EXPECT_EQ(small[199 * 80 + 79], 2);
}

TEST(ConvertFit, ShrinkingAveragesInLinearLight) {
  // A black and white checker at twice the strip's size: each target pixel the
  // mean of two black and two white, half the light, which is sRGB 188 (the
  // mean of the sRGB values would be 128).
  const auto checker = [](int x, int y) { return (x + y) % 2 == 0 ? kWhite : kBlack; };
  const png::RgbImage mean =
      fitTrueColour(srgbImage(160, 400, checker), 80, 200, FitRule::kStretch);
  EXPECT_TRUE(std::all_of(mean.rgb.begin(), mean.rgb.end(), [](auto v) { return v == 188; }));
  // 120 columns on 80: each target pixel covers one and a half source
  // pixels, the one at its end by the half of it inside. Every third column
  // white: the even target columns are two thirds white (sRGB 213), the odd
  // ones black.
  const auto thirds = [](int x, int) { return x % 3 == 0 ? kWhite : kBlack; };
  const png::RgbImage part = fitTrueColour(srgbImage(120, 200, thirds), 80, 200, FitRule::kStretch);
  for (const int x : {0, 1, 2, 3, 78, 79}) {
    EXPECT_EQ(part.rgb[static_cast<std::size_t>(3 * x)], x % 2 == 0 ? 213 : 0) << x;
  }
}

TEST(ConvertFit, PicturesTakeTheColourNearestInCielab) {
  struct Case {
    Srgb rgb;
    int expected;
  };
  const PaletteSpace palette = paletteSpace(16);
  // The last four are nearer another colour by RGB distance: green 2, cyan 3,
  // magenta 5 and dark grey 8.
  for (const Case& c : {Case{{0, 0, 0}, 0}, Case{{250, 250, 250}, 15}, Case{{128, 128, 128}, 7},
                        Case{{200, 30, 20}, 4}, Case{{0, 255, 0}, 10}, Case{{0, 128, 255}, 9},
                        Case{{100, 0, 200}, 1}, Case{{60, 60, 140}, 5}}) {
    EXPECT_EQ(nearestInLab(palette, labOf(linearOf(c.rgb))), c.expected)
        << int{c.rgb[0]} << "," << int{c.rgb[1]} << "," << int{c.rgb[2]};
    const Strip strip = fitStrip(srgbImage(80, 200, [&](int, int) { return c.rgb; }));
    EXPECT_EQ(strip[0], c.expected);
  }
  // Every palette colour finds itself, or an equal earlier entry.
  const PaletteSpace all = paletteSpace(256);
  for (int i = 0; i < 256; ++i) {
    const int found = nearestInLab(all, labOf(linearOf(machine::paletteRgb(i))));
    EXPECT_EQ(machine::paletteRgb(found), machine::paletteRgb(i)) << i;
    EXPECT_LE(found, i);
  }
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
  // 184..216 (200 - 33 / 2), 16 of them blue; target column t covers
  // 33 / 80 of a column from 184 + 33t / 80: 0..37 blue, 38 a mix.
  Fitting cover;
  cover.rule = FitRule::kCover;
  const auto halves = [](int x, int) { return x < 200 ? 1 : 14; };
  const Strip middle = fitStrip(rgbImage(400, 100, halves), cover);
  EXPECT_EQ(middle[0], 1);
  EXPECT_EQ(middle[199 * 80 + 79], 14);
  EXPECT_EQ(std::count(middle.begin(), middle.begin() + 80, 1), 38);
  EXPECT_EQ(middle[37], 1);
  EXPECT_NE(middle[38], 1);
  EXPECT_NE(middle[38], 14);
  EXPECT_EQ(middle[39], 14);
}

// The first lit row or column and how many, along one line of a picture.
std::pair<int, int> litSpan(const png::RgbImage& picture, int x, int y, int dx, int dy) {
  int first = -1, count = 0;
  for (int i = 0; x < picture.width && y < picture.height; ++i, x += dx, y += dy) {
    if (picture.rgb[3 * static_cast<std::size_t>(y * picture.width + x)] == 0) continue;
    if (first < 0) first = i;
    ++count;
  }
  return {first, count};
}

TEST(ConvertFit, ContainCentresThePictureAsImageMagickDoes) {
  // The offsets are ImageMagick's -gravity center -extent for the same sizes:
  // half the room less half the picture, each halved down.
  struct Case {
    int width, height;   // the white picture
    int targetWidth;     // 80 (a strip) or 320 (the screen), 200 high
    bool rows;           // the bars above and below, else left and right
    int offset, length;  // where the picture lands
  };
  for (const Case& c : {Case{400, 96, 80, true, 92, 16}, Case{400, 100, 80, true, 92, 17},
                        Case{400, 108, 80, true, 91, 18}, Case{400, 114, 80, true, 91, 19},
                        Case{17, 240, 80, false, 32, 17}, Case{18, 240, 80, false, 31, 18},
                        Case{400, 100, 320, true, 67, 67}, Case{61, 240, 320, false, 130, 61}}) {
    const auto picture = srgbImage(c.width, c.height, [](int, int) { return kWhite; });
    const png::RgbImage placed = fitTrueColour(picture, c.targetWidth, 200, FitRule::kContain);
    const auto [offset, length] =
        c.rows ? litSpan(placed, c.targetWidth / 2, 0, 0, 1) : litSpan(placed, 0, 100, 1, 0);
    EXPECT_EQ(offset, c.offset) << c.width << " x " << c.height << " on " << c.targetWidth;
    EXPECT_EQ(length, c.length) << c.width << " x " << c.height << " on " << c.targetWidth;
  }
}

TEST(ConvertFit, PicturesOfExtremeShapesFitEveryRule) {
  // One pixel, a line either way and sizes one off the strip's: every rule
  // keeps within the picture and the target (the sanitizer build checks the
  // reads), and a white picture leaves some white on the target.
  for (const auto& [width, height] :
       {std::pair{1, 1}, std::pair{1, 5000}, std::pair{5000, 1}, std::pair{81, 199}}) {
    const auto white = srgbImage(width, height, [](int, int) { return kWhite; });
    for (const FitRule rule : {FitRule::kStretch, FitRule::kContain, FitRule::kCover}) {
      for (const int targetWidth : {80, 320}) {
        const png::RgbImage placed = fitTrueColour(white, targetWidth, 200, rule);
        EXPECT_NE(std::count(placed.rgb.begin(), placed.rgb.end(), 255), 0)
            << width << " x " << height << " on " << targetWidth;
      }
      const Strip strip = fitStrip(white, {rule, Dither::kFloydSteinberg});
      EXPECT_NE(std::count(strip.begin(), strip.end(), 15), 0) << width << " x " << height;
    }
  }
}

TEST(ConvertFit, FloydSteinbergKeepsTheMeanLight) {
  png::RgbImage grey{80, 200, std::vector<std::uint8_t>(80 * 200 * 3, 128)};
  const Strip plain = fitStrip(grey);
  EXPECT_TRUE(std::all_of(plain.begin(), plain.end(), [](std::uint8_t c) { return c == 7; }));
  Fitting dither;
  dither.dither = Dither::kFloydSteinberg;
  const Strip dithered = fitStrip(grey, dither);
  // sRGB 128 is 0.216 of white's light: 40 % light grey (0.402) and 60 % dark
  // grey (0.091); the mean of their sRGB values would be 119, not 128.
  double sum = 0;
  for (const std::uint8_t c : dithered) sum += linearOf(machine::paletteRgb(c)[0]);
  EXPECT_NEAR(sum / dithered.size(), linearOf(128), 0.005);
  EXPECT_EQ(std::count(dithered.begin(), dithered.end(), 7) +
                std::count(dithered.begin(), dithered.end(), 8),
            80 * 200);
}

// One row of a strip.
std::vector<std::uint8_t> stripRow(const Strip& strip, int y) {
  const auto from = strip.begin() + static_cast<std::ptrdiff_t>(y) * 80;
  return {from, from + 80};
}

TEST(ConvertFit, FloydSteinbergRunsTheRowsBackAndForth) {
  // A dark grey row on black. On the top row it is dithered left to right;
  // on the second, where the black row above leaves no error, right to left,
  // so its dots are the top row's mirrored.
  const Srgb grey{40, 40, 40};
  Fitting dither;
  dither.dither = Dither::kFloydSteinberg;
  const auto greyRow = [&](int row) {
    return fitStrip(srgbImage(80, 200, [&](int, int y) { return y == row ? grey : kBlack; }),
                    dither);
  };
  const std::vector<std::uint8_t> top = stripRow(greyRow(0), 0);
  std::vector<std::uint8_t> mirrored(top.rbegin(), top.rend());
  ASSERT_NE(top, mirrored) << "the top row's dots must not read the same both ways";
  EXPECT_EQ(stripRow(greyRow(1), 1), mirrored);
  EXPECT_EQ(stripRow(greyRow(2), 2), top);
}

}  // namespace
}  // namespace trevola::convert
