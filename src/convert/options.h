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

enum class Format { kTrv, kPix, kAns, kPng };

// The format a file name's extension names, in any case.
std::optional<Format> formatOfName(std::string_view name);
std::string_view extensionOf(Format format);

struct Options {
  std::vector<std::string> inputs;
  std::optional<std::string> output;  // a file, a directory, or "-" for standard output
  std::optional<Format> to;
  int strip = 1;                           // 1..5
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
