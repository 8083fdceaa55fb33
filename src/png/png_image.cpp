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

// Larger images are refused rather than decoded into gigabytes of memory.
constexpr std::uint64_t kMaxPixels = 1u << 25;

bool beginRead(png_image& image, std::span<const std::uint8_t> file, std::string& error) {
  if (png_image_begin_read_from_memory(&image, file.data(), file.size()) == 0) {
    error = image.message[0] != '\0' ? image.message : "not a PNG file";
    return false;
  }
  if (static_cast<std::uint64_t>(image.width) * image.height > kMaxPixels) {
    error = "the image is too large (" + std::to_string(image.width) + " x " +
            std::to_string(image.height) + ")";
    return false;
  }
  return true;
}

bool finishRead(png_image& image, void* pixels, void* colormap, std::string& error) {
  if (png_image_finish_read(&image, nullptr, pixels, 0, colormap) != 0) return true;
  error = image.message;
  return false;
}

}  // namespace

std::vector<std::uint8_t> encodeIndexedPng(std::span<const std::uint8_t> pixels, int width,
                                           int height, std::span<const std::uint8_t, 768> palette) {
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
  if ((image.format & PNG_FORMAT_FLAG_COLORMAP) == 0) {
    error = "the PNG has no palette";
    return false;
  }
  image.format = PNG_FORMAT_RGB_COLORMAP;
  result.width = static_cast<int>(image.width);
  result.height = static_cast<int>(image.height);
  result.pixels.assign(PNG_IMAGE_SIZE(image), 0);
  result.palette.assign(PNG_IMAGE_COLORMAP_SIZE(image), 0);
  if (!finishRead(image, result.pixels.data(), result.palette.data(), error)) return false;
  result.palette.resize(3 * static_cast<std::size_t>(image.colormap_entries));
  return true;
}

bool decodeRgbPng(std::span<const std::uint8_t> file, RgbImage& result, std::string& error) {
  ImageGuard guard;
  png_image& image = guard.get();
  if (!beginRead(image, file, error)) return false;
  image.format = PNG_FORMAT_RGB;  // alpha, if any, is composed over black
  result.width = static_cast<int>(image.width);
  result.height = static_cast<int>(image.height);
  result.rgb.assign(PNG_IMAGE_SIZE(image), 0);
  return finishRead(image, result.rgb.data(), nullptr, error);
}

}  // namespace trevola::png
