#include "tool_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "convert_run.h"
#include "journal/crc32.h"
#include "machine/machine.h"
#include "png/png_image.h"
#include "support/harness.h"
#include "support/process.h"

namespace trevola::convert::commands {

namespace fs = std::filesystem;
using trevola::testing::TempDir;

std::string text(const Bytes& bytes) {
  return {bytes.begin(), bytes.end()};
}

Bytes bytesOf(const std::string& s) {
  return {s.begin(), s.end()};
}

namespace {

Ran ranOf(const trevola::testing::Ran& ran) {
  return {ran.status, bytesOf(ran.out), ran.errors};
}

}  // namespace

Ran run(const fs::path& cwd, std::vector<std::string> argv,
        const std::vector<std::string>& environment) {
  trevola::testing::Command command(std::move(argv));
  command.in(cwd);
  for (const std::string& setting : environment) command.withEnvironment(setting);
  return ranOf(command.run());
}

Ran convert(const fs::path& cwd, std::vector<std::string> arguments,
            const std::vector<std::string>& environment) {
  trevola::testing::Command command = testing::converter(cwd, std::move(arguments));
  for (const std::string& setting : environment) command.withEnvironment(setting);
  return ranOf(command.run());
}

Ran convert(const fs::path& cwd, const std::string& arguments,
            const std::vector<std::string>& environment) {
  return convert(cwd, trevola::testing::words(arguments), environment);
}

png::IndexedImage convertedPicture(const fs::path& directory, const std::string& arguments) {
  const Ran converted = convert(directory, "--force " + arguments + " -o converted.png");
  EXPECT_EQ(converted.status, 0) << converted.errors;
  png::IndexedImage image;
  std::string error;
  EXPECT_TRUE(png::decodeIndexedPng(readFile(directory / "converted.png"), image, error)) << error;
  return image;
}

RenderedCells renderWithAnsilove(const fs::path& directory, const std::string& ans,
                                 const std::vector<std::string>& options, bool means) {
  std::vector<std::string> argv{"ansilove", "-q"};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.insert(argv.end(), {"-o", "rendered.png", ans});
  const Ran rendered = run(directory, std::move(argv));
  EXPECT_EQ(rendered.status, 0) << rendered.errors;
  png::RgbImage image;
  std::string error;
  EXPECT_TRUE(png::decodeRgbPng(readFile(directory / "rendered.png"), image, error)) << error;
  RenderedCells cells{image.width / 8, image.height / 16, {}};
  const auto colourAt = [&](int x, int y) {
    const std::size_t at = 3 * (static_cast<std::size_t>(y) * image.width + x);
    return machine::nearestPaletteColour({image.rgb[at], image.rgb[at + 1], image.rgb[at + 2]}, 16);
  };
  const auto meanAt = [&](int left, int top) {
    std::array<int, 3> sum{};
    for (int y = top; y < top + 8; ++y) {
      for (int x = left; x < left + 8; ++x) {
        const std::size_t at = 3 * (static_cast<std::size_t>(y) * image.width + x);
        for (std::size_t c = 0; c < 3; ++c) sum[c] += image.rgb[at + c];
      }
    }
    const auto channel = [&](std::size_t c) {
      return static_cast<std::uint8_t>((sum[c] + 32) / 64);
    };
    return machine::nearestPaletteColour({channel(0), channel(1), channel(2)}, 16);
  };
  for (int y = 0; y < cells.rows; ++y) {
    for (int x = 0; x < cells.columns; ++x) {
      if (means) {
        cells.halves.push_back({meanAt(8 * x, 16 * y), meanAt(8 * x, 16 * y + 8)});
      } else {
        cells.halves.push_back({colourAt(8 * x + 4, 16 * y + 3), colourAt(8 * x + 4, 16 * y + 12)});
      }
    }
  }
  return cells;
}

namespace {

// PNG's chunk check is the CRC-32 the journal uses too.
std::uint32_t crc32(const std::string& bytes) {
  return journal::crc32Of(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::string bigEndian(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
          static_cast<char>(value >> 8), static_cast<char>(value)};
}

std::string chunk(const std::string& type, const std::string& data) {
  return bigEndian(static_cast<std::uint32_t>(data.size())) + type + data +
         bigEndian(crc32(type + data));
}

// A zlib stream of stored blocks, as deflate allows without compressing.
std::string storedZlib(const std::string& data) {
  std::string out = "\x78\x01";
  std::size_t at = 0;
  do {
    const std::size_t n = std::min<std::size_t>(65535, data.size() - at);
    out += static_cast<char>(at + n == data.size() ? 1 : 0);
    for (const std::size_t length : {n, n ^ 0xFFFF}) {
      out += static_cast<char>(length & 0xFF);
      out += static_cast<char>((length >> 8) & 0xFF);
    }
    out += data.substr(at, n);
    at += n;
  } while (at < data.size());
  std::uint32_t a = 1, b = 0;
  for (const unsigned char c : data) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  return out + bigEndian(b << 16 | a);
}

}  // namespace

Bytes pngFile(int width, int height, int colourType, const Bytes& pixels) {
  const std::size_t rowBytes = static_cast<std::size_t>(width) * (colourType == 6   ? 4
                                                                  : colourType == 2 ? 3
                                                                                    : 1);
  std::string raw;
  for (std::size_t at = 0; at + rowBytes <= pixels.size() && rowBytes > 0; at += rowBytes) {
    raw += '\0';  // no filter
    raw.append(pixels.begin() + static_cast<long>(at),
               pixels.begin() + static_cast<long>(at + rowBytes));
  }
  const std::string header = bigEndian(static_cast<std::uint32_t>(width)) +
                             bigEndian(static_cast<std::uint32_t>(height)) +
                             std::string{8, static_cast<char>(colourType), 0, 0, 0};
  const std::string file = "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) +
                           chunk("IDAT", storedZlib(raw)) + chunk("IEND", "");
  return bytesOf(file);
}

}  // namespace trevola::convert::commands
