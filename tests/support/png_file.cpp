/*
 * Builds a PNG in memory from raw pixel bytes: the rows get their filter bytes, go into an
 * uncompressed zlib stream and are framed as chunks between header and end. PNG's numbers and the
 * closing Adler-32 are big-endian, but deflate's block lengths are little-endian. The size is not
 * checked against the pixels, so a header may promise more than the data holds.
 */
#include "support/png_file.h"

#include <algorithm>
#include <span>
#include <string>

#include "journal/crc32.h"

namespace trevola::testing {

namespace {

// PNG's chunk check is the CRC-32 the journal uses too.
std::uint32_t crc32(const std::string& bytes) {
  return journal::crc32Of(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::string bigEndian(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
          static_cast<char>(value >> 8), static_cast<char>(value)};
}

// The length counts the data alone, while the CRC covers type and data.
std::string chunk(const std::string& type, const std::string& data) {
  return bigEndian(static_cast<std::uint32_t>(data.size())) + type + data +
         bigEndian(crc32(type + data));
}

// A zlib stream of stored blocks, as deflate allows without compressing.
std::string storedZlib(const std::string& data) {
  std::string out = "\x78\x01";
  std::size_t at = 0;
  // Runs once even for empty data, since a stream needs a final block.
  do {
    // A stored block's length has 16 bits: 70000 bytes become blocks of 65535 and 4465, and only
    // the second is marked final.
    const std::size_t n = std::min<std::size_t>(65535, data.size() - at);
    out += static_cast<char>(at + n == data.size() ? 1 : 0);
    // The length, then its complement: 4465 is written as 71 11 8E EE.
    for (const std::size_t length : {n, n ^ 0xFFFF}) {
      out += static_cast<char>(length & 0xFF);
      out += static_cast<char>((length >> 8) & 0xFF);
    }
    out += data.substr(at, n);
    at += n;
  } while (at < data.size());
  std::uint32_t a = 1, b = 0;
  for (const unsigned char c : data) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  return out + bigEndian(b << 16 | a);
}

}  // namespace

std::vector<std::uint8_t> pngFile(int width, int height, int colourType,
                                  const std::vector<std::uint8_t>& pixels) {
  const std::size_t rowBytes = static_cast<std::size_t>(width) * (colourType == 6   ? 4
                                                                  : colourType == 2 ? 3
                                                                                    : 1);
  std::string raw;
  // An incomplete last row is dropped, and the test of rowBytes keeps a zero width from looping
  // forever.
  for (std::size_t at = 0; at + rowBytes <= pixels.size() && rowBytes > 0; at += rowBytes) {
    raw += '\0';  // no filter
    raw.append(pixels.begin() + static_cast<long>(at),
               pixels.begin() + static_cast<long>(at + rowBytes));
  }
  const std::string header = bigEndian(static_cast<std::uint32_t>(width)) +
                             bigEndian(static_cast<std::uint32_t>(height)) +
                             std::string{8, static_cast<char>(colourType), 0, 0, 0};
  const std::string file = "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) +
                           chunk("IDAT", storedZlib(raw)) + chunk("IEND", "");
  return {file.begin(), file.end()};
}

}  // namespace trevola::testing
