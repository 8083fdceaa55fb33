#pragma once
// One file's conversion, from the bytes of the input to the bytes of the
// output, with the warnings it gives; and what a file holds, for --info.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "convert/art_reader.h"
#include "convert/options.h"

namespace trevola::convert {

struct Converted {
  std::vector<std::uint8_t> bytes;
  std::vector<std::string> warnings;
};

// False with a message when the input cannot be converted at all; a damaged
// but readable input converts with a warning.
bool convertBytes(std::span<const std::uint8_t> input, Format from, Format to,
                  const Options& options, Converted& result, std::string& error);

// What the file holds, a line a fact, the first its format and how it was
// told; false with a message when it cannot be read.
bool describeBytes(std::span<const std::uint8_t> input, const ToldFormat& told,
                   const Options& options, std::string& info, std::string& error);

}  // namespace trevola::convert
