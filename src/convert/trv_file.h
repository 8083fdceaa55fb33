#pragma once
// TRV files as the program reads and writes them, for the converter: the
// whole-file load from a fresh start, the saves, and what a damaged file holds.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "convert/pictures.h"
#include "formats/trv_format.h"

namespace trevola::convert {

struct LoadedTrv {
  // One strip for a strip count of 1, else five, as the whole-file load fills
  // the StripSlots. Strips the data does not reach are black.
  std::vector<Strip> strips;
  formats::TrvContents contents;
};

// Decodes the strips through one packing buffer that starts at 0, as the
// program does right after start-up: entries a strip's words leave unwritten
// keep the previous strip's. False when the file holds not even a strip count.
bool loadTrv(std::span<const std::uint8_t> bytes, LoadedTrv& loaded);

// Why a file that holds not even a strip count gives nothing: empty, or too
// short for that first 16-bit word.
std::string noTrvData(std::size_t fileSize);

// Where the data ends and why, for a warning; nothing for an intact file.
std::optional<std::string> damageNote(const LoadedTrv& loaded);

// What the file holds, one line a fact, for --info.
std::string trvInfo(const LoadedTrv& loaded);

// A one-strip file for one strip, a five-strip file for five, as the program
// saves them with the packing buffer's tail at 0.
std::vector<std::uint8_t> saveTrv(std::span<const Strip> strips);

}  // namespace trevola::convert
