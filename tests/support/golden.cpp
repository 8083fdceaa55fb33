/*
 * Checks a screen against a run-length file, or writes that file in update mode. expectScreen
 * builds the path and reads the environment, then compareWithGolden decodes the file and lets
 * screenDifference decide. Empty text means a match and clears old pictures; other text becomes
 * the failure message, and three PNGs are written if a folder is given. The size check comes
 * before both modes, so a screen of another size cannot replace a golden file.
 */
#include "support/golden.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>

#include "machine/machine.h"
#include "png/png_image.h"
#include "support/files.h"

namespace trevola::testing {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kWidth = 320;
constexpr std::size_t kScreenBytes = 64000;

// Just the exact value "1" turns updating on; unset, empty or "true" still compares.
bool updateRequested() {
  const char* value = std::getenv("TREVOLA_UPDATE_GOLDEN");
  return value != nullptr && std::string_view(value) == "1";
}

::testing::AssertionResult writeGolden(std::span<const std::uint8_t> screen, const fs::path& path) {
  const auto runs = encodeRuns(screen);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(runs.data()), static_cast<std::streamsize>(runs.size()));
  // Closing flushes the buffered bytes before the stream is tested, so a failed open, write or
  // flush all end in the failure below.
  out.close();
  if (!out) return ::testing::AssertionFailure() << "cannot write the golden file " << path;
  std::cout << "golden: wrote " << path.string() << "\n";
  return ::testing::AssertionSuccess();
}

// Palette entries of the difference picture: a grey ramp for the pixels that
// agree, and one bright colour for those that differ.
constexpr int kGreys = 128;
// Lies above the ramp's indices 0..127, so an agreeing pixel cannot take the marker colour.
constexpr std::uint8_t kDiffers = 255;

// The weights add up to 100, so the lightness stays within 0..255 before it is scaled to 0..127.
// White gives 127; pure red (255,0,0) gives 76, then 37.
std::uint8_t dimmedGrey(std::uint8_t colour) {
  const auto rgb = machine::paletteRgb(colour);
  const int light = (rgb[0] * 30 + rgb[1] * 59 + rgb[2] * 11) / 100;
  return static_cast<std::uint8_t>(light * (kGreys - 1) / 255);
}

// The stem drops the extension: title.rle with "actual" becomes title.actual.png. The name is just
// joined, so `what` may also be the brace list that writePictures puts in its message.
fs::path pictureOf(const fs::path& folder, const fs::path& golden, const char* what) {
  return folder / (golden.stem().string() + "." + what + ".png");
}

// The error code keeps a picture that is not there, or cannot be removed, from throwing and
// spoiling a match.
void removePictures(const fs::path& folder, const fs::path& golden) {
  std::error_code ec;
  for (const char* what : {"actual", "expected", "difference"}) {
    fs::remove(pictureOf(folder, golden, what), ec);
  }
}

// The three pictures of a difference; what to add to the failure message.
std::string writePictures(std::span<const std::uint8_t> actual,
                          std::span<const std::uint8_t> expected, const fs::path& folder,
                          const fs::path& golden) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  const DifferencePicture difference = differencePicture(actual, expected);
  const std::span<const std::uint8_t, 768> palette(difference.palette.data(), 768);
  // An exception while encoding or writing becomes part of the message, so the screen difference
  // itself is still reported.
  try {
    writeFile(pictureOf(folder, golden, "actual"), png::encodeScreenPng(actual));
    writeFile(pictureOf(folder, golden, "expected"), png::encodeScreenPng(expected));
    writeFile(pictureOf(folder, golden, "difference"),
              png::encodeIndexedPng(difference.pixels, 320, 200, palette));
  } catch (const std::exception& e) {
    return std::string("; the pictures could not be written to ") + folder.string() + ": " +
           e.what();
  }
  return "; pictures in " + pictureOf(folder, golden, "{actual,expected,difference}").string();
}

}  // namespace

// An empty variable counts as unset. The quoted name is the environment variable, the bare one a
// macro set by the build.
fs::path failedScreensFolder() {
  const char* folder = std::getenv("TREVOLA_FAILED_SCREENS");
  return folder != nullptr && *folder != '\0' ? fs::path(folder) : fs::path(TREVOLA_FAILED_SCREENS);
}

