#pragma once
// Splits the text of an ANSI file into what a terminal acts on: characters,
// the control characters that move the cursor, and whole escape sequences:
// control sequences with any parameters and intermediates, the escapes of two
// characters or more, and the control strings OSC, DCS, APC, PM and SOS up to
// their terminator, BEL or ST.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "convert/cp437.h"

namespace trevola::convert {

enum class TokenKind : std::uint8_t {
  kCharacter,        // one cell showing `glyph` (two when `wide`)
  kNoGlyph,          // a UTF-8 character that no glyph shows: one cell (two when `wide`)
  kControl,          // CR, LF, TAB or BS, in `final`
  kControlSequence,  // ESC [ parameters intermediates final
  kEscape,           // ESC intermediates final, such as ESC 7
  kControlString,    // OSC, DCS, APC, PM or SOS with its text, up to BEL, ST or the end
  kBroken,           // an ESC that begins no whole sequence, with what it took
  kNothing,          // in UTF-8 text a character of no cell, or another control character
};

// The control characters that move the cursor.
inline constexpr std::uint8_t kBackspace = 0x08;
inline constexpr std::uint8_t kTab = 0x09;
inline constexpr std::uint8_t kLineFeed = 0x0A;
inline constexpr std::uint8_t kCarriageReturn = 0x0D;

inline constexpr int kOmitted = -1;          // a parameter left out
inline constexpr int kMaxParameter = 65535;  // larger values are taken as this
inline constexpr std::size_t kMaxParameters = 32;

struct Token {
  TokenKind kind = TokenKind::kNothing;
  Glyph glyph = 0;
  bool wide = false;
  std::uint8_t final = 0;
  std::uint8_t marker = 0;  // a private marker '<', '=', '>' or '?' before the parameters
  bool oddMarker = false;   // such a marker after the first parameter byte
  std::string intermediates;
  std::vector<int> parameters;  // kOmitted where left out
  std::vector<bool> joined;     // parameter i follows i - 1 after ':' (a sub-parameter)
};

class AnsiTokens {
 public:
  // UTF-8 text or, when `utf8` is false, code page 437, where bytes 1..31
  // other than the cursor's controls and ESC are glyphs, as DOS shows them.
  AnsiTokens(std::span<const std::uint8_t> text, bool utf8) : text_(text), utf8_(utf8) {}

  // The next token into `token`; false at the end of the text.
  bool next(Token& token);

 private:
  std::size_t escape(Token& token) const;
  std::size_t finish(Token& token, std::size_t j, std::uint8_t lowest, TokenKind kind) const;
  std::size_t controlSequence(Token& token) const;
  std::size_t controlString(Token& token) const;
  std::size_t utf8Character(Token& token) const;

  std::span<const std::uint8_t> text_;
  bool utf8_;
  std::size_t at_ = 0;
};

}  // namespace trevola::convert
