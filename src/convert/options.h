#pragma once
// The command line of trevola-convert.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
  bool help = false;
  bool version = false;
};

inline constexpr int kMaxScale = 16;
inline constexpr int kMaxTextColumn = 65535;  // a SAUCE width is at most 65535

// Fills `options` from the arguments after the program name; false with a
// message on bad usage.
bool parseOptions(const std::vector<std::string_view>& args, Options& options, std::string& error);

// The usage text for --help and after a usage error.
std::string_view usageText();

}  // namespace trevola::convert
