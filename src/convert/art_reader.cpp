/*
 * Decides which format an input's bytes are in and reads text art of that format into an
 * AnsiPicture. tellFormat asks its sources in a fixed order and stops at the first that answers.
 * readArt then takes one of three ways: ANSI goes straight to readAnsi, PCBoard and Avatar are
 * first rewritten as ANSI text, and the cell formats are decoded into a CellScreen that readCells
 * turns into a picture. On the last two ways the SAUCE record is cut off before decoding and
 * stored in the picture afterwards.
 */
#include "convert/art_reader.h"

#include <algorithm>

#include "convert/bbs_text.h"
#include "convert/cell_formats.h"

namespace trevola::convert {

namespace {

using Bytes = std::span<const std::uint8_t>;

// The first three values are compared with a record's dataType, the next three with its fileType,
// and those only when the data type is kCharacterData. That is why 5 can stand for two things.
constexpr std::uint8_t kCharacterData = 1;
constexpr std::uint8_t kBinaryTextData = 5;
constexpr std::uint8_t kXbinData = 6;
constexpr std::uint8_t kPcboardFile = 4;
constexpr std::uint8_t kAvatarFile = 5;
constexpr std::uint8_t kTundraFile = 8;
constexpr std::string_view kPngId = "\x89PNG";

std::optional<Format> sauceFormat(const SauceRecord& record) {
  if (record.dataType == kBinaryTextData) return Format::kBin;
  if (record.dataType == kXbinData) return Format::kXbin;
  if (record.dataType != kCharacterData) return std::nullopt;
  if (describesAnsiText(record)) return Format::kAns;
  if (record.fileType == kPcboardFile) return Format::kPcboard;
  if (record.fileType == kAvatarFile) return Format::kAvatar;
  if (record.fileType == kTundraFile) return Format::kTundra;
  return std::nullopt;
}

std::optional<Format> contentFormat(Bytes bytes) {
  if (looksLikeXbin(bytes)) return Format::kXbin;
  if (looksLikeTundra(bytes)) return Format::kTundra;
  if (looksLikeIdf(bytes)) return Format::kIdf;
  // The cast matters for the first byte of the PNG id: where char is signed, '\x89' is negative
  // and would never equal the byte 0x89.
  const auto same = [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; };
  // The size is tested first because std::equal reads as many input bytes as the id has.
  if (bytes.size() >= kPngId.size() &&
      std::equal(kPngId.begin(), kPngId.end(), bytes.begin(), same))
    return Format::kPng;
  return std::nullopt;
}

std::string reasonText(FormatReason reason) {
  switch (reason) {
    case FormatReason::kOption:
      return "chosen by --from";
    case FormatReason::kSauce:
      return "told by its SAUCE record";
    case FormatReason::kContent:
      return "told by its header";
    case FormatReason::kName:
      return "told by its name";
    case FormatReason::kOtherName:
      break;
  }
  return "read as ANSI: its name and content name no other format";
}

Bytes withoutSauce(Bytes bytes, const std::optional<SauceRecord>& sauce) {
  return sauce ? bytes.first(sauce->start) : bytes;
}

// The width a SAUCE record gives a BIN (its file type is half the width) or
// another cell format (its first type number); 0 for none.
int sauceCellWidth(const std::optional<SauceRecord>& sauce, Format format) {
  if (!sauce) return 0;
  // A BIN record with file type 80 gives 160 columns.
  if (format == Format::kBin) return sauce->dataType == kBinaryTextData ? 2 * sauce->fileType : 0;
  return sauce->dataType == kCharacterData ? sauce->typeInfo[0] : 0;
}

bool readCellScreen(Bytes bytes, Format format, const std::optional<SauceRecord>& sauce, bool ice,
                    CellScreen& screen, std::string& error) {
  const int width = sauceCellWidth(sauce, format);
  switch (format) {
    case Format::kXbin:
      return readXbin(bytes, screen, error);
    case Format::kBin:
      // For a BIN, either the option or the lowest bit of the SAUCE flags turns iCE colours on.
      return readBin(bytes, width, ice || (sauce && (sauce->flags & 1)), screen, error);
    case Format::kAdf:
      return readAdf(bytes, screen, error);
    case Format::kIdf:
      return readIdf(bytes, screen, error);
    // Tundra is the default case, so callers must pass only the five cell formats; another value
    // would be read as Tundra too.
    default:
      return readTundra(bytes, width, screen, error);
  }
}

AnsiPicture readTranslated(Bytes bytes, Format format, AnsiReading reading,
                           const std::optional<SauceRecord>& sauce) {
  const Bytes text = withoutSauce(bytes, sauce);
  const std::string ansi = format == Format::kPcboard ? pcboardAsAnsi(text) : avatarAsAnsi(text);
  // A PCBoard code has four bits of background, and the translation writes the highest as blink.
  // @X9F becomes ESC[0;37;44;1;5m, and only with iCE colours does the 5 mean bright blue instead
  // of blinking blue. `reading` is a copy, so the caller's options stay as they were.
  reading.ice = reading.ice || format == Format::kPcboard;
  reading.width = sauceCellWidth(sauce, format);
  AnsiPicture picture =
      readAnsi(Bytes(reinterpret_cast<const std::uint8_t*>(ansi.data()), ansi.size()), reading);
  picture.sauce = sauce;
  return picture;
}

}  // namespace

ToldFormat tellFormat(Bytes bytes, std::string_view name, std::optional<Format> from) {
  if (from) return {*from, FormatReason::kOption};
  if (const auto sauce = readSauce(bytes)) {
    // A record that names none of these formats does not end the search; the content and the name
    // still get their turn.
    if (const auto format = sauceFormat(*sauce)) return {*format, FormatReason::kSauce};
  }
  if (const auto format = contentFormat(bytes)) return {*format, FormatReason::kContent};
  if (const auto format = inputFormatOfName(name)) return {*format, FormatReason::kName};
  return {Format::kAns, FormatReason::kOtherName};
}

std::string toldText(const ToldFormat& told) {
  return std::string(formatTitle(told.format)) + " (" + reasonText(told.reason) + ")";
}

// Only the cell formats can fail, and then `picture` is left as it was, because it is assigned
// after decoding has succeeded.
bool readArt(Bytes bytes, Format format, const AnsiReading& reading, AnsiPicture& picture,
             std::string& error) {
  if (format == Format::kAns) {
    picture = readAnsi(bytes, reading);
    return true;
  }
  const auto sauce = readSauce(bytes);
  if (format == Format::kPcboard || format == Format::kAvatar) {
    picture = readTranslated(bytes, format, reading, sauce);
    return true;
  }
  CellScreen screen;
  if (!readCellScreen(withoutSauce(bytes, sauce), format, sauce, reading.ice, screen, error))
    return false;
  picture = readCells(screen, reading);
  picture.sauce = sauce;
  return true;
}

}  // namespace trevola::convert
