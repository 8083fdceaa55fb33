// trevola-convert's command line on any arguments (the input split at NUL
// bytes): it never crashes, bad usage is one line and where the help is, and
// every number it keeps is within its range.

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "convert/options.h"

namespace {

using namespace trevola;

// NUL bytes separate the arguments and the list starts with one empty string, so empty input still
// gives one empty argument and "a", NUL, NUL, "b" gives "a", "" and "b".
std::vector<std::string> argumentsOf(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args(1);
  // Beginning a 65th argument ends the loop, so that one stays empty and the remaining bytes are
  // dropped.
  for (std::size_t i = 0; i < size && args.size() <= 64; ++i) {
    if (data[i] == 0) {
      args.emplace_back();
    } else {
      args.back() += static_cast<char>(data[i]);
    }
  }
  return args;
}

bool inRange(const convert::Options& o) {
  return o.strip >= 1 && o.strip <= convert::kStripSlots && o.scale >= 1 &&
         o.scale <= convert::kMaxScale && o.column >= 0 && o.column <= convert::kLastColumn &&
         o.ansi.firstColumn >= 0 && o.ansi.firstColumn <= convert::kMaxTextColumn;
}

bool oneLineAndTheHelp(const std::string& err) {
  const std::string tail = "\nTry 'trevola-convert --help' for more information.\n";
  // The first newline must be the one that opens the tail, which keeps the message itself to one
  // line; the subtraction cannot wrap because ends_with was tested first.
  return err.starts_with("trevola-convert: ") && err.ends_with(tail) &&
         err.find('\n') == err.size() - tail.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> strings = argumentsOf(data, size);
  // These views point into the strings above, which must stay alive and unchanged while they are
  // used.
  const std::vector<std::string_view> args(strings.begin(), strings.end());
  convert::Options options;
  std::ostringstream out, err;
  const std::optional<int> status =
      cli::parse(convert::commandLine(options), args, out, err, options.given);
  if (status == cli::kExitBadUsage && !oneLineAndTheHelp(err.str())) __builtin_trap();
  if (status == 0 && !err.str().empty()) __builtin_trap();
  if (status && *status != 0 && *status != cli::kExitBadUsage) __builtin_trap();
  // No status means the program would go on to run, so only then must the options be in range.
  if (!status) {
    if (!inRange(options)) __builtin_trap();
    convert::checkOptions(options);
  }
  return 0;
}
