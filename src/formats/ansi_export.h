#pragma once
// The ANSI export without any machine: an 80 x 200 picture as text lines of
// SGR colour sequences and code-page-437 block characters, each line ending
// in CR LF, followed by the credit line. Only columns 0..78 are written, so a
// line is 79 character cells.

#include <cstdint>
#include <string>

#include "formats/trv_format.h"

namespace trevola::formats {

inline constexpr int kAnsiCellsPerLine = 79;
// The year the credit line names. Fixed, so the same picture always gives the
// same file.
inline constexpr int kAnsiCreditYear = 1996;

// Builds the picture lines one at a time, with the colours the last sequence
// left in force carried from line to line. The first line starts with the
// cursor-to-left-margin prefix.
class AnsiLines {
 public:
  // One full block a pixel: the text line of picture row y.
  std::string singlePixelLine(const TrvPicture& picture, int y);
  // One half block a pair of pixels: the text line of picture rows y and y + 1.
  std::string doublePixelLine(const TrvPicture& picture, int y);

 private:
  std::string startLine();
  void appendSinglePixelCell(std::string& line, int colour);
  void appendDoublePixelCell(std::string& line, int upper, int lower);

  bool first_ = true;
  int foreground_ = -1;  // no colour yet, so the first cell always gets a sequence
  int background_ = -1;
};

// The credit line without its CR LF.
std::string ansiCreditLine();

// The whole file, CR LF after every line: 200 lines (single) or 100 (double),
// then the credit line.
std::string singlePixelExport(const TrvPicture& picture);
std::string doublePixelExport(const TrvPicture& picture);

}  // namespace trevola::formats
