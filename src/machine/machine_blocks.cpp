// Block copy and block put between the screen and a block buffer.

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "machine/machine.h"

namespace trevola::machine {

// Moves rectangles of pixels between the screen and a block buffer. The copy writes the size words
// that the put later reads back as its width and height. Both check the buffer before they touch a
// pixel, and both add the byte time before the service call, so the back-end ticks once the move
// is complete.
void Machine::blockCopy(int x1, int y1, int x2, int y2, BlockBuffer& buffer) {
  const int left = std::min(x1, x2), top = std::min(y1, y2);
  const int width = std::abs(x2 - x1) + 1, height = std::abs(y2 - y1) + 1;
  // A 3 by 3 block takes 4 + 9 = 13 bytes, so a buffer of 6 words (12 bytes) fails and one of 7
  // passes.
  const std::size_t bytes = kBlockHeaderBytes + static_cast<std::size_t>(width) * height;
  if (buffer.size() * 2 < bytes) fail("Illegal function call", "block copy into a small buffer");
  auto* out = reinterpret_cast<std::uint8_t*>(buffer.data());
  buffer[0] = static_cast<std::int16_t>(width * 8);
  buffer[1] = static_cast<std::int16_t>(height);
  std::size_t at = kBlockHeaderBytes;
  for (int row = 0; row < height; ++row) {
    const long long start = static_cast<long long>(kScreenWidth) * (top + row) + left;
    for (int i = 0; i < width; ++i) {
      // Offsets run on from row to row, so column 320 of row 0 is the first pixel of row 1.
      const long long offset = start + i;
      const bool inMemory = offset >= 0 && offset < static_cast<long long>(memory_.size());
      out[at++] = inMemory ? memory_[static_cast<std::size_t>(offset)] : 0;
    }
  }
  advanceFractional(static_cast<double>(bytes) * cost::kPerBlockByte);
  service(cost::kBlockCall);
}

void Machine::blockPut(int x, int y, const BlockBuffer& buffer) {
  if (buffer.size() < 2) fail("Illegal function call", "block put from an empty buffer");
  const int width = buffer[0] / 8, height = buffer[1];
  const std::size_t bytes =
      kBlockHeaderBytes + static_cast<std::size_t>(std::max(width, 0)) * std::max(height, 0);
  // A put is not clipped: the block must lie wholly on the screen, which keeps each memcpy below
  // inside its row.
  if (width <= 0 || height <= 0 || buffer.size() * 2 < bytes || x < 0 || y < 0 ||
      x + width > kScreenWidth || y + height > kScreenHeight) {
    fail("Illegal function call", "block put");
  }
  const auto* in = reinterpret_cast<const std::uint8_t*>(buffer.data()) + kBlockHeaderBytes;
  for (int row = 0; row < height; ++row) {
    std::memcpy(&memory_[static_cast<std::size_t>((y + row) * kScreenWidth + x)],
                in + static_cast<std::size_t>(row) * width, static_cast<std::size_t>(width));
  }
  advanceFractional(static_cast<double>(bytes) * cost::kPerBlockByte);
  service(cost::kBlockCall);
}

}  // namespace trevola::machine
