/*
 * Cuts the text into tokens, one for each call of next. The byte at at_ decides which helper fills
 * the token; the helpers are const and return how many bytes they took, and next alone moves at_
 * by that number. Each path takes at least one byte, so broken input cannot stall the reading. A
 * Token may be used again for the next call, but just the fields of its kind are set anew, so the
 * others can hold old values.
 */
#include "convert/ansi_tokens.h"

#include <algorithm>

namespace trevola::convert {

namespace {

constexpr std::uint8_t kBell = 0x07;
constexpr std::uint8_t kCancel = 0x18;
constexpr std::uint8_t kEsc = 0x1B;

bool isCursorControl(std::uint8_t c) {
  return c == kCarriageReturn || c == kLineFeed || c == kTab || c == kBackspace;
}

bool isIntermediate(std::uint8_t c) {
  return c >= 0x20 && c <= 0x2F;
}

// The second byte of OSC, DCS, APC, PM and SOS.
bool opensControlString(std::uint8_t c) {
  return c == ']' || c == 'P' || c == '_' || c == '^' || c == 'X';
}

// The two lists grow together, so joined[i] belongs to parameters[i]. Parameters past the limit
// are dropped while their bytes are still read.
void addParameter(Token& token, int value, bool joined) {
  if (token.parameters.size() >= kMaxParameters) return;
  token.parameters.push_back(value);
  token.joined.push_back(joined);
}

}  // namespace

bool AnsiTokens::next(Token& token) {
  if (at_ >= text_.size()) return false;
  const std::uint8_t c = text_[at_];
  token.wide = false;
  std::size_t used = 1;
  if (c == kEsc) {
    used = escape(token);
  } else if (isCursorControl(c)) {
    token.kind = TokenKind::kControl;
    token.final = c;
  } else if (!utf8_) {
    token.kind = TokenKind::kCharacter;
    token.glyph = c;
  } else {
    used = utf8Character(token);
  }
  at_ += used;
  return true;
}

std::size_t AnsiTokens::escape(Token& token) const {
  token.intermediates.clear();
  if (at_ + 1 < text_.size() && text_[at_ + 1] == '[') return controlSequence(token);
  if (at_ + 1 < text_.size() && opensControlString(text_[at_ + 1])) return controlString(token);
  // Here a final byte may start at 0x30; after ESC [ it starts at 0x40, as 0x30 to 0x3F are
  // parameter bytes there. An ESC at the very end becomes a kBroken of one byte.
  return finish(token, at_ + 1, 0x30, TokenKind::kEscape);
}

// The intermediates from `j` and the final byte, `lowest` to 0x7E, of a
// sequence begun at the ESC; kBroken when a byte of neither cuts it short.
std::size_t AnsiTokens::finish(Token& token, std::size_t j, std::uint8_t lowest,
                               TokenKind kind) const {
  for (; j < text_.size() && isIntermediate(text_[j]); ++j) {
    token.intermediates += static_cast<char>(text_[j]);
  }
  if (j < text_.size() && text_[j] >= lowest && text_[j] <= 0x7E) {
    token.kind = kind;
    token.final = text_[j];
    return j + 1 - at_;
  }
  token.kind = TokenKind::kBroken;
  // The byte that cut the sequence short is not taken: ESC [ 3 LF uses three bytes, and the line
  // feed is the next token.
  return j - at_;
}

std::size_t AnsiTokens::controlSequence(Token& token) const {
  token.parameters.clear();
  token.joined.clear();
  token.marker = 0;
  token.oddMarker = false;
  const std::size_t start = at_ + 2;
  std::size_t j = start;
  int value = kOmitted;
  bool joined = false;
  bool anyParameter = false;
  for (; j < text_.size() && text_[j] >= 0x30 && text_[j] <= 0x3F; ++j) {
    const std::uint8_t c = text_[j];
    if (c <= '9') {
      // The first digit turns kOmitted into 0. Limiting at each digit keeps the product below
      // 655360, so no run of digits overflows.
      value = std::min(std::max(value, 0) * 10 + (c - '0'), kMaxParameter);
      anyParameter = true;
    } else if (c == ';' || c == ':') {
      addParameter(token, value, joined);
      value = kOmitted;
      joined = c == ':';
      anyParameter = true;
    } else if (j == start) {
      token.marker = c;
    } else {
      token.oddMarker = true;
    }
  }
  // The last parameter has no separator after it. "1;;3" gives 1, kOmitted, 3, while ESC [ m gives
  // an empty list.
  if (anyParameter) addParameter(token, value, joined);
  return finish(token, j, 0x40, TokenKind::kControlSequence);
}

std::size_t AnsiTokens::controlString(Token& token) const {
  token.kind = TokenKind::kControlString;
  token.final = text_[at_ + 1];
  for (std::size_t j = at_ + 2; j < text_.size(); ++j) {
    const std::uint8_t c = text_[j];
    if (c == kBell) return j + 1 - at_;
    if (c == kEsc && j + 1 < text_.size() && text_[j + 1] == '\\') return j + 2 - at_;
    // Another escape or CAN ends the string unterminated; the escape is read next.
    if (c == kEsc) return j - at_;
    if (c == kCancel) return j + 1 - at_;
  }
  // Without a terminator the string takes the rest of the text.
  return text_.size() - at_;
}

std::size_t AnsiTokens::utf8Character(Token& token) const {
  char32_t c = 0;
  const std::size_t used = decodeUtf8(text_, at_, c);
  // Bytes that do not decode cost one cell each, and reading goes on at the next byte.
  if (used == 0) {
    token.kind = TokenKind::kNoGlyph;
    return 1;
  }
  if (c < 0x20 || (c >= 0x7F && c < 0xA0) || takesNoCell(c)) {
    token.kind = TokenKind::kNothing;
    return used;
  }
  token.wide = takesTwoCells(c);
  const auto glyph = glyphOf(c);
  token.kind = glyph ? TokenKind::kCharacter : TokenKind::kNoGlyph;
  token.glyph = glyph.value_or(0);
  return used;
}

}  // namespace trevola::convert
