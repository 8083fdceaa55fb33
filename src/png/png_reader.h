#pragma once
// libpng's own reading interface, for what the simplified one cannot bound:
// ancillary chunks that do not shape the colours are skipped unread (a text or
// palette-suggestion chunk can claim 2 GB), a chunk libpng would keep may not
// claim more than kChunkLimit, the image's size is checked by us alone, and
// reading stops once the last row is decoded, so deflate data trailing the
// image is never inflated. The colour handling matches the simplified API's.

#include <png.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace trevola::png::detail {

// The most any one chunk may claim; libpng's own default, far above the
// palette and transparency chunks it keeps.
inline constexpr std::uint32_t kChunkLimit = 8'000'000;

struct Header {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int bitDepth = 0;
  int colourType = 0;         // as PNG numbers it: 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
  bool transparency = false;  // an alpha channel or a tRNS chunk
};

// What libpng's callbacks reach: the file, the read position, the memory taken.
struct ReadState {
  std::span<const std::uint8_t> file;
  std::size_t at = 0;
  bool decoding = false;      // the rows are being read
  bool stoppedAtEnd = false;  // reading stopped after the last row
  bool interlaced = false;
  std::uint32_t height = 0;
  std::size_t allocated = 0;      // bytes libpng holds now
  std::size_t peakAllocated = 0;  // the most it held at once
  std::string message;
};

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> file);
  ~Reader();
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // Reads the chunks before the image data; false with a message.
  bool readHeader(Header& header);
  // After readHeader: the image as 8-bit RGBA in sRGB, alpha not applied.
  bool readRgba(std::vector<std::uint8_t>& rgba);
  // After readHeader, for a palette image: one byte an index, and the palette
  // as stored, 3 bytes an entry.
  bool readIndexed(std::vector<std::uint8_t>& pixels, std::vector<std::uint8_t>& palette);

  const std::string& message() const { return state_.message; }
  // The most memory libpng held at once, in bytes.
  std::size_t peakAllocated() const { return state_.peakAllocated; }

 private:
  bool readRows(std::vector<std::uint8_t>& pixels);

  ReadState state_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

}  // namespace trevola::png::detail
