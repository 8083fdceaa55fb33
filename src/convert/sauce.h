#pragma once
// SAUCE, the record that art tools append to a file after the end-of-file mark
// (character 26): written for an .ans on request, read from any .ans for its
// width, its iCE flag and what --info shows.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace trevola::convert {

inline constexpr std::size_t kSauceTitleLength = 35;
inline constexpr std::size_t kSauceAuthorLength = 20;
inline constexpr std::size_t kSauceGroupLength = 20;
inline constexpr std::size_t kSauceRecordSize = 128;
inline constexpr std::size_t kSauceCommentLength = 64;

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
// so that a build can make the same file twice. A SOURCE_DATE_EPOCH that is no
// count of seconds (a sign, a fraction, a date past 9999) gives today's date
// and a warning that says so.
struct SauceDate {
  std::string date;
  std::optional<std::string> warning;
};
SauceDate sauceDate();

// A record read from a file; text in code page 437 without its padding.
struct SauceRecord {
  SauceFields fields;
  std::string date;
  std::uint32_t fileSize = 0;
  std::uint8_t dataType = 0;
  std::uint8_t fileType = 0;
  std::array<std::uint16_t, 4> typeInfo{};
  std::uint8_t flags = 0;
  std::string font;
  std::vector<std::string> comments;
  // Where the record, its comment block and the end-of-file mark before them begin.
  std::size_t start = 0;
};

// The record at the end of `file`, if there is one.
std::optional<SauceRecord> readSauce(std::span<const std::uint8_t> file);

// A record of a character file of ASCII, ANSi or ANSiMation text, whose width,
// line count and iCE flag apply to an .ans.
bool describesAnsiText(const SauceRecord& record);
// The width in character cells it gives; 0 when it gives none.
int sauceWidth(const SauceRecord& record);
// Whether it asks for iCE colours: blink as bright backgrounds.
bool sauceIceColours(const SauceRecord& record);

}  // namespace trevola::convert
