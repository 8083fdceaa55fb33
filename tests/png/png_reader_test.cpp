// The bounded reader against libpng's simplified API, which the converter read
// with before: the same RGBA bytes for every colour type, bit depth,
// transparency, gamma and interlacing, and the same palette indices.

#include "png/png_reader.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace trevola::png::detail {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes readData(const std::string& name) {
  std::ifstream in(std::filesystem::path(TREVOLA_TEST_DATA) / "png" / name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The simplified API's reading in the format given, with a colour map for a palette format.
Bytes simplifiedRead(const Bytes& file, png_uint_32 format, Bytes* colourMap = nullptr) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  EXPECT_NE(png_image_begin_read_from_memory(&image, file.data(), file.size()), 0);
  image.format = format;
  Bytes pixels(PNG_IMAGE_SIZE(image));
  if (colourMap != nullptr) colourMap->assign(PNG_IMAGE_COLORMAP_SIZE(image), 0);
  EXPECT_NE(png_image_finish_read(&image, nullptr, pixels.data(), 0,
                                  colourMap != nullptr ? colourMap->data() : nullptr),
            0)
      << image.message;
  if (colourMap != nullptr) colourMap->resize(3 * image.colormap_entries);
  png_image_free(&image);
  return pixels;
}

class AsTheSimplifiedApi : public ::testing::TestWithParam<const char*> {};

TEST_P(AsTheSimplifiedApi, ReadsTheSameRgba) {
  const Bytes file = readData(GetParam());
  ASSERT_FALSE(file.empty());
  Reader reader(file);
  Header header;
  ASSERT_TRUE(reader.readHeader(header)) << reader.message();
  Bytes rgba;
  ASSERT_TRUE(reader.readRgba(rgba)) << reader.message();
  EXPECT_EQ(rgba, simplifiedRead(file, PNG_FORMAT_RGBA));
}

INSTANTIATE_TEST_SUITE_P(Png, AsTheSimplifiedApi,
                         ::testing::Values("grey1-ztxt.png", "grey16-interlaced.png",
                                           "grey-alpha-gamma.png", "palette.png", "palette2.png",
                                           "rgb-trns-interlaced.png", "rgb16-no-gamma.png",
                                           "rgb16-srgb.png", "rgba.png"));

TEST(PngReader, ReadsPaletteIndicesAsStored) {
  const Bytes file = readData("palette2.png");
  Reader reader(file);
  Header header;
  ASSERT_TRUE(reader.readHeader(header)) << reader.message();
  Bytes pixels;
  Bytes palette;
  ASSERT_TRUE(reader.readIndexed(pixels, palette)) << reader.message();
  Bytes expectedPalette;
  EXPECT_EQ(pixels, simplifiedRead(file, PNG_FORMAT_RGB_COLORMAP, &expectedPalette));
  EXPECT_EQ(palette, expectedPalette);
  EXPECT_EQ(pixels, (Bytes{0, 1, 2, 3, 3, 2, 1, 0}));
}

}  // namespace
}  // namespace trevola::png::detail
