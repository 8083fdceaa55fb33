#pragma once
// What the converter adds to the program's ANSI export: the same text with the
// block characters in UTF-8 for today's terminals (the SAUCE record is in sauce.h).

#include <string>
#include <string_view>

namespace trevola::convert {

// The export with the code-page-437 blocks 0xDB, 0xDC and 0xDF as the UTF-8 of
// U+2588, U+2584 and U+2580. The rest of an export is ASCII and stays as it is.
std::string blocksAsUtf8(std::string_view cp437);

}  // namespace trevola::convert
