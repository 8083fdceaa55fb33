/*
 * Builds the trailer that closes a written text file, and finds and decodes the same kind of
 * record at the end of a file read in. The writer appends fields in order while the reader takes
 * them by offset, so the widths on one side must match the offsets on the other. parseSauceFields
 * is where text gets checked with a message; the trailer itself pads or cuts without one. The date
 * comes from a separate call, whose result the caller puts into SauceText.
 */
#include "convert/sauce.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <string_view>

namespace trevola::convert {

namespace {

constexpr std::uint8_t kEndOfFile = 0x1A;
constexpr std::uint8_t kDataTypeCharacter = 1;
constexpr std::uint8_t kFileTypeAnsi = 1;
constexpr std::string_view kFont = "IBM VGA";

// Writes exactly `width` bytes whatever the text, so the fields after it keep their offsets;
// longer text is cut without a message.
void putText(std::vector<std::uint8_t>& out, std::string_view text, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) {
    out.push_back(static_cast<std::uint8_t>(i < text.size() ? text[i] : ' '));
  }
}

// The value 80 in two bytes becomes 0x50, 0x00. Bits above the given bytes are dropped.
void putNumber(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

bool checkField(std::string_view name, std::string_view value, std::size_t limit,
                std::string& error) {
  if (value.size() > limit) {
    error = "the SAUCE " + std::string(name) + " has " + std::to_string(value.size()) +
            " characters, at most " + std::to_string(limit) + " fit";
    return false;
  }
  // Where char is signed, bytes from 0x80 up are negative and fail the first comparison; where it
  // is unsigned they fail the second.
  if (std::any_of(value.begin(), value.end(), [](char c) { return c < 0x20 || c > 0x7E; })) {
    error = "the SAUCE " + std::string(name) + " may hold printable ASCII characters only";
    return false;
  }
  return true;
}

constexpr std::string_view kSauceId = "SAUCE";
constexpr std::string_view kCommentId = "COMNT";
constexpr std::uint8_t kFileTypeAscii = 0;
constexpr std::uint8_t kFileTypeAnsiMation = 2;
constexpr std::uint8_t kIceFlag = 0x01;

// The field's text without the blanks or zero bytes that pad it.
std::string fieldText(std::span<const std::uint8_t> bytes) {
  // Only the end is trimmed, so leading blanks stay and a field of nothing but padding becomes
  // empty.
  std::size_t end = bytes.size();
  while (end > 0 && (bytes[end - 1] == ' ' || bytes[end - 1] == 0)) --end;
  return std::string(bytes.begin(), bytes.begin() + static_cast<long>(end));
}

// A zero-terminated field.
std::string zeroEnded(std::span<const std::uint8_t> bytes) {
  // Without a zero byte, find returns the end and the whole field is the text.
  const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
  return fieldText(bytes.first(static_cast<std::size_t>(end - bytes.begin())));
}

std::uint32_t number(std::span<const std::uint8_t> bytes) {
  std::uint32_t value = 0;
  // Goes from the last byte, the highest, to the first: 0x50, 0x00 gives 0 and then 80.
  for (std::size_t i = bytes.size(); i-- > 0;) value = value << 8 | bytes[i];
  return value;
}

bool startsWith(std::span<const std::uint8_t> bytes, std::string_view id) {
  return bytes.size() >= id.size() && std::equal(id.begin(), id.end(), bytes.begin());
}

// The comment block before the record at `recordStart`, when its id is there.
void readComments(std::span<const std::uint8_t> file, std::size_t recordStart, int lines,
                  SauceRecord& record) {
  // Two lines make a block of 5 + 2 * 64 = 133 bytes.
  const std::size_t blockSize =
      kCommentId.size() + kSauceCommentLength * static_cast<std::size_t>(lines);
  // A block longer than what precedes the record cannot be there, and the subtraction below would
  // wrap around.
  if (lines == 0 || blockSize > recordStart) return;
  const std::size_t blockStart = recordStart - blockSize;
  if (!startsWith(file.subspan(blockStart), kCommentId)) return;
  for (int i = 0; i < lines; ++i) {
    const std::size_t at =
        blockStart + kCommentId.size() + kSauceCommentLength * static_cast<std::size_t>(i);
    record.comments.push_back(fieldText(file.subspan(at, kSauceCommentLength)));
  }
  record.start = blockStart;
}

}  // namespace

bool parseSauceFields(std::string_view text, SauceFields& fields, std::string& error) {
  std::array<std::string, 3> parts;
  std::size_t part = 0;
  for (const char c : text) {
    // "A||C" leaves the second part empty. A third bar fails even with nothing after it, before
    // parts[3] could be touched.
    if (c != '|') {
      parts[part] += c;
    } else if (++part == parts.size()) {
      error = "--sauce takes at most three fields, TITLE|AUTHOR|GROUP";
      return false;
    }
  }
  if (!checkField("title", parts[0], kSauceTitleLength, error) ||
      !checkField("author", parts[1], kSauceAuthorLength, error) ||
      !checkField("group", parts[2], kSauceGroupLength, error)) {
    return false;
  }
  // Assigned only after all three checks, so a failure leaves the caller's fields as they were.
  fields = {parts[0], parts[1], parts[2]};
  return true;
}

// The result is 129 bytes: the mark, then the record with the title at 7, the author at 42, the
// group at 62, the date at 82, the size at 90 and the font at 106, where readSauce looks for them.
std::vector<std::uint8_t> sauceTrailer(const SauceFields& fields, const SauceText& text) {
  std::vector<std::uint8_t> out{kEndOfFile};
  putText(out, "SAUCE00", 7);
  putText(out, fields.title, kSauceTitleLength);
  putText(out, fields.author, kSauceAuthorLength);
  putText(out, fields.group, kSauceGroupLength);
  putText(out, text.date, 8);
  putNumber(out, text.fileSize, 4);
  out.push_back(kDataTypeCharacter);
  out.push_back(kFileTypeAnsi);
  putNumber(out, static_cast<std::uint32_t>(text.columns), 2);
  putNumber(out, static_cast<std::uint32_t>(text.lines), 2);
  putNumber(out, 0, 4);  // TInfo3 and TInfo4 are unused for ANSi
  out.push_back(0);      // no comment lines
  out.push_back(0);      // no flags: blinking, no preferred letter spacing or aspect
  for (std::size_t i = 0; i < 22; ++i) {
    out.push_back(static_cast<std::uint8_t>(i < kFont.size() ? kFont[i] : 0));
  }
  return out;
}

namespace {

// CCYYMMDD of the moment, or nothing when its year has not four digits.
std::optional<std::string> dateOf(std::time_t moment) {
  // gmtime_r gives UTC, so the same moment yields the same date in any time zone.
  std::tm parts{};
  if (gmtime_r(&moment, &parts) == nullptr || parts.tm_year + 1900 > 9999) return std::nullopt;
  char date[16];
  std::strftime(date, sizeof date, "%Y%m%d", &parts);
  return std::string(date);
}

// The moment SOURCE_DATE_EPOCH gives: digits only, seconds since 1970.
std::optional<std::time_t> epochOf(std::string_view value) {
  long long seconds = 0;
  const char* end = value.data() + value.size();
  // from_chars would accept a leading minus, so the digits are checked first.
  if (value.empty() ||
      !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  const auto [stop, problem] = std::from_chars(value.data(), end, seconds);
  // A number too large for long long still consumes all its digits, so the error code has to be
  // tested as well as the stopping point.
  if (stop != end || problem != std::errc()) return std::nullopt;
  return static_cast<std::time_t>(seconds);
}

}  // namespace

SauceDate sauceDate() {
  SauceDate result;
  // A variable set to nothing counts as not set and gives no warning.
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch != nullptr && *epoch != '\0') {
    const auto moment = epochOf(epoch);
    // Either step may fail: 253402300800 is a valid number, but it is the first second of the year
    // 10000.
    if (const auto date = moment ? dateOf(*moment) : std::nullopt) {
      result.date = *date;
      return result;
    }
    result.warning = "SOURCE_DATE_EPOCH is '" + std::string(epoch) +
                     "', not a number of seconds since 1970 before the year 10000; the SAUCE "
                     "date is today's";
  }
  result.date = dateOf(std::time(nullptr)).value_or("99991231");
  return result;
}

std::optional<SauceRecord> readSauce(std::span<const std::uint8_t> file) {
  // Must precede the subtraction, which would wrap around for a shorter file.
  if (file.size() < kSauceRecordSize) return std::nullopt;
  const std::size_t recordStart = file.size() - kSauceRecordSize;
  const auto bytes = file.subspan(recordStart);
  if (!startsWith(bytes, kSauceId)) return std::nullopt;
  SauceRecord record;
  // The id covers bytes 0 to 4; bytes 5 and 6, which the writer fills with "00", are not looked
  // at.
  record.fields = {fieldText(bytes.subspan(7, kSauceTitleLength)),
                   fieldText(bytes.subspan(42, kSauceAuthorLength)),
                   fieldText(bytes.subspan(62, kSauceGroupLength))};
  record.date = fieldText(bytes.subspan(82, 8));
  record.fileSize = number(bytes.subspan(90, 4));
  record.dataType = bytes[94];
  record.fileType = bytes[95];
  for (std::size_t i = 0; i < record.typeInfo.size(); ++i) {
    record.typeInfo[i] = static_cast<std::uint16_t>(number(bytes.subspan(96 + 2 * i, 2)));
  }
  record.flags = bytes[105];
  record.font = zeroEnded(bytes.subspan(106, 22));
  record.start = recordStart;
  // Comes after start is set, because a comment block that is found moves start further back.
  readComments(file, recordStart, bytes[104], record);
  // In a 1000-byte file without comments the record is at 872, and a mark at 871 makes that the
  // start. With two comment lines the block is at 739 and the mark is looked for at 738.
  if (record.start > 0 && file[record.start - 1] == kEndOfFile) --record.start;
  return record;
}

bool describesAnsiText(const SauceRecord& record) {
  return record.dataType == kDataTypeCharacter && record.fileType >= kFileTypeAscii &&
         record.fileType <= kFileTypeAnsiMation;
}

int sauceWidth(const SauceRecord& record) {
  return describesAnsiText(record) ? record.typeInfo[0] : 0;
}

bool sauceIceColours(const SauceRecord& record) {
  return describesAnsiText(record) && (record.flags & kIceFlag) != 0;
}

}  // namespace trevola::convert
