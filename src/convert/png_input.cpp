#include "convert/png_input.h"

#include <png.h>

#include <array>
#include <vector>

namespace trevola::convert {

namespace {

// libpng's simplified reading state, freed whatever way the reading ends.
class PngReading {
 public:
  PngReading() { image_.version = PNG_IMAGE_VERSION; }
  ~PngReading() { png_image_free(&image_); }
  PngReading(const PngReading&) = delete;
  PngReading& operator=(const PngReading&) = delete;

  // Reads the header.
  bool open(std::span<const std::uint8_t> file, std::string& error) {
    if (png_image_begin_read_from_memory(&image_, file.data(), file.size()) != 0) return true;
    error = image_.message[0] != '\0' ? image_.message : "not a PNG file";
    return false;
  }
  // Whether the image is small enough to decode; a message when not.
  bool withinLimit(std::string& error) const {
    if (static_cast<std::uint64_t>(image_.width) * image_.height <= kMaxPngPixels) return true;
    error = "the image is " + std::to_string(image_.width) + " x " + std::to_string(image_.height) +
            " pixels, more than the " + std::to_string(kMaxPngPixels) +
            " (such as 8192 x 4096) that trevola-convert reads";
    return false;
  }
  png_image& image() { return image_; }

 private:
  png_image image_{};
};

// The colour type and bit depth stand in the header chunk, which libpng has
// checked by now: after the 8-byte signature, the chunk's length and name and
// the width and height.
constexpr std::size_t kBitDepthAt = 24;
constexpr std::size_t kColourTypeAt = 25;

std::string colourTypeName(int type) {
  switch (type) {
    case 0:
      return "greyscale";
    case 2:
      return "RGB";
    case 3:
      return "palette";
    case 4:
      return "greyscale with alpha";
    case 6:
      return "RGB with alpha";
    default:
      return "unknown (" + std::to_string(type) + ")";
  }
}

}  // namespace

bool readPngFacts(std::span<const std::uint8_t> file, PngFacts& facts, std::string& error) {
  PngReading reading;
  if (!reading.open(file, error)) return false;
  const png_image& image = reading.image();
  facts.width = static_cast<int>(image.width);
  facts.height = static_cast<int>(image.height);
  facts.bitDepth = file[kBitDepthAt];
  facts.colourType = colourTypeName(file[kColourTypeAt]);
  facts.transparency = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  std::string tooLarge;
  facts.tooLarge = !reading.withinLimit(tooLarge);
  return true;
}

bool readPngOverBlack(std::span<const std::uint8_t> file, png::RgbImage& result,
                      std::string& error) {
  PngReading reading;
  if (!reading.open(file, error) || !reading.withinLimit(error)) return false;
  png_image& image = reading.image();
  // Read with its alpha, which is then applied to the sRGB values themselves:
  // libpng would compose in linear light, brighter than a browser shows it.
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) == 0) {
    error = image.message;
    return false;
  }
  result.width = static_cast<int>(image.width);
  result.height = static_cast<int>(image.height);
  result.rgb.resize(rgba.size() / 4 * 3);
  for (std::size_t p = 0, n = rgba.size() / 4; p < n; ++p) {
    const unsigned alpha = rgba[4 * p + 3];
    for (std::size_t c = 0; c < 3; ++c) {
      result.rgb[3 * p + c] = static_cast<std::uint8_t>((rgba[4 * p + c] * alpha + 127) / 255);
    }
  }
  return true;
}

}  // namespace trevola::convert
