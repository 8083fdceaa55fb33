#include "support/golden.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>

namespace trevola::testing {

namespace {

constexpr int kWidth = 320;
constexpr std::size_t kScreenBytes = 64000;

std::filesystem::path goldenPath(const std::string& name) {
  return std::filesystem::path(TREVOLA_TEST_DATA) / "golden" / (name + ".rle");
}

bool updateRequested() {
  const char* value = std::getenv("TREVOLA_UPDATE_GOLDEN");
  return value != nullptr && std::string_view(value) == "1";
}

std::string describeDifference(std::span<const std::uint8_t> screen,
                               const std::vector<std::uint8_t>& golden) {
  int count = 0, left = kWidth, top = 200, right = -1, bottom = -1;
  std::size_t first = kScreenBytes;
  for (std::size_t i = 0; i < kScreenBytes; ++i) {
    if (screen[i] == golden[i]) continue;
    const int x = static_cast<int>(i) % kWidth, y = static_cast<int>(i) / kWidth;
    ++count;
    first = std::min(first, i);
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  std::ostringstream out;
  out << count << " pixels differ within (" << left << "," << top << ")-(" << right << "," << bottom
      << "); the first at (" << first % kWidth << "," << first / kWidth << ") is "
      << int{screen[first]} << ", golden " << int{golden[first]};
  return out.str();
}

}  // namespace

std::vector<std::uint8_t> encodeRuns(std::span<const std::uint8_t> pixels) {
  std::vector<std::uint8_t> runs;
  for (std::size_t i = 0; i < pixels.size();) {
    std::size_t length = 1;
    while (i + length < pixels.size() && length < 255 && pixels[i + length] == pixels[i]) ++length;
    runs.push_back(static_cast<std::uint8_t>(length));
    runs.push_back(pixels[i]);
    i += length;
  }
  return runs;
}

std::optional<std::vector<std::uint8_t>> decodeRuns(std::span<const std::uint8_t> runs,
                                                    std::size_t size) {
  if (runs.size() % 2 != 0) return std::nullopt;
  std::vector<std::uint8_t> pixels;
  for (std::size_t i = 0; i < runs.size(); i += 2) {
    if (runs[i] == 0 || pixels.size() + runs[i] > size) return std::nullopt;
    pixels.insert(pixels.end(), runs[i], runs[i + 1]);
  }
  if (pixels.size() != size) return std::nullopt;
  return pixels;
}

::testing::AssertionResult matchesGolden(std::span<const std::uint8_t> screen,
                                         const std::string& name) {
  const auto path = goldenPath(name);
  if (screen.size() != kScreenBytes) {
    return ::testing::AssertionFailure() << "a screen has 64000 pixels, not " << screen.size();
  }
  if (updateRequested()) {
    const auto runs = encodeRuns(screen);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(runs.data()),
               static_cast<std::streamsize>(runs.size()));
    return ::testing::AssertionSuccess() << "wrote " << path;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return ::testing::AssertionFailure()
           << "no golden file " << path << " (TREVOLA_UPDATE_GOLDEN=1 writes it)";
  }
  const std::vector<std::uint8_t> runs{std::istreambuf_iterator<char>(in),
                                       std::istreambuf_iterator<char>()};
  const auto golden = decodeRuns(runs, kScreenBytes);
  if (!golden) return ::testing::AssertionFailure() << "malformed golden file " << path;
  if (std::equal(screen.begin(), screen.end(), golden->begin())) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << name << ": " << describeDifference(screen, *golden);
}

}  // namespace trevola::testing
