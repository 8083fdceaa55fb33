// Both ANSI exports rendered by ansilove, the ANSI art scene's reference
// renderer: every character cell must show the Strip's colours. Each 8 x 16
// cell is sampled in its upper and lower quarter, away from the half-block split.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "formats/ansi_export.h"
#include "machine/machine.h"
#include "png/png_image.h"
#include "support/process.h"
#include "support/screen_probe.h"

namespace trevola::formats {
namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;

// Every combination of upper and lower colour, runs of one colour, black
// stretches that become spaces, and colours carried from line to line.
TrvPicture testPicture() {
  TrvPicture picture{};
  for (int y = 0; y < kTrvHeight; ++y) {
    for (int x = 0; x < kTrvWidth; ++x) {
      const int pairRow = y / 2;
      int colour = y % 2 == 0 ? (x + pairRow * 3) % 16 : (x * 7 + pairRow * 5 + 3) % 16;
      if (pairRow % 7 == 3 && x < 30) colour = 0;
      if (pairRow % 11 == 5 && x > 50) colour = 9;
      picture[static_cast<std::size_t>(y * kTrvWidth + x)] = static_cast<std::uint8_t>(colour);
    }
  }
  return picture;
}

struct Rendered {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;

  std::array<int, 3> at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x)) *
                          3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

// Renders the text with ansilove and reads the image back as RGB.
Rendered render(const testing::TempDir& dir, const std::string& text) {
  dir.write("art.ans", text);
  const testing::Ran ran =
      testing::Command({"ansilove", "-q", "-o", "art.png", "art.ans"}).in(dir.path()).run();
  png::RgbImage image;
  std::string error;
  if (ran.status != 0 || !png::decodeRgbPng(dir.read("art.png"), image, error)) {
    ADD_FAILURE() << "ansilove failed (tools/install-deps.sh installs it): " << ran.errors << error;
    return {};
  }
  return {image.width, image.height, std::move(image.rgb)};
}

bool sameColour(const std::array<int, 3>& shown, int colour) {
  const auto expected = machine::paletteRgb(colour);
  for (std::size_t i = 0; i < 3; ++i) {
    if (std::abs(shown[i] - int{expected[i]}) > 4) return false;
  }
  return true;
}

int pixel(const TrvPicture& picture, int x, int y) {
  return picture[static_cast<std::size_t>(y * kTrvWidth + x)];
}

TEST(Ansilove, SinglePixelExportShowsEveryPixel) {
  const testing::TempDir dir;
  const TrvPicture picture = testPicture();
  const Rendered image = render(dir, singlePixelExport(picture));
  ASSERT_GE(image.height, (kTrvHeight + 1) * kCellHeight);
  int wrong = 0;
  for (int y = 0; y < kTrvHeight; ++y) {
    for (int x = 0; x < kAnsiCellsPerLine; ++x) {
      const int colour = pixel(picture, x, y);
      for (const int row : {4, 12}) {
        const auto shown = image.at(x * kCellWidth + 4, y * kCellHeight + row);
        if (!sameColour(shown, colour) && ++wrong <= 5) {
          ADD_FAILURE() << "cell " << x << "," << y << " shows " << shown[0] << "," << shown[1]
                        << "," << shown[2] << " for colour " << colour;
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(Ansilove, DoublePixelExportShowsEveryPairWithTheBrightMerge) {
  const testing::TempDir dir;
  const TrvPicture picture = testPicture();
  const Rendered image = render(dir, doublePixelExport(picture));
  ASSERT_GE(image.height, (kTrvHeight / 2 + 1) * kCellHeight);
  int wrong = 0;
  for (int line = 0; line < kTrvHeight / 2; ++line) {
    for (int x = 0; x < kAnsiCellsPerLine; ++x) {
      const int upper = pixel(picture, x, 2 * line);
      int lower = pixel(picture, x, 2 * line + 1);
      if (upper > 7 && lower > 7) lower = upper;  // a cell cannot show two bright colours
      const int expected[2] = {upper, lower};
      for (int half = 0; half < 2; ++half) {
        const auto shown = image.at(x * kCellWidth + 4, line * kCellHeight + 4 + half * 8);
        if (!sameColour(shown, expected[half]) && ++wrong <= 5) {
          ADD_FAILURE() << "cell " << x << "," << line << (half == 0 ? " upper" : " lower")
                        << " shows " << shown[0] << "," << shown[1] << "," << shown[2]
                        << " for colour " << expected[half];
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace trevola::formats
