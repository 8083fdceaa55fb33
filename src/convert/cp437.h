#pragma once
// The characters of code page 437 as DOS shows them, the 256 glyphs of the
// program's font, and the UTF-8 that today's terminal art is written in.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace trevola::convert {

// A cell's glyph: 0..255 the code-page-437 glyph of that byte (1..31 and 127
// the pictures DOS shows for them), 256.. the block elements U+2580..U+259F
// that code page 437 lacks (eighths, quadrants), which are drawn as shapes.
using Glyph = std::uint16_t;
inline constexpr Glyph kFirstBlockElement = 256;
inline constexpr int kBlockElements = 32;
inline constexpr int kGlyphs = 256 + kBlockElements;
inline constexpr char32_t kBlockElementsStart = 0x2580;
inline constexpr Glyph kFullBlockGlyph = 0xDB;
inline constexpr Glyph kLowerHalfBlock = 0xDC;
inline constexpr Glyph kUpperHalfBlock = 0xDF;

// The Unicode character the glyph of a code-page-437 byte shows; U+0020 for 0.
char32_t codePointOf(std::uint8_t cp437);

// The glyph that shows a Unicode character, if any.
std::optional<Glyph> glyphOf(char32_t codePoint);

// Bytes of code page 437 as UTF-8, each as the glyph DOS shows (for SAUCE text).
std::string cp437AsUtf8(std::string_view cp437);

// Decodes the UTF-8 character at `bytes[at]`: the bytes it takes, 0 when the
// bytes there are no valid UTF-8 (overlong forms and surrogates included).
std::size_t decodeUtf8(std::span<const std::uint8_t> bytes, std::size_t at, char32_t& codePoint);

// Whether the text is all valid UTF-8 and holds a character beyond ASCII: then
// it is today's terminal art, not code page 437, whose high bytes rarely form UTF-8.
bool isUtf8Text(std::span<const std::uint8_t> text);

// Characters that take no cell (combining marks, joiners, variation selectors,
// the byte-order mark) and those that take two (wide East Asian, emoji).
bool takesNoCell(char32_t codePoint);
bool takesTwoCells(char32_t codePoint);

}  // namespace trevola::convert
