/*
 * Turns host file names into upper-case 8.3 names and matches such names against wildcard
 * patterns. Both paths cut the text at its last dot; matching then brings pattern and name to the
 * same fixed width and compares them position by position.
 */
#include "platform/dos_names.h"

#include <algorithm>
#include <cctype>

namespace trevola::platform {

namespace {

char upper(char c) {
  // The cast matters: toupper is undefined for negative values, which bytes above 127 can be as
  // char.
  return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

bool usableCharacter(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u <= 32 || u >= 127) return false;
  return std::string_view("\"*+,/:;<=>?[\\]|").find(c) == std::string_view::npos;
}

struct Parts {
  std::string name;
  std::string extension;
};

Parts split(std::string_view text) {
  const auto dot = text.rfind('.');
  // No dot means an empty extension, so the pattern "*" matches only names without one.
  if (dot == std::string_view::npos) return {std::string(text), ""};
  return {std::string(text.substr(0, dot)), std::string(text.substr(dot + 1))};
}

// Pads a pattern part to its fixed width the way DOS expands it: "*" fills the
// rest with "?", and the part is padded with blanks.
std::string expand(std::string_view part, std::size_t width) {
  std::string out;
  for (char c : part) {
    if (out.size() == width) break;
    if (c == '*') {
      out.append(width - out.size(), '?');
      break;
    }
    out.push_back(upper(c));
  }
  out.resize(width, ' ');
  return out;
}

bool matchPart(std::string_view pattern, std::string_view part, std::size_t width) {
  const std::string p = expand(pattern, width);
  std::string n = expand(part, width);
  for (std::size_t i = 0; i < width; ++i) {
    // A "?" also matches the padding blanks, so "A?" matches "A".
    if (p[i] != '?' && p[i] != n[i]) return false;
  }
  return true;
}

}  // namespace

bool namesEqualIgnoringCase(std::string_view a, std::string_view b) {
  // The size test must come first, since std::equal reads as many characters of b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return upper(x) == upper(y); });
}

std::optional<std::string> dosName(std::string_view hostName) {
  if (hostName.empty() || hostName.front() == '.') return std::nullopt;
  if (std::count(hostName.begin(), hostName.end(), '.') > 1) return std::nullopt;
  const Parts parts = split(hostName);
  if (parts.name.empty() || parts.name.size() > 8 || parts.extension.size() > 3)
    return std::nullopt;
  // "FOO." splits exactly like "FOO", so only this test tells them apart.
  if (hostName.back() == '.') return std::nullopt;
  std::string out;
  for (char c : hostName) {
    if (c != '.' && !usableCharacter(c)) return std::nullopt;
    out.push_back(upper(c));
  }
  return out;
}

bool matchesDosPattern(std::string_view pattern, std::string_view name83) {
  const Parts p = split(pattern);
  const Parts n = split(name83);
  return matchPart(p.name, n.name, 8) && matchPart(p.extension, n.extension, 3);
}

}  // namespace trevola::platform
