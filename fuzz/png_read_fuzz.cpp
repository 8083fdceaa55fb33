// The converter's PNG reader on any bytes, with its chunk limits on: the facts
// of the header, the image as RGB and as palette indices. A decoded image
// holds exactly its pixels; the reader's own memory stays small whatever a
// chunk claims.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz_machine.h"
#include "png/png_image.h"
#include "png/png_reader.h"

namespace {

// Larger images are read for their facts only, to keep each run short.
constexpr std::uint64_t kDecodedPixels = 1u << 20;

std::uint64_t pixelsOf(int width, int height) {
  return static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace trevola::png;
  using trevola::fuzz::require;
  const std::span<const std::uint8_t> file(data, size);
  PngFacts facts;
  std::string error;
  if (!readPngFacts(file, facts, error)) {
    require(!error.empty());
    return 0;
  }
  require(facts.tooLarge == (pixelsOf(facts.width, facts.height) > kMaxPngPixels));
  if (pixelsOf(facts.width, facts.height) > kDecodedPixels) return 0;

  RgbImage rgb;
  if (decodeRgbPng(file, rgb, error)) {
    require(rgb.width == facts.width && rgb.height == facts.height);
    require(rgb.rgb.size() == 3 * pixelsOf(rgb.width, rgb.height));
  } else {
    require(!error.empty());
  }
  detail::Header header;
  detail::Reader headerOnly(file);
  if (headerOnly.readHeader(header)) require(headerOnly.peakAllocated() < 2 * detail::kChunkLimit);
  detail::Reader reader(file);
  std::vector<std::uint8_t> pixels, palette;
  if (reader.readHeader(header) && reader.readIndexed(pixels, palette)) {
    require(pixels.size() == pixelsOf(facts.width, facts.height));
    require(palette.size() % 3 == 0 && palette.size() <= 768);
  }
  return 0;
}
