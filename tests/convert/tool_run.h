#pragma once
// What the converter's tests share besides running trevola-convert
// (convert_run.h): ansilove's render of an ANSI file to compare with, and the
// bytes of the files they read and write.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "png/png_image.h"
#include "support/files.h"
#include "support/indexed_png.h"
#include "support/png_file.h"

namespace trevola::convert::commands {

using Bytes = std::vector<std::uint8_t>;

using trevola::testing::pngFile;
using trevola::testing::readFile;
using trevola::testing::writeFile;
std::string text(const Bytes& bytes);
Bytes bytesOf(const std::string& s);

// The strip the converter wrote as a PNG with `arguments` (--force and -o added).
trevola::testing::IndexedImage convertedPicture(const std::filesystem::path& directory,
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

}  // namespace trevola::convert::commands
