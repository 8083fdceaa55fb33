// trevola-convert: TREVOLA's files on the command line. Converts between
// .trv, .pix, .ans and .png with the program's own encoders and decoders.
//
// Exit status: 0 when every input was converted, 1 when a file could not be
// converted (the others still are), 2 for bad usage.

#include <unistd.h>

#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "cli/shown_text.h"
#include "convert/batch.h"
#include "convert/options.h"
#include "machine/write_signals.h"

int main(int argc, char** argv) {
  using namespace trevola::convert;
  trevola::machine::ignoreWriteSignals();
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  Options options;
  if (const auto status =
          trevola::cli::parse(commandLine(options), args, std::cout, std::cerr, options.given,
                              [&] { return checkOptions(options); })) {
    return *status;
  }
  try {
    return convertBatch(options, std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1);
  } catch (const std::exception& e) {
    std::cerr << "trevola-convert: " << trevola::cli::shown(e.what()) << "\n";
    return kExitFileFailed;
  }
}
