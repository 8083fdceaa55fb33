#pragma once
// Golden screens: whole 320 x 200 screens kept as small run-length files in
// tests/data/golden and compared byte for byte. A run is two bytes, its length
// (1..255) and its pixel value. tests/README.md says how to make them anew.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace trevola::testing {

// Compares the screen with tests/data/golden/NAME.rle. With TREVOLA_UPDATE_GOLDEN=1 in the
// environment it writes the screen there instead, and a write that fails fails the test.
// The failure is reported at the caller's line. On a difference the screen seen, the golden
// one and a picture of where they differ are written as NAME.actual.png, NAME.expected.png
// and NAME.difference.png to failedScreensFolder(); a match removes those of an earlier run.
void expectScreen(std::span<const std::uint8_t> screen, const std::string& name,
                  const char* file = __builtin_FILE(), int line = __builtin_LINE());

// $TREVOLA_FAILED_SCREENS, else failed-screens/ in the build's tests folder.
std::filesystem::path failedScreensFolder();

// What expectScreen does, for a golden file at any path and an explicit mode; the pictures
// of a difference go to `pictures` (none when it is empty).
::testing::AssertionResult compareWithGolden(std::span<const std::uint8_t> screen,
                                             const std::filesystem::path& golden, bool update,
                                             const std::filesystem::path& pictures = {});

// The golden screen dimmed to grey, with the pixels that differ in bright magenta: colour
// indices and their palette.
struct DifferencePicture {
  std::vector<std::uint8_t> pixels;
  std::vector<std::uint8_t> palette;  // 768 bytes
};
DifferencePicture differencePicture(std::span<const std::uint8_t> actual,
                                    std::span<const std::uint8_t> expected);

// How two screens differ: the count, the rectangle and the first pixels that
// differ; "" when they are the same.
std::string screenDifference(std::span<const std::uint8_t> actual,
                             std::span<const std::uint8_t> expected);

std::vector<std::uint8_t> encodeRuns(std::span<const std::uint8_t> pixels);
// None when the runs are malformed or do not add up to `size` pixels.
std::optional<std::vector<std::uint8_t>> decodeRuns(std::span<const std::uint8_t> runs,
                                                    std::size_t size);

}  // namespace trevola::testing
