#pragma once
// Running trevola-convert and ansilove as commands for the converter's tests,
// with the files they read and write.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "png/png_image.h"
#include "support/files.h"

namespace trevola::convert::commands {

using Bytes = std::vector<std::uint8_t>;

using trevola::testing::readFile;
using trevola::testing::writeFile;
std::string text(const Bytes& bytes);
Bytes bytesOf(const std::string& s);

struct Ran {
  int status = -1;
  Bytes out;
  std::string errors;
};

// Runs `argv` in `cwd`, with the NAME=value settings of `environment`.
Ran run(const std::filesystem::path& cwd, std::vector<std::string> argv,
        const std::vector<std::string>& environment = {});
// Runs the built trevola-convert with `arguments`.
Ran convert(const std::filesystem::path& cwd, std::vector<std::string> arguments,
            const std::vector<std::string>& environment = {});
// The same with literal arguments separated by blanks.
Ran convert(const std::filesystem::path& cwd, const std::string& arguments,
            const std::vector<std::string>& environment = {});

// The strip the converter wrote as a PNG with `arguments` (--force and -o added).
png::IndexedImage convertedPicture(const std::filesystem::path& directory,
                                   const std::string& arguments);

// The colours ansilove drew in the upper and lower half of each cell.
struct RenderedCells {
  int columns = 0, rows = 0;
  std::vector<std::array<int, 2>> halves;
  std::array<int, 2> at(int x, int y) const {
    return halves[static_cast<std::size_t>(y * columns + x)];
  }
};

// ansilove's render of `ans` in `directory`, with its options (such as -S):
// each half cell's colour at one pixel of it, or with `means` the nearest of the
// 16 colours to the mean of its pixels.
RenderedCells renderWithAnsilove(const std::filesystem::path& directory, const std::string& ans,
                                 const std::vector<std::string>& options = {}, bool means = false);

// A PNG file written without any library, 8 bits a channel: `pixels` row by
// row for the colour type (2 RGB, 6 RGB with alpha), uncompressed.
Bytes pngFile(int width, int height, int colourType, const Bytes& pixels);

}  // namespace trevola::convert::commands
