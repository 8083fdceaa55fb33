/*
 * Writes indexed PNGs through libpng's simplified API and reads PNGs through detail::Reader.
 * Screen dumps and default-palette images funnel into encodeIndexedPng, which reports failure by
 * throwing. The two reading functions instead return false with a message, and both take the
 * header first, since the size limit is judged on it before any pixel is decoded. No state
 * outlives a call.
 */
#include "png/png_image.h"

#include <png.h>

#include <array>
#include <stdexcept>

#include "machine/machine.h"
#include "png/png_reader.h"

namespace trevola::png {

namespace {

// Frees libpng's read or write state whatever way the function is left.
class ImageGuard {
 public:
  // libpng's simplified calls expect a zeroed png_image with the version filled in, so this must
  // happen before the first of them.
  ImageGuard() { image_.version = PNG_IMAGE_VERSION; }
  ~ImageGuard() { png_image_free(&image_); }
  ImageGuard(const ImageGuard&) = delete;
  ImageGuard& operator=(const ImageGuard&) = delete;
  png_image& get() { return image_; }

 private:
  png_image image_{};
};

// Entry i occupies bytes 3i to 3i + 2, so entry 255 ends exactly at byte 767.
std::array<std::uint8_t, 768> vgaPalette() {
  std::array<std::uint8_t, 768> palette{};
  for (int i = 0; i < 256; ++i) {
    const auto rgb = machine::paletteRgb(i);
    std::copy(rgb.begin(), rgb.end(), palette.begin() + 3 * i);
  }
  return palette;
}

// Whether the image is small enough to decode; a message when not.
bool withinLimit(const detail::Header& header, std::string& error) {
  // The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass the limit.
  if (static_cast<std::uint64_t>(header.width) * header.height <= kMaxPngPixels) return true;
  error = "the image is " + std::to_string(header.width) + " x " + std::to_string(header.height) +
          " pixels, more than the " + std::to_string(kMaxPngPixels) +
          " (such as 8192 x 4096) that trevola-convert reads";
  return false;
}

// Leaves the reader just past the header, ready for readRgba, or returns false with error set by
// whichever check failed.
bool beginRead(detail::Reader& reader, detail::Header& header, std::string& error) {
  if (!reader.readHeader(header)) return error = reader.message(), false;
  return withinLimit(header, error);
}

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

std::vector<std::uint8_t> encodeIndexedPng(std::span<const std::uint8_t> pixels, int width,
                                           int height, std::span<const std::uint8_t, 768> palette) {
  // libpng gets only a pointer to the pixels, so a count that disagreed with the size would let it
  // read past their end.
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
    // The buffer takes the measured size; the second call sets size to the bytes written, and the
    // file is trimmed to that.
    std::vector<std::uint8_t> file(size);
    if (png_image_write_to_memory(&image, file.data(), &size, 0, pixels.data(), 0,
                                  palette.data()) != 0) {
      file.resize(size);
      return file;
    }
  }
  // Reached when either call fails. The message is copied into the exception before the guard
  // frees the image.
  throw std::runtime_error(std::string("cannot encode PNG: ") + image.message);
}

std::vector<std::uint8_t> encodeVgaPng(std::span<const std::uint8_t> pixels, int width,
                                       int height) {
  return encodeIndexedPng(pixels, width, height, vgaPalette());
}

std::vector<std::uint8_t> encodeScreenPng(std::span<const std::uint8_t> screen) {
  return encodeVgaPng(screen, machine::kScreenWidth, machine::kScreenHeight);
}

// An oversized image still succeeds here: its facts are filled in and tooLarge is set, while the
// limit's message is dropped. On a bad header, facts stays untouched.
bool readPngFacts(std::span<const std::uint8_t> file, PngFacts& facts, std::string& error) {
  detail::Reader reader(file);
  detail::Header header;
  if (!reader.readHeader(header)) return error = reader.message(), false;
  facts.width = static_cast<int>(header.width);
  facts.height = static_cast<int>(header.height);
  facts.bitDepth = header.bitDepth;
  facts.colourType = colourTypeName(header.colourType);
  facts.transparency = header.transparency;
  std::string tooLarge;
  facts.tooLarge = !withinLimit(header, tooLarge);
  return true;
}

bool decodeRgbPng(std::span<const std::uint8_t> file, RgbImage& result, std::string& error) {
  detail::Reader reader(file);
  detail::Header header;
  if (!beginRead(reader, header, error)) return false;
  // Read with its alpha, which is then applied to the sRGB values themselves:
  // libpng would compose in linear light, brighter than a browser shows it.
  std::vector<std::uint8_t> rgba;
  // result is written only after this succeeds, so a failed decode leaves the caller's image as it
  // was.
  if (!reader.readRgba(rgba)) return error = reader.message(), false;
  result.width = static_cast<int>(header.width);
  result.height = static_cast<int>(header.height);
  result.rgb.resize(rgba.size() / 4 * 3);
  for (std::size_t p = 0, n = rgba.size() / 4; p < n; ++p) {
    const unsigned alpha = rgba[4 * p + 3];
    for (std::size_t c = 0; c < 3; ++c) {
      // Adding 127 rounds to the nearest integer: 201 at alpha 128 gives (25728 + 127) / 255 =
      // 101, where plain division gives 100. Alpha 255 keeps the value and alpha 0 gives black.
      result.rgb[3 * p + c] = static_cast<std::uint8_t>((rgba[4 * p + c] * alpha + 127) / 255);
    }
  }
  return true;
}

}  // namespace trevola::png
