#include "convert/ansi_output.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <ctime>

namespace trevola::convert {

namespace {

constexpr std::uint8_t kEndOfFile = 0x1A;
constexpr std::uint8_t kDataTypeCharacter = 1;
constexpr std::uint8_t kFileTypeAnsi = 1;
constexpr std::string_view kFont = "IBM VGA";

void putText(std::vector<std::uint8_t>& out, std::string_view text, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) {
    out.push_back(static_cast<std::uint8_t>(i < text.size() ? text[i] : ' '));
  }
}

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
  if (std::any_of(value.begin(), value.end(), [](char c) { return c < 0x20 || c > 0x7E; })) {
    error = "the SAUCE " + std::string(name) + " may hold printable ASCII characters only";
    return false;
  }
  return true;
}

}  // namespace

std::string blocksAsUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size() * 2);
  for (const char c : cp437) {
    switch (static_cast<unsigned char>(c)) {
      case 0xDB:
        out += "\u2588";
        break;
      case 0xDC:
        out += "\u2584";
        break;
      case 0xDF:
        out += "\u2580";
        break;
      default:
        out += c;
    }
  }
  return out;
}

bool parseSauceFields(std::string_view text, SauceFields& fields, std::string& error) {
  std::array<std::string, 3> parts;
  std::size_t part = 0;
  for (const char c : text) {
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
  fields = {parts[0], parts[1], parts[2]};
  return true;
}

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

std::string sauceDate() {
  std::time_t now = std::time(nullptr);
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
    long long seconds = 0;
    const char* end = epoch + std::char_traits<char>::length(epoch);
    if (std::from_chars(epoch, end, seconds).ptr == end) now = static_cast<std::time_t>(seconds);
  }
  std::tm parts{};
  gmtime_r(&now, &parts);
  char date[16];
  std::strftime(date, sizeof date, "%Y%m%d", &parts);
  return date;
}

}  // namespace trevola::convert
