/*
 * Decodes an indexed PNG into palette indices, palette and size, or passes on the reader's
 * message.
 */
#include "support/indexed_png.h"

#include "png/png_reader.h"

namespace trevola::testing {

bool decodeIndexedPng(std::span<const std::uint8_t> file, IndexedImage& image, std::string& error) {
  png::detail::Reader reader(file);
  png::detail::Header header;
  // The header must be read first; if that fails, the pixels are not attempted.
  if (!reader.readHeader(header) || !reader.readIndexed(image.pixels, image.palette)) {
    error = reader.message();
    return false;
  }
  image.width = static_cast<int>(header.width);
  image.height = static_cast<int>(header.height);
  return true;
}

}  // namespace trevola::testing
