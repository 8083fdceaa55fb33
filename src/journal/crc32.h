#pragma once
// CRC-32 as zlib and PNG compute it (reflected polynomial 0xEDB88320), by a
// table built at compile time: the same bytes in the window program and in the
// web page, which has no zlib.

#include <cstdint>
#include <span>

namespace trevola::journal {

std::uint32_t crc32Of(std::span<const std::uint8_t> bytes);

}  // namespace trevola::journal
