#pragma once
// What the converter adds to the program's ANSI export: the same text with the
// block characters in UTF-8 for today's terminals, and a SAUCE record.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trevola::convert {

// The export with the code-page-437 blocks 0xDB, 0xDC and 0xDF as the UTF-8 of
// U+2588, U+2584 and U+2580. The rest of an export is ASCII and stays as it is.
std::string blocksAsUtf8(std::string_view cp437);

inline constexpr std::size_t kSauceTitleLength = 35;
inline constexpr std::size_t kSauceAuthorLength = 20;
inline constexpr std::size_t kSauceGroupLength = 20;
inline constexpr std::size_t kSauceRecordSize = 128;

struct SauceFields {
  std::string title;
  std::string author;
  std::string group;
};

// Splits "TITLE|AUTHOR|GROUP" (later fields may be left out); false with a
// message when a field is too long, has characters outside printable ASCII, or
// there are more than three.
bool parseSauceFields(std::string_view text, SauceFields& fields, std::string& error);

struct SauceText {
  std::uint32_t fileSize = 0;  // the bytes before the end-of-file mark
  int columns = 80;
  int lines = 0;
  std::string date;  // CCYYMMDD
};

// The end-of-file mark (character 26) and the 128-byte record of an ANSi
// character file: the fields blank-padded, numbers low byte first, the font
// "IBM VGA".
std::vector<std::uint8_t> sauceTrailer(const SauceFields& fields, const SauceText& text);

// Today's date as CCYYMMDD, or the one of SOURCE_DATE_EPOCH when that is set,
// so that a build can make the same file twice.
std::string sauceDate();

}  // namespace trevola::convert
