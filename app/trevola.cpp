// trevola: the editor in a window.

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "backends/sdl/sdl_backend.h"
#include "cli/command_line.h"
#include "core/program.h"
#include "machine/machine.h"

namespace {

namespace fs = std::filesystem;
using trevola::cli::Takes;

struct Options {
  bool menu = false;
};

trevola::cli::Command commandLine(Options& options) {
  return {
      .name = "trevola",
      .operands = "",
      .about =
          "Opens TREVOLA, the editor for ANSI art, in a window. It reads and writes its\n"
          "files in the current directory.\n",
      .options =
          {
              {"--menu", Takes::kNothing, "",
               "work in ~/TREVOLA (made when missing) instead of the\n"
               "current directory, as the desktop menu starts it",
               trevola::cli::setFlag(options.menu)},
          },
      .environment =
          {
              {"TREVOLA_PRESENTATION=software|accelerated|auto",
               "how the window presents the screen (auto or unset: the\n"
               "window chooses from the host's GPU and its drivers)"},
              {"TREVOLA_FIRST_FRAME_LOG=FILE",
               "write the microseconds from start to the first frame\n"
               "and the presentation path to FILE"},
              {"TREVOLA_LATENCY_LOG=FILE",
               "append a line per input event to FILE: its kind and the\n"
               "microseconds to the first frame after the program took it"},
          },
      .epilogue =
          "Exit status: 0 on a normal end, 1 after the failure screen or when no window\n"
          "can be opened, 2 for bad usage.\n",
      .operand = nullptr,
  };
}

fs::path homeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return home;
  const passwd* user = ::getpwuid(::getuid());
  return user != nullptr && user->pw_dir != nullptr ? fs::path(user->pw_dir) : fs::path();
}

std::optional<fs::path> currentFolder() {
  std::error_code ec;
  fs::path folder = fs::current_path(ec);
  if (!ec) return folder;
  std::cerr << "trevola: no current directory: " << ec.message() << "\n";
  return std::nullopt;
}

std::optional<fs::path> menuFolder() {
  const fs::path home = homeFolder();
  if (home.empty()) {
    std::cerr << "trevola: no home folder for ~/TREVOLA (HOME is not set)\n";
    return std::nullopt;
  }
  const fs::path folder = home / "TREVOLA";
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (!ec && fs::is_directory(folder, ec)) return folder;
  if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
  std::cerr << "trevola: cannot make the folder " << folder.string() << ": " << ec.message()
            << "\n";
  return std::nullopt;
}

// The program's folder: ~/TREVOLA, made when missing, for a start from the
// menu; the current directory otherwise. Nothing, with a message, when there
// is none.
std::optional<fs::path> programFolder(const Options& options) {
  return options.menu ? menuFolder() : currentFolder();
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (const auto status = trevola::cli::parse(commandLine(options), args, std::cout, std::cerr)) {
    return *status;
  }
  const std::optional<fs::path> folder = programFolder(options);
  if (!folder) return 1;
  std::unique_ptr<trevola::backends::SdlBackend> backend;
  try {
    backend = std::make_unique<trevola::backends::SdlBackend>();
  } catch (const std::exception& error) {
    std::cerr << "trevola: cannot open the window: " << error.what() << "\n";
    return 1;
  }
  try {
    trevola::machine::Machine machine(*folder);
    return trevola::machine::runAttached(machine, *backend, trevola::core::runTrevola);
  } catch (const std::exception& error) {
    std::cerr << "trevola: " << error.what() << "\n";
    return 1;
  }
}
