/*
 * Turns a key name into the text the keyboard buffer holds for it, trying two fixed tables first
 * and then reading a function key's number from its digits.
 */
#include "machine/keys.h"

#include <array>
#include <utility>

namespace trevola::machine::keys {

std::optional<std::string> namedKey(std::string_view name) {
  static const std::array<std::pair<std::string_view, char>, 5> characters{
      {{"space", ' '}, {"enter", kEnter}, {"esc", kEsc}, {"tab", kTab}, {"backspace", kBackspace}}};
  for (const auto& [n, c] : characters) {
    if (n == name) return std::string(1, c);
  }
  static const std::array<std::pair<std::string_view, int>, 10> extendedKeys{
      {{"up", scan::kUp},
       {"down", scan::kDown},
       {"left", scan::kLeft},
       {"right", scan::kRight},
       {"home", scan::kHome},
       {"end", scan::kEnd},
       {"pgup", scan::kPageUp},
       {"pgdn", scan::kPageDown},
       {"ins", scan::kInsert},
       {"del", scan::kDelete}}};
  for (const auto& [n, code] : extendedKeys) {
    if (n == name) return extended(code);
  }
  // Two or three characters leave room for one or two digits, so a bare "f" or "f100" ends as
  // unknown.
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f') {
    int number = 0;
    for (char c : name.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      number = number * 10 + (c - '0');
    }
    // The last test refuses a leading zero: "f5" gives scan code 3Fh, but "f05" is unknown, as are
    // "f0" and "f13".
    if (number >= 1 && number <= 12 && !(name.size() == 3 && name[1] == '0')) {
      return extended(functionKeyScan(number));
    }
  }
  return std::nullopt;
}

}  // namespace trevola::machine::keys
