#include "convert/bbs_text.h"

#include <array>
#include <optional>
#include <string_view>

namespace trevola::convert {

namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr char kEscape = '\x1b';
constexpr std::uint8_t kEndOfFile = 0x1A;
// ANSI numbers its colours red first, the PC blue first.
constexpr std::array<int, 8> kAnsiOfPc{0, 4, 2, 6, 1, 5, 3, 7};

// The SGR sequence that sets a PC attribute: bold for a bright foreground,
// blink for bit 7 (a bright background under iCE colours).
std::string attributeSgr(int attribute) {
  std::string sgr = std::string(1, kEscape) + "[0;" +
                    std::to_string(30 + kAnsiOfPc[static_cast<std::size_t>(attribute & 7)]) + ";" +
                    std::to_string(40 + kAnsiOfPc[static_cast<std::size_t>(attribute >> 4 & 7)]);
  if (attribute & 0x08) sgr += ";1";
  if (attribute & 0x80) sgr += ";5";
  return sgr + "m";
}

std::optional<int> hexDigit(std::uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return std::nullopt;
}

bool textAt(Bytes text, std::size_t at, std::string_view word) {
  if (text.size() - at < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (static_cast<char>(text[at + i]) != word[i]) return false;
  }
  return true;
}

// A PCBoard code at `at`: its ANSI form and its length; 0 when there is none.
std::size_t pcboardCode(Bytes text, std::size_t at, std::string& ansi) {
  if (textAt(text, at, "@X") && text.size() - at >= 4) {
    const auto back = hexDigit(text[at + 2]), fore = hexDigit(text[at + 3]);
    if (!back || !fore) return 0;
    ansi += attributeSgr(*back << 4 | *fore);
    return 4;
  }
  if (textAt(text, at, "@CLS@")) {
    ansi += std::string(1, kEscape) + "[2J" + kEscape + "[H";
    return 5;
  }
  if (!textAt(text, at, "@POS:")) return 0;
  std::size_t end = at + 5;
  int column = 0;
  while (end < text.size() && end < at + 8 && text[end] >= '0' && text[end] <= '9') {
    column = column * 10 + (text[end++] - '0');
  }
  if (end == at + 5 || end >= text.size() || text[end] != '@') return 0;
  ansi += std::string(1, kEscape) + "[" + std::to_string(column) + "G";
  return end + 1 - at;
}

}  // namespace

std::string pcboardAsAnsi(Bytes text) {
  std::string ansi;
  for (std::size_t at = 0; at < text.size() && text[at] != kEndOfFile;) {
    const std::size_t code = text[at] == '@' ? pcboardCode(text, at, ansi) : 0;
    if (code == 0) ansi += static_cast<char>(text[at++]);
    at += code;
  }
  return ansi;
}

namespace {

constexpr std::uint8_t kClear = 0x0C;
constexpr std::uint8_t kRepeat = 0x19;
constexpr std::uint8_t kCommand = 0x16;

// The AVT/0 command after ^V at `at`: its ANSI form and the bytes it takes
// after the ^V; 0 when the text ends inside it.
std::size_t avatarCommand(Bytes text, std::size_t at, std::string& ansi) {
  const std::size_t left = text.size() - at;
  if (left < 1) return 0;
  const std::string csi(std::string(1, kEscape) + "[");
  switch (text[at]) {
    case 0x01:
      if (left < 2) return 0;
      ansi += attributeSgr(text[at + 1]);
      return 2;
    case 0x02:
      ansi += csi + "5m";
      return 1;
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x06:
      ansi += csi + "ABDC"[text[at] - 3];
      return 1;
    case 0x07:
      ansi += csi + "K";
      return 1;
    case 0x08:
      if (left < 3) return 0;
      ansi += csi + std::to_string(text[at + 1]) + ";" + std::to_string(text[at + 2]) + "H";
      return 3;
    default:
      return 1;  // a command of a later Avatar level: left out
  }
}

}  // namespace

std::string avatarAsAnsi(Bytes text) {
  std::string ansi;
  for (std::size_t at = 0; at < text.size() && text[at] != kEndOfFile;) {
    const std::uint8_t c = text[at++];
    if (c == kClear) {
      ansi += attributeSgr(0x03) + kEscape + "[2J" + kEscape + "[H";
    } else if (c == kRepeat && text.size() - at >= 2) {
      ansi.append(text[at + 1], static_cast<char>(text[at]));
      at += 2;
    } else if (c == kCommand) {
      const std::size_t taken = avatarCommand(text, at, ansi);
      if (taken == 0) break;
      at += taken;
    } else {
      ansi += static_cast<char>(c);
    }
  }
  return ansi;
}

}  // namespace trevola::convert
