#pragma once
// Golden screens: whole screens kept as small run-length files in
// tests/data/golden and compared byte for byte. A run is two bytes, its length
// (1..255) and its pixel value.
//
// To make a golden file anew on purpose, after a deliberate change of what a
// screen shows, run the test with TREVOLA_UPDATE_GOLDEN=1 in the environment:
// the comparison then writes the screen it saw and passes.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace trevola::testing {

std::vector<std::uint8_t> encodeRuns(std::span<const std::uint8_t> pixels);
// None when the runs are malformed or do not add up to `size` pixels.
std::optional<std::vector<std::uint8_t>> decodeRuns(std::span<const std::uint8_t> runs,
                                                    std::size_t size);

// Compares a 320 x 200 screen with tests/data/golden/NAME.rle; on a difference
// says how many pixels differ, where, and the first of them.
::testing::AssertionResult matchesGolden(std::span<const std::uint8_t> screen,
                                         const std::string& name);

}  // namespace trevola::testing
