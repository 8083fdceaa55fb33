/*
 * Copies 80-column strips into and out of the 320 x 200 album, and joins or enlarges pictures.
 * Each copy goes pixel by pixel through at(), given the width of the picture being indexed, so
 * source and target can have different row lengths. albumFromStrips and stripsFromAlbum share
 * kAlbumColumns, so four strips come back from an album unchanged and in the same order.
 */
#include "convert/pictures.h"

#include <algorithm>

namespace trevola::convert {

namespace {

constexpr int kScreenWidth = machine::kScreenWidth;

std::size_t at(int x, int y, int width) {
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
         static_cast<std::size_t>(x);
}

}  // namespace

Screen albumFromStrips(std::span<const Strip> strips) {
  Screen album{};
  // Strips past the fourth are left out; with fewer, the unused columns keep the 0 of the
  // initialisation.
  const std::size_t count = std::min(strips.size(), kAlbumColumns.size());
  for (std::size_t s = 0; s < count; ++s) {
    for (int y = 0; y < kStripHeight; ++y) {
      for (int x = 0; x < kStripWidth; ++x) {
        album[at(kAlbumColumns[s] + x, y, kScreenWidth)] = strips[s][at(x, y, kStripWidth)];
      }
    }
  }
  return album;
}

Strip stripAt(const Screen& album, int left) {
  Strip strip{};
  for (int y = 0; y < kStripHeight; ++y) {
    for (int x = 0; x < kStripWidth; ++x) {
      strip[at(x, y, kStripWidth)] = album[at(left + x, y, kScreenWidth)];
    }
  }
  return strip;
}

std::array<Strip, kStripSlots> stripsFromAlbum(const Screen& album) {
  std::array<Strip, kStripSlots> slots{};
  for (std::size_t s = 0; s < kAlbumColumns.size(); ++s)
    slots[s] = stripAt(album, kAlbumColumns[s]);
  // Slot 5 is copied from x 319 with rows read straight from screen memory.
  Strip& fifth = slots[4];
  for (int y = 0; y < kStripHeight; ++y) {
    for (int x = 0; x < kStripWidth; ++x) {
      // Row 0 reads index 319 and then 320 to 398, the start of row 1. In row 199 index 63999 is
      // the last on the screen, so the other 79 pixels become 0.
      const std::size_t from = at(kScreenWidth - 1, y, kScreenWidth) + static_cast<std::size_t>(x);
      fifth[at(x, y, kStripWidth)] = from < album.size() ? album[from] : 0;
    }
  }
  return slots;
}

std::vector<std::uint8_t> stripsSideBySide(std::span<const Strip> strips) {
  const int width = kStripWidth * static_cast<int>(strips.size());
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * kStripHeight);
  for (std::size_t s = 0; s < strips.size(); ++s) {
    const int left = static_cast<int>(s) * kStripWidth;
    for (int y = 0; y < kStripHeight; ++y) {
      for (int x = 0; x < kStripWidth; ++x) {
        pixels[at(left + x, y, width)] = strips[s][at(x, y, kStripWidth)];
      }
    }
  }
  return pixels;
}

std::vector<std::uint8_t> enlarge(std::span<const std::uint8_t> pixels, int width, int height,
                                  int scale) {
  const int wide = width * scale;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(wide) * height * scale);
  for (int y = 0; y < height * scale; ++y) {
    // Integer division picks the source pixel: at scale 3, output columns 0 to 2 read column 0 and
    // column 3 reads column 1.
    for (int x = 0; x < wide; ++x) out[at(x, y, wide)] = pixels[at(x / scale, y / scale, width)];
  }
  return out;
}

}  // namespace trevola::convert
