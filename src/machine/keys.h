#pragma once
// Keys as the BIOS keyboard buffer holds them: characters as one-character
// texts, keys without a character as character 0 followed by the scan code.

#include <optional>
#include <string>
#include <string_view>

namespace trevola::machine::keys {

inline constexpr char kEnter = 13;
inline constexpr char kEsc = 27;
inline constexpr char kTab = 9;
inline constexpr char kBackspace = 8;

namespace scan {
inline constexpr int kF1 = 0x3B;  // F1..F10 are 3Bh..44h
inline constexpr int kF11 = 0x85;
inline constexpr int kF12 = 0x86;
inline constexpr int kHome = 0x47;
inline constexpr int kUp = 0x48;
inline constexpr int kPageUp = 0x49;
inline constexpr int kLeft = 0x4B;
inline constexpr int kRight = 0x4D;
inline constexpr int kEnd = 0x4F;
inline constexpr int kDown = 0x50;
inline constexpr int kPageDown = 0x51;
inline constexpr int kInsert = 0x52;
inline constexpr int kDelete = 0x53;
}  // namespace scan

inline std::string extended(int scanCode) {
  return std::string{'\0', static_cast<char>(scanCode)};
}

inline int functionKeyScan(int number) {
  return number <= 10 ? scan::kF1 + number - 1 : (number == 11 ? scan::kF11 : scan::kF12);
}

// The BIOS key for a key name of the play scripts ("enter", "f5", "pgdn", ...),
// or nothing for an unknown name. Single characters are not names.
std::optional<std::string> namedKey(std::string_view name);

}  // namespace trevola::machine::keys
