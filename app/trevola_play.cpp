// trevola-play: runs TREVOLA on the headless machine from a script.
//
//   trevola-play [--seed N] [--dir DIR] [--screen FILE] [SCRIPT]
//   trevola-play --help | --version
//
// Exit status: the program's own (0 when it ended or the script ran out, 1
// after the failure screen), 2 for a bad command line, script or file.

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backends/headless/headless.h"
#include "cli/command_line.h"
#include "core/program.h"
#include "machine/machine.h"
#include "png/png_image.h"

namespace {

namespace fs = std::filesystem;
using trevola::backends::ScriptStep;

constexpr int kExitBadInput = trevola::cli::kExitBadUsage;
struct Options {
  double seed = 0.0;
  std::optional<std::string> directory;
  std::optional<std::string> screenFile;
  std::optional<std::string> script;  // none: standard input
};

bool parseSeed(std::string_view text, double& seed) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, seed);
  return result.ec == std::errc() && result.ptr == end && std::isfinite(seed) && seed >= 0.0;
}

trevola::cli::Take takeSeed(double& seed) {
  return [&seed](std::optional<std::string_view> value) -> std::string {
    if (parseSeed(*value, seed)) return "";
    return "--seed needs seconds since midnight, 0 to 86399, not '" + std::string(*value) + "'";
  };
}

trevola::cli::TakeOperand takeScript(std::optional<std::string>& script) {
  return [&script](std::string_view name) -> std::string {
    if (script) return "only one script may be given";
    script = std::string(name);
    return "";
  };
}

trevola::cli::Command commandLine(Options& options) {
  using trevola::cli::setText;
  using trevola::cli::Takes;
  return {
      .name = "trevola-play",
      .operands = "[SCRIPT]",
      .about =
          "Runs TREVOLA without a window, on virtual time, with its input read from the\n"
          "script SCRIPT ('-' or none reads standard input).\n",
      .options =
          {
              {"--seed", Takes::kValue, "N",
               "seconds since midnight for the random colours (default 0)", takeSeed(options.seed)},
              {"--dir", Takes::kValue, "DIR", "the program's current directory (default: this one)",
               setText(options.directory)},
              {"--screen", Takes::kValue, "FILE",
               "write the screen at the end: 64000 raw bytes, or PNG\nfor *.png",
               setText(options.screenFile)},
          },
      .environment = {},
      .epilogue =
          "Exit status: the program's own (0 when it ended or the script ran out, 1 after\n"
          "the failure screen), 2 for a bad command line, script or file.\n",
      .operand = takeScript(options.script),
  };
}

// A script that cannot be read is bad usage too: the message and the usage.
int usageError(const std::string& message) {
  Options unused;
  std::cerr << "trevola-play: " << message << "\n" << trevola::cli::usage(commandLine(unused));
  return kExitBadInput;
}

// Reads and parses the whole script before anything runs.
std::optional<int> loadScript(const std::string& name, std::vector<ScriptStep>& steps) {
  std::ifstream file;
  if (name != "-") {
    std::error_code ec;
    if (fs::is_directory(name, ec)) return usageError("cannot read script '" + name + "'");
    file.open(name, std::ios::binary);
    if (!file) return usageError("cannot read script '" + name + "'");
  }
  std::istream& in = name == "-" ? std::cin : file;
  trevola::backends::ScriptError error;
  if (!trevola::backends::parseScript(in, steps, error)) {
    std::cerr << "trevola-play: line " << error.line << ": " << error.message << "\n";
    return kExitBadInput;
  }
  if (in.bad()) return usageError("cannot read script '" + name + "'");
  return std::nullopt;
}

bool endsWithPng(const fs::path& file) {
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".png";
}

bool writeScreen(const fs::path& file, std::span<const std::uint8_t> screen) {
  std::vector<std::uint8_t> bytes(screen.begin(), screen.end());
  if (endsWithPng(file)) bytes = trevola::png::encodeScreenPng(screen);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (out) return true;
  std::cerr << "trevola-play: cannot write screen to '" << file.string() << "'\n";
  return false;
}

std::optional<fs::path> programDirectory(const Options& options) {
  if (!options.directory) return fs::current_path();
  std::error_code ec;
  if (!fs::is_directory(*options.directory, ec)) {
    std::cerr << "trevola-play: no such directory '" << *options.directory << "'\n";
    return std::nullopt;
  }
  return fs::absolute(*options.directory, ec);
}

int play(const Options& options) {
  const auto directory = programDirectory(options);
  if (!directory) return kExitBadInput;
  std::vector<ScriptStep> steps;
  if (const auto failed = loadScript(options.script.value_or("-"), steps)) return *failed;
  trevola::machine::Machine machine(*directory);
  trevola::backends::HeadlessBackend backend(std::move(steps), options.seed);
  int code = trevola::backends::runHeadless(machine, backend, trevola::core::runTrevola);
  if (machine.failed() && code == 0) code = 1;
  if (options.screenFile && !writeScreen(*options.screenFile, machine.screen())) {
    return kExitBadInput;
  }
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  Options options;
  if (const auto status = trevola::cli::parse(commandLine(options), args, std::cout, std::cerr)) {
    return *status;
  }
  try {
    return play(options);
  } catch (const std::exception& e) {
    std::cerr << "trevola-play: " << e.what() << "\n";
    return 1;
  }
}
