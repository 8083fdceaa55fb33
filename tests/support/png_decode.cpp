/*
 * Decodes a palette PNG in steps: the chunks are walked once and their IDAT bodies joined into one
 * zlib stream, the stream is unpacked from stored blocks, and the filter bytes are taken out of
 * the rows. The steps fill one DecodedPng and stop at the first fault with a message, so a failed
 * decode can leave it partly filled. Chunk types, pixels and the block count are added to what is
 * there, so the caller passes a fresh DecodedPng.
 */
#include "support/png_decode.h"

#include <cstring>

namespace trevola::test {

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t bitwiseCrc(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    // 0 - 1 is all ones and 0 - 0 is zero, so the polynomial is applied exactly when the bit
    // shifted out is 1.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Both sums stay below 65521 and so fit 16 bits each. The single byte 0x61 gives a = 98 and b =
// 98, hence 0x00620062.
std::uint32_t plainAdler(const Bytes& data) {
  std::uint64_t a = 1, b = 0;
  for (std::uint8_t byte : data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return static_cast<std::uint32_t>(b << 16 | a);
}

std::uint32_t bigEndian(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

bool fail(std::string& error, const std::string& message) {
  error = message;
  return false;
}

bool readHeader(const Bytes& data, DecodedPng& png, std::string& error) {
  // Checked first, because the lines below read up to data[12].
  if (data.size() != 13) return fail(error, "IHDR is not 13 bytes");
  png.width = bigEndian(data.data());
  png.height = bigEndian(data.data() + 4);
  png.bitDepth = data[8];
  png.colourType = data[9];
  if (data[10] != 0 || data[11] != 0 || data[12] != 0) {
    return fail(error, "IHDR compression, filter or interlace is not 0");
  }
  return true;
}

bool readChunks(std::span<const std::uint8_t> file, DecodedPng& png, Bytes& idat,
                std::string& error) {
  std::size_t at = 8;
  while (at < file.size()) {
    // Length, type and CRC take 4 bytes each, so 12 is the size of a chunk with an empty body.
    if (file.size() - at < 12) return fail(error, "truncated chunk");
    const std::uint32_t length = bigEndian(&file[at]);
    // Subtracting from the size, which the check above keeps at 0 or more, cannot wrap as adding a
    // huge length to the position could.
    if (file.size() - at - 12 < length) return fail(error, "chunk runs past the end");
    const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
    const std::uint8_t* body = &file[at + 8];
    // The CRC covers the type and the body but not the length field, and is stored right after the
    // body.
    if (bitwiseCrc(&file[at + 4], length + 4) != bigEndian(body + length)) {
      return fail(error, "bad CRC in " + type);
    }
    png.chunkTypes.push_back(type);
    if (type == "IHDR" && !readHeader(Bytes(body, body + length), png, error)) return false;
    if (type == "PLTE") png.palette.assign(body, body + length);
    if (type == "IDAT") idat.insert(idat.end(), body, body + length);
    at += 12 + length;
  }
  return true;
}

bool inflateStored(const Bytes& zlib, Bytes& out, int& blocks, std::string& error) {
  if (zlib.size() < 6) return fail(error, "zlib stream too short");
  // The method must be 8 (deflate), the two bytes a multiple of 31, and the preset dictionary bit
  // clear: 0x78 0x01 passes, since 0x7801 is 30721 = 31 * 991.
  if ((zlib[0] & 0x0F) != 8 || ((zlib[0] << 8) | zlib[1]) % 31 != 0 || (zlib[1] & 0x20) != 0) {
    return fail(error, "bad zlib header");
  }
  std::size_t at = 2;
  for (bool last = false; !last; ++blocks) {
    if (zlib.size() - at < 5) return fail(error, "truncated deflate block");
    last = (zlib[at] & 1) != 0;
    // Above the last-block bit, the two type bits are 0 for a stored block and the five padding
    // bits must be 0 too, so only 0x00 and 0x01 pass.
    if ((zlib[at] >> 1) != 0) return fail(error, "not a stored block");
    const unsigned len = zlib[at + 1] | zlib[at + 2] << 8;
    const unsigned nlen = zlib[at + 3] | zlib[at + 4] << 8;
    // The second length is the complement of the first: 5 is stored as 0x0005 and 0xFFFA.
    if ((len ^ nlen) != 0xFFFF) return fail(error, "stored block length check fails");
    at += 5;
    if (zlib.size() - at < len) return fail(error, "stored block runs past the end");
    out.insert(out.end(), zlib.begin() + static_cast<std::ptrdiff_t>(at),
               zlib.begin() + static_cast<std::ptrdiff_t>(at + len));
    at += len;
  }
  if (zlib.size() - at != 4) return fail(error, "zlib stream does not end with Adler-32");
  if (bigEndian(&zlib[at]) != plainAdler(out)) return fail(error, "bad Adler-32");
  return true;
}

bool unfilter(const Bytes& raw, DecodedPng& png, std::string& error) {
  // One filter byte and then one byte a pixel, which holds because decodePng has already insisted
  // on 8-bit palette images; a width of 320 gives 321.
  const std::size_t stride = std::size_t{png.width} + 1;
  if (raw.size() != stride * png.height) return fail(error, "image data has the wrong size");
  for (std::size_t row = 0; row < png.height; ++row) {
    if (raw[row * stride] != 0) return fail(error, "row filter is not 0");
    png.pixels.insert(png.pixels.end(), raw.begin() + static_cast<std::ptrdiff_t>(row * stride + 1),
                      raw.begin() + static_cast<std::ptrdiff_t>((row + 1) * stride));
  }
  return true;
}

}  // namespace

bool decodePng(std::span<const std::uint8_t> file, DecodedPng& png, std::string& error) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0) {
    return fail(error, "no PNG signature");
  }
  Bytes idat;
  if (!readChunks(file, png, idat, error)) return false;
  // A fresh DecodedPng has depth 0, so a file without an IHDR chunk fails here as well.
  if (png.bitDepth != 8 || png.colourType != 3) return fail(error, "not 8-bit palette");
  Bytes raw;
  return inflateStored(idat, raw, png.storedBlocks, error) && unfilter(raw, png, error);
}

}  // namespace trevola::test
