/*
 * Converts between PNG files in memory and raw pixel buffers. Reading takes two stages: beginRead
 * parses the header and refuses an oversized image, then the caller picks an output format, sizes
 * its buffers from it and lets finishRead fill them. Both stages share one png_image, which an
 * ImageGuard releases on return or throw. The encoders end in encodeIndexedPng, which throws on
 * failure, whereas the readers return false with a message; a result may by then be partly filled,
 * so use it after true alone.
 */
#include "png/png_image.h"

#include <png.h>

#include <array>
#include <stdexcept>

#include "machine/machine.h"

namespace trevola::png {

namespace {

// Frees libpng's read or write state whatever way the function is left.
class ImageGuard {
 public:
  // libpng refuses a png_image without its version and needs the other fields zeroed, which
  // image_{} does; the null state pointer also lets the destructor run when nothing was opened.
  ImageGuard() { image_.version = PNG_IMAGE_VERSION; }
  ~ImageGuard() { png_image_free(&image_); }
  ImageGuard(const ImageGuard&) = delete;
  ImageGuard& operator=(const ImageGuard&) = delete;
  png_image& get() { return image_; }

 private:
  png_image image_{};
};

std::array<std::uint8_t, 768> vgaPalette() {
  std::array<std::uint8_t, 768> palette{};
  for (int i = 0; i < 256; ++i) {
    const auto rgb = machine::paletteRgb(i);
    std::copy(rgb.begin(), rgb.end(), palette.begin() + 3 * i);
  }
  return palette;
}

// Reads the header.
bool openRead(png_image& image, std::span<const std::uint8_t> file, std::string& error) {
  if (png_image_begin_read_from_memory(&image, file.data(), file.size()) != 0) return true;
  error = image.message[0] != '\0' ? image.message : "not a PNG file";
  return false;
}

// Whether the image is small enough to decode; a message when not.
bool withinLimit(const png_image& image, std::string& error) {
  // Multiplied in 64 bits, since 65536 x 65536 would wrap to 0 in 32 bits and pass. Exactly
  // kMaxPngPixels is still accepted.
  if (static_cast<std::uint64_t>(image.width) * image.height <= kMaxPngPixels) return true;
  error = "the image is " + std::to_string(image.width) + " x " + std::to_string(image.height) +
          " pixels, more than the " + std::to_string(kMaxPngPixels) +
          " (such as 8192 x 4096) that trevola-convert reads";
  return false;
}

bool beginRead(png_image& image, std::span<const std::uint8_t> file, std::string& error) {
  return openRead(image, file, error) && withinLimit(image, error);
}

// The colour type and bit depth stand in the header chunk, which libpng has
// checked by now: after the 8-byte signature, the chunk's length and name and
// the width and height.
constexpr std::size_t kBitDepthAt = 24;
// 8 + 4 + 4 + 4 + 4 = 24 bytes precede the bit depth, and the colour type is the byte after it.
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

bool finishRead(png_image& image, void* pixels, void* colormap, std::string& error) {
  if (png_image_finish_read(&image, nullptr, pixels, 0, colormap) != 0) return true;
  error = image.message;
  return false;
}

}  // namespace

std::vector<std::uint8_t> encodeIndexedPng(std::span<const std::uint8_t> pixels, int width,
                                           int height, std::span<const std::uint8_t, 768> palette) {
  // The sign test comes first, because a negative size cast to size_t would turn huge. libpng is
  // given no buffer length, so this equality keeps it from reading past the pixels.
  if (width <= 0 || height <= 0 ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    throw std::invalid_argument("PNG image size does not match its pixels");
  }
  ImageGuard guard;
  png_image& image = guard.get();
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = 256;
  png_alloc_size_t size = 0;
  // The first call measures, the second writes.
  if (png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, palette.data()) != 0) {
    std::vector<std::uint8_t> file(size);
    if (png_image_write_to_memory(&image, file.data(), &size, 0, pixels.data(), 0,
                                  palette.data()) != 0) {
      // The second call sets size to the bytes it wrote, so the buffer is cut to the file's real
      // length.
      file.resize(size);
      return file;
    }
  }
  throw std::runtime_error(std::string("cannot encode PNG: ") + image.message);
}

std::vector<std::uint8_t> encodeVgaPng(std::span<const std::uint8_t> pixels, int width,
                                       int height) {
  return encodeIndexedPng(pixels, width, height, vgaPalette());
}

std::vector<std::uint8_t> encodeScreenPng(std::span<const std::uint8_t> screen) {
  return encodeVgaPng(screen, machine::kScreenWidth, machine::kScreenHeight);
}

bool decodeIndexedPng(std::span<const std::uint8_t> file, IndexedImage& result,
                      std::string& error) {
  ImageGuard guard;
  png_image& image = guard.get();
  if (!beginRead(image, file, error)) return false;
  // Must be tested before format is assigned below: until then it describes the file, afterwards
  // the wanted output.
  if ((image.format & PNG_FORMAT_FLAG_COLORMAP) == 0) {
    error = "the PNG has no palette";
    return false;
  }
  image.format = PNG_FORMAT_RGB_COLORMAP;
  result.width = static_cast<int>(image.width);
  result.height = static_cast<int>(image.height);
  // The size macros read format and colormap_entries, so they come after the format is set: one
  // byte a pixel, three a palette entry.
  result.pixels.assign(PNG_IMAGE_SIZE(image), 0);
  result.palette.assign(PNG_IMAGE_COLORMAP_SIZE(image), 0);
  if (!finishRead(image, result.pixels.data(), result.palette.data(), error)) return false;
  // Decoding can update colormap_entries, so the palette is trimmed to the entries in use; 16
  // entries leave 48 bytes.
  result.palette.resize(3 * static_cast<std::size_t>(image.colormap_entries));
  return true;
}

bool readPngFacts(std::span<const std::uint8_t> file, PngFacts& facts, std::string& error) {
  ImageGuard guard;
  png_image& image = guard.get();
  // Uses openRead rather than beginRead, so that an image over the limit still has its facts
  // reported, with tooLarge set.
  if (!openRead(image, file, error)) return false;
  facts.width = static_cast<int>(image.width);
  facts.height = static_cast<int>(image.height);
  facts.bitDepth = file[kBitDepthAt];
  facts.colourType = colourTypeName(file[kColourTypeAt]);
  // libpng also sets this flag for a tRNS chunk, so a "palette" or "RGB" image can have
  // transparency too.
  facts.transparency = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  std::string tooLarge;
  facts.tooLarge = !withinLimit(image, tooLarge);
  return true;
}

bool decodeRgbPng(std::span<const std::uint8_t> file, RgbImage& result, std::string& error) {
  ImageGuard guard;
  png_image& image = guard.get();
  if (!beginRead(image, file, error)) return false;
  // Read with its alpha, which is then applied to the sRGB values themselves:
  // libpng would compose in linear light, brighter than a browser shows it.
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (!finishRead(image, rgba.data(), nullptr, error)) return false;
  result.width = static_cast<int>(image.width);
  result.height = static_cast<int>(image.height);
  result.rgb.resize(rgba.size() / 4 * 3);
  for (std::size_t p = 0, n = rgba.size() / 4; p < n; ++p) {
    const unsigned alpha = rgba[4 * p + 3];
    for (std::size_t c = 0; c < 3; ++c) {
      // Adding 127 rounds to the nearest value: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
      // Alpha 255 leaves a value unchanged and alpha 0 gives black.
      result.rgb[3 * p + c] = static_cast<std::uint8_t>((rgba[4 * p + c] * alpha + 127) / 255);
    }
  }
  return true;
}

}  // namespace trevola::png
