// trevola-favicon: writes the web page's icon, the program's own pointer arrow
// drawn pixel by pixel as an SVG, at build time: trevola-favicon OUT.svg

#include <cstdio>
#include <string>

#include "machine/pointer_shape.h"

namespace {

std::string arrowSvg() {
  using trevola::machine::pointer::kArrow;
  using trevola::machine::pointer::kHeight;
  // The view box starts at (-3, -1), so the arrow's pixels keep their own coordinates from 0 and
  // still get a margin of three units on the left and one above.
  std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"-3 -1 19 19\" "
      "shape-rendering=\"crispEdges\">\n<rect x=\"-3\" y=\"-1\" width=\"19\" height=\"19\" "
      "fill=\"#0000aa\"/>\n";
  for (int y = 0; y < kHeight; ++y) {
    const auto row = kArrow[static_cast<std::size_t>(y)];
    for (std::size_t x = 0; x < row.size(); ++x) {
      // A '.' draws nothing and lets the blue square show through; any mark other than 'X' comes
      // out white.
      if (row[x] == '.') continue;
      const char* colour = row[x] == 'X' ? "#000" : "#fff";
      svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
             "\" width=\"1\" height=\"1\" fill=\"" + colour + "\"/>\n";
    }
  }
  return svg + "</svg>\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: trevola-favicon OUT.svg\n");
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  const std::string svg = arrowSvg();
  const bool written = std::fwrite(svg.data(), 1, svg.size(), out) == svg.size();
  // fclose comes first so that the file is closed even after a short write; it also reports
  // buffered bytes that could not be flushed.
  return std::fclose(out) == 0 && written ? 0 : 1;
}
