/*
 * Builds a PNG in memory by appending to a byte vector: the signature, then the header, palette,
 * image data and end chunks, in that order. The pixel rows get their filter bytes first, are then
 * wrapped in a zlib stream, and that stream becomes the body of the data chunk. Two checksums
 * close two layers: Adler-32 covers the unwrapped rows, CRC-32 covers a chunk. The screen variant
 * just gathers the palette and hands over to the general encoder, which checks the sizes before it
 * writes.
 */
#include "platform/png_writer.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string_view>

#include "platform/machine.h"

namespace trevola::platform {

namespace {

using Bytes = std::vector<std::uint8_t>;

// A stored block gives its length in 16 bits, so one block can carry no more than this.
constexpr std::size_t kMaxStoredBlock = 65535;

std::array<std::uint32_t, 256> makeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    // The polynomial is in bit-reversed form, so the register shifts right and the bit that falls
    // out decides the XOR. crc32 must shift the same way.
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

void putBigEndian(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

void putChunk(Bytes& out, std::string_view type, const Bytes& data) {
  putBigEndian(out, static_cast<std::uint32_t>(data.size()));
  // Noted after the length is written, because a chunk's CRC covers its type and data but not its
  // length.
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  // Taken after both inserts, since they may move the buffer.
  const std::span<const std::uint8_t> covered(out.data() + typeAt, out.size() - typeAt);
  putBigEndian(out, crc32(covered));
}

// A zlib stream of stored deflate blocks.
Bytes zlibStored(const Bytes& raw) {
  Bytes out{0x78, 0x01};  // deflate, 32 KiB window, no dictionary, fastest
  std::size_t at = 0;
  // The test comes last so that empty input still yields one block, marked final. 70000 bytes give
  // a block of 65535 and a final one of 4465.
  do {
    const std::size_t length = std::min(kMaxStoredBlock, raw.size() - at);
    const bool last = at + length == raw.size();
    out.push_back(last ? 1 : 0);
    const auto len = static_cast<std::uint16_t>(length);
    // The length is followed by its complement, both low byte first, unlike the big-endian fields
    // elsewhere: 4465 (0x1171) is written as 71 11 8E EE.
    const auto nlen = static_cast<std::uint16_t>(~len);
    out.insert(out.end(), {static_cast<std::uint8_t>(len), static_cast<std::uint8_t>(len >> 8),
                           static_cast<std::uint8_t>(nlen), static_cast<std::uint8_t>(nlen >> 8)});
    out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
               raw.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  } while (at < raw.size());
  putBigEndian(out, adler32(raw));
  return out;
}

Bytes headerChunk(int width, int height) {
  Bytes data;
  putBigEndian(data, static_cast<std::uint32_t>(width));
  putBigEndian(data, static_cast<std::uint32_t>(height));
  // 8 bits per index, colour type 3 (palette), deflate, adaptive filters, no interlace.
  data.insert(data.end(), {8, 3, 0, 0, 0});
  return data;
}

// Each row is preceded by its filter type, 0 (none).
Bytes filteredRows(std::span<const std::uint8_t> pixels, int width, int height) {
  Bytes raw;
  raw.reserve(static_cast<std::size_t>(height) * (static_cast<std::size_t>(width) + 1));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    const auto row = pixels.subspan(static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
                                    static_cast<std::size_t>(width));
    raw.insert(raw.end(), row.begin(), row.end());
  }
  return raw;
}

}  // namespace

std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
  static const auto table = makeCrcTable();
  // Inverting on entry and on exit lets calls chain: the result for one part, passed as crc with
  // the next part, gives the checksum of both together.
  std::uint32_t c = ~crc;
  for (std::uint8_t b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return ~c;
}

std::uint32_t adler32(std::span<const std::uint8_t> bytes) {
  constexpr std::uint32_t kModulus = 65521;
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : bytes) {
    // Reducing at each byte keeps both sums below 65521, so they cannot overflow and each fits its
    // 16-bit half. The single byte 1 gives a = 2, b = 2 and the result 0x00020002.
    a = (a + byte) % kModulus;
    b = (b + a) % kModulus;
  }
  return b << 16 | a;
}

std::vector<std::uint8_t> encodeIndexedPng(std::span<const std::uint8_t> pixels, int width,
                                           int height, std::span<const std::uint8_t, 768> palette) {
  // The signs are tested before the casts, which would turn negatives into huge values: -1 by -1
  // would wrap round to 1 and match a single pixel.
  if (width <= 0 || height <= 0 ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    throw std::invalid_argument("PNG image size does not match its pixels");
  }
  Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  putChunk(out, "IHDR", headerChunk(width, height));
  putChunk(out, "PLTE", Bytes(palette.begin(), palette.end()));
  putChunk(out, "IDAT", zlibStored(filteredRows(pixels, width, height)));
  putChunk(out, "IEND", {});
  return out;
}

std::vector<std::uint8_t> encodeScreenPng(std::span<const std::uint8_t> screen) {
  std::array<std::uint8_t, 768> palette{};
  for (int i = 0; i < 256; ++i) {
    const auto rgb = paletteRgb(i);
    std::copy(rgb.begin(), rgb.end(), palette.begin() + 3 * i);
  }
  return encodeIndexedPng(screen, kScreenWidth, kScreenHeight, palette);
}

}  // namespace trevola::platform
