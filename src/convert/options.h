#pragma once
// The command line of trevola-convert.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "convert/ansi_reader.h"
#include "convert/colour_fit.h"
#include "convert/sauce.h"

namespace trevola::convert {

// The formats written are the first four; the others are read only.
enum class Format { kTrv, kPix, kAns, kPng, kXbin, kBin, kAdf, kIdf, kTundra, kPcboard, kAvatar };

// The format written to a file of that name, by its extension in any case.
std::optional<Format> formatOfName(std::string_view name);
// The format read from a file of that name: any of them.
std::optional<Format> inputFormatOfName(std::string_view name);
std::string extensionOf(Format format);  // with its dot
// The word --from and --to take for it, and the name --info gives it.
std::string_view formatWord(Format format);
std::string_view formatTitle(Format format);
// The formats read as text art, each becoming one strip as an .ans does.
bool isTextArt(Format format);

struct Options {
  std::vector<std::string> inputs;
  std::optional<std::string> output;  // a file, a directory, or "-" for standard output
  std::optional<Format> to;
  std::optional<Format> from;              // the input format, whatever the file holds or is named
  int strip = 1;                           // 1..5
  bool stripChosen = false;                // --strip given: a .trv written again holds it alone
  PixelMode pixelMode = PixelMode::kAuto;  // exports are double unless --single
  bool all = false;
  int scale = 1;
  int column = kLastColumn;
  AnsiReading ansi;  // how an .ans is read; its pixel mode is pixelMode
  Fitting fitting;   // how a PNG is fitted
  bool utf8 = false;
  std::optional<SauceFields> sauce;
  bool info = false;
  bool force = false;
  bool progress = false;
  cli::Given given;  // the names of the options given
};

inline constexpr int kMaxScale = 16;
inline constexpr int kMaxTextColumn = 65535;  // a SAUCE width is at most 65535

inline constexpr std::string_view kProgram = "trevola-convert";

// The command line, whose options fill `options`.
cli::Command commandLine(Options& options);

// What is wrong with the options as a whole once parsed, empty when nothing
// is: no input, standard input, or options that --info does not use.
std::string checkOptions(const Options& options);

}  // namespace trevola::convert
