/*
 * Runs trevola-convert and ansilove in a test's directory and turns the PNGs they write into
 * colours a test can compare. Both ways take the same steps: run, expect status 0, read a fixed
 * output name, decode. ansilove's picture is then cut into cells of 8 x 16 pixels, and each half
 * becomes one of 16 colour numbers. The checks are EXPECTs, so after a failure the caller still
 * gets a result, perhaps an empty one.
 */
#include "tool_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "convert_run.h"
#include "machine/machine.h"
#include "png/png_image.h"
#include "support/harness.h"
#include "support/indexed_png.h"
#include "support/process.h"

namespace trevola::convert::commands {

namespace fs = std::filesystem;
using trevola::testing::Ran;
using trevola::testing::TempDir;

std::string text(const Bytes& bytes) {
  return {bytes.begin(), bytes.end()};
}

Bytes bytesOf(const std::string& s) {
  return {s.begin(), s.end()};
}

trevola::testing::IndexedImage convertedPicture(const fs::path& directory,
                                                const std::string& arguments) {
  const Ran converted = testing::convert(directory, "--force " + arguments + " -o converted.png");
  EXPECT_EQ(converted.status, 0) << converted.errors;
  trevola::testing::IndexedImage image;
  std::string error;
  EXPECT_TRUE(
      trevola::testing::decodeIndexedPng(readFile(directory / "converted.png"), image, error))
      << error;
  return image;
}

RenderedCells renderWithAnsilove(const fs::path& directory, const std::string& ans,
                                 const std::vector<std::string>& options, bool means) {
  std::vector<std::string> argv{"ansilove", "-q"};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.insert(argv.end(), {"-o", "rendered.png", ans});
  const trevola::testing::Ran rendered =
      trevola::testing::Command(std::move(argv)).in(directory).run();
  EXPECT_EQ(rendered.status, 0) << rendered.errors;
  png::RgbImage image;
  std::string error;
  EXPECT_TRUE(png::decodeRgbPng(readFile(directory / "rendered.png"), image, error)) << error;
  // Whole cells only: 640 x 96 pixels make 80 columns and 6 rows.
  RenderedCells cells{image.width / 8, image.height / 16, {}};
  const auto colourAt = [&](int x, int y) {
    const std::size_t at = 3 * (static_cast<std::size_t>(y) * image.width + x);
    return machine::nearestPaletteColour({image.rgb[at], image.rgb[at + 1], image.rgb[at + 2]}, 16);
  };
  const auto meanAt = [&](int left, int top) {
    std::array<int, 3> sum{};
    for (int y = top; y < top + 8; ++y) {
      for (int x = left; x < left + 8; ++x) {
        const std::size_t at = 3 * (static_cast<std::size_t>(y) * image.width + x);
        for (std::size_t c = 0; c < 3; ++c) sum[c] += image.rgb[at + c];
      }
    }
    const auto channel = [&](std::size_t c) {
      // Adding 32 rounds to the nearest: a sum of 100 over 64 pixels gives 2, not 1.
      return static_cast<std::uint8_t>((sum[c] + 32) / 64);
    };
    return machine::nearestPaletteColour({channel(0), channel(1), channel(2)}, 16);
  };
  // Row by row, the order RenderedCells::at counts on.
  for (int y = 0; y < cells.rows; ++y) {
    for (int x = 0; x < cells.columns; ++x) {
      if (means) {
        cells.halves.push_back({meanAt(8 * x, 16 * y), meanAt(8 * x, 16 * y + 8)});
      } else {
        // One pixel in each half, at rows 3 and 12 of 16, is enough for spaces, full blocks and
        // half blocks, but not for letters.
        cells.halves.push_back({colourAt(8 * x + 4, 16 * y + 3), colourAt(8 * x + 4, 16 * y + 12)});
      }
    }
  }
  return cells;
}

}  // namespace trevola::convert::commands
