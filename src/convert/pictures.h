#pragma once
// The pictures the converter moves between formats: Strips of 80 x 200 and the
// 320 x 200 album screen, both one colour index a pixel, row by row.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "formats/trv_format.h"
#include "machine/machine.h"

namespace trevola::convert {

using Strip = formats::TrvPicture;
using Screen = std::array<std::uint8_t, machine::kScreenBytes>;

inline constexpr int kStripWidth = formats::kTrvWidth;
inline constexpr int kStripHeight = formats::kTrvHeight;
inline constexpr int kStripSlots = 5;
// The left edges of the album columns that start-up copies into StripSlots 1..4.
inline constexpr std::array<int, 4> kAlbumColumns{240, 0, 80, 160};
inline constexpr int kLastColumn = machine::kScreenWidth - kStripWidth;  // 240

// The album that holds strips 1..4 at their start-up columns; black elsewhere.
// A fifth strip has no place in it.
Screen albumFromStrips(std::span<const Strip> strips);

// The five StripSlots as start-up fills them from an album: slots 1..4 the
// aligned columns, slot 5 the 80 bytes a row from x 319 on, which run into the
// next row (its last row ends in black past the screen).
std::array<Strip, kStripSlots> stripsFromAlbum(const Screen& album);

// The 80 columns of the album from `left` (0..240).
Strip stripAt(const Screen& album, int left);

// Strips side by side, left to right, as one picture of 80 x count columns.
std::vector<std::uint8_t> stripsSideBySide(std::span<const Strip> strips);

// Every pixel as a block of scale x scale.
std::vector<std::uint8_t> enlarge(std::span<const std::uint8_t> pixels, int width, int height,
                                  int scale);

}  // namespace trevola::convert