// The picture takes the size of `expected`: pixels that a shorter `actual` lacks count as
// differing, and surplus ones are ignored.
DifferencePicture differencePicture(std::span<const std::uint8_t> actual,
                                    std::span<const std::uint8_t> expected) {
  DifferencePicture picture;
  picture.palette.resize(768, 0);
  for (int i = 0; i < kGreys; ++i) {
    for (int c = 0; c < 3; ++c) picture.palette[static_cast<std::size_t>(3 * i + c)] = i;
  }
  // Bytes 765 and 767 are red and blue of entry 255; green keeps the zero from the resize, which
  // makes magenta.
  picture.palette[3 * kDiffers] = 255;
  picture.palette[3 * kDiffers + 2] = 255;
  picture.pixels.resize(expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const bool differs = i >= actual.size() || actual[i] != expected[i];
    picture.pixels[i] = differs ? kDiffers : dimmedGrey(expected[i]);
  }
  return picture;
}

std::string screenDifference(std::span<const std::uint8_t> actual,
                             std::span<const std::uint8_t> expected) {
  if (actual.size() != expected.size()) {
    return "the screens have " + std::to_string(actual.size()) + " and " +
           std::to_string(expected.size()) + " pixels";
  }
  // left and top start beyond any coordinate and right and bottom at zero, so the first differing
  // pixel sets all four.
  std::size_t count = 0, left = kWidth, top = actual.size(), right = 0, bottom = 0;
  std::ostringstream first;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    if (actual[i] == expected[i]) continue;
    const std::size_t x = i % kWidth, y = i / kWidth;
    // Five pixels at most are spelled out, but the count and the rectangle go on over the whole
    // screen. Index 1607 is reported as (7,5), since 1607 = 5 * 320 + 7.
    if (++count <= 5) {
      first << "(" << x << "," << y << ") is " << int{actual[i]} << " not " << int{expected[i]}
            << "; ";
    }
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  if (count == 0) return "";
  std::ostringstream out;
  out << first.str() << count << " pixels differ within (" << left << "," << top << ")-(" << right
      << "," << bottom << ")";
  return out.str();
}

// A length must fit one byte, so longer runs are split: 700 equal pixels become runs of 255, 255
// and 190. Runs go on across row ends, and an empty input gives no runs.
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
    // Tested before the insert, so the result cannot grow past `size`. A zero length is refused
    // because encodeRuns does not produce one.
    if (runs[i] == 0 || pixels.size() + runs[i] > size) return std::nullopt;
    pixels.insert(pixels.end(), runs[i], runs[i + 1]);
  }
  // Catches runs that end too early, such as an empty file when pixels are expected.
  if (pixels.size() != size) return std::nullopt;
  return pixels;
}

::testing::AssertionResult compareWithGolden(std::span<const std::uint8_t> screen,
                                             const fs::path& golden, bool update,
                                             const fs::path& pictures) {
  if (screen.size() != kScreenBytes) {
    return ::testing::AssertionFailure() << "a screen has 64000 pixels, not " << screen.size();
  }
  if (update) return writeGolden(screen, golden);
  // Tested apart from decoding, because a missing file would read as empty and be reported as
  // malformed.
  if (!fs::exists(golden)) {
    return ::testing::AssertionFailure()
           << "no golden file " << golden << " (TREVOLA_UPDATE_GOLDEN=1 writes it)";
  }
  const auto pixels = decodeRuns(readFile(golden), kScreenBytes);
  if (!pixels) return ::testing::AssertionFailure() << "malformed golden file " << golden;
  const std::string difference = screenDifference(screen, *pixels);
  if (difference.empty()) {
    if (!pictures.empty()) removePictures(pictures, golden);
    return ::testing::AssertionSuccess();
  }
  const std::string written =
      pictures.empty() ? "" : writePictures(screen, *pixels, pictures, golden);
  return ::testing::AssertionFailure()
         << golden.filename().string() << ": " << difference << written;
}

// The default arguments in the header are evaluated at the call, so `file` and `line` name the
// test. The failure is non-fatal and the test goes on after it.
void expectScreen(std::span<const std::uint8_t> screen, const std::string& name, const char* file,
                  int line) {
  const fs::path golden = fs::path(TREVOLA_TEST_DATA) / "golden" / (name + ".rle");
  const auto result = compareWithGolden(screen, golden, updateRequested(), failedScreensFolder());
  if (!result) ADD_FAILURE_AT(file, line) << result.message();
}

}  // namespace trevola::testing
