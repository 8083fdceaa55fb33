// trevola: the editor in a window.
//
// Every session is recorded into a journal (src/journal/); --resume replays
// the newest one, or FILE, without a window and goes on in the window from there.

#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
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
#include "cli/shown_text.h"
#include "core/program.h"
#include "journal/recorder.h"
#include "journal/replay.h"
#include "journal/session_files.h"
#include "machine/machine.h"

namespace {

namespace fs = std::filesystem;
using trevola::cli::Takes;

using trevola::backends::SdlBackend;

struct Options {
  bool menu = false;
  bool journal = true;
  bool resume = false;
  std::optional<std::string> resumeFile;
};

trevola::cli::Take takeNoJournal(Options& options) {
  return [&options](std::optional<std::string_view>) {
    options.journal = false;
    return std::string();
  };
}

// --resume takes an optional FILE; without one it resumes the newest journal.
trevola::cli::Take takeResume(Options& options) {
  return [&options](std::optional<std::string_view> value) {
    options.resume = true;
    if (value) options.resumeFile = std::string(*value);
    return std::string();
  };
}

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
              {"--no-journal", Takes::kNothing, "", "keep no journal of this session",
               takeNoJournal(options)},
              {"--resume", Takes::kOptionalValue, "FILE",
               "rebuild the newest session from its journal (or FILE's)\n"
               "without a window, then go on in the window from there",
               takeResume(options)},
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
              {"TREVOLA_JOURNAL=off", "keep no journal, as --no-journal"},
              {"TREVOLA_JOURNAL_DIR=DIR",
               "keep the journals in DIR instead of\n"
               "$XDG_STATE_HOME/trevola/sessions (~/.local/state/trevola/sessions)"},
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

// A message on standard error, whatever names it quotes printed safely.
void report(const std::string& message) {
  std::fprintf(stderr, "trevola: %s\n", trevola::cli::shown(message).c_str());
}

std::optional<fs::path> currentFolder() {
  std::error_code ec;
  fs::path folder = fs::current_path(ec);
  if (!ec) return folder;
  report("no current directory: " + ec.message());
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
  report("cannot make the folder " + folder.string() + ": " + ec.message());
  return std::nullopt;
}

// The program's folder: ~/TREVOLA, made when missing, for a start from the
// menu; the current directory otherwise. Nothing, with a message, when there
// is none.
std::optional<fs::path> programFolder(const Options& options) {
  return options.menu ? menuFolder() : currentFolder();
}

std::unique_ptr<SdlBackend> openWindow() {
  try {
    return std::make_unique<SdlBackend>();
  } catch (const std::exception& error) {
    report(std::string("cannot open the window: ") + error.what());
    return nullptr;
  }
}

std::unique_ptr<trevola::journal::Recorder> startRecording(const Options& options,
                                                           const trevola::machine::Machine& m) {
  if (!options.journal || !trevola::journal::journalWantedByEnvironment()) return nullptr;
  const auto folder = trevola::journal::journalFolder();
  if (!folder) {
    report("no session journal: neither XDG_STATE_HOME nor HOME is set");
    return nullptr;
  }
  return trevola::journal::startJournal(*folder, m.currentDirectory(), report);
}

std::optional<trevola::journal::Journal> journalToResume(const Options& options) {
  std::optional<fs::path> file;
  if (options.resumeFile) file = fs::path(*options.resumeFile);
  if (!file) {
    const auto folder = trevola::journal::journalFolder();
    const auto journals = folder ? trevola::journal::journalsIn(*folder) : std::vector<fs::path>{};
    if (journals.empty()) {
      report("no session to resume in '" + (folder ? folder->string() : std::string("?")) + "'");
      return std::nullopt;
    }
    file = journals.back();
  }
  auto read = trevola::journal::loadJournal(*file);
  if (!read.journal) {
    report(file->string() + ": " + read.error);
    return std::nullopt;
  }
  if (!read.warning.empty()) report("warning: " + file->string() + ": " + read.warning);
  if (const auto why = trevola::journal::incompatibility(read.journal->header); !why.empty()) {
    report("cannot resume " + file->string() + ": " + why);
    return std::nullopt;
  }
  return std::move(read.journal);
}

std::string withThousands(std::uint64_t n) {
  std::string digits = std::to_string(n);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

void reportResumed(trevola::machine::Micros work, std::size_t events, double seconds) {
  const auto totalSeconds = work / 1'000'000;
  std::fprintf(stderr, "trevola: resumed %lld min %lld s of work (%s events) in %.1f s\n",
               static_cast<long long>(totalSeconds / 60), static_cast<long long>(totalSeconds % 60),
               withThousands(events).c_str(), seconds);
}

int resume(const Options& options, trevola::machine::Machine& machine) {
  const auto recorded = journalToResume(options);
  if (!recorded) return 1;
  const auto started = std::chrono::steady_clock::now();
  std::unique_ptr<SdlBackend> window;
  trevola::journal::ReplayOptions replayOptions;
  replayOptions.dropFinalQuit = true;
  std::unique_ptr<trevola::journal::ReplayBackend> replay;
  replayOptions.goLive = [&]() -> trevola::machine::Backend* {
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    reportResumed(machine.now(), replay->recordsReplayed(), took.count());
    window = openWindow();
    return window.get();
  };
  replay = std::make_unique<trevola::journal::ReplayBackend>(*recorded, replayOptions);
  machine.setFileReplay(replay.get());
  auto recorder = startRecording(options, machine);
  return trevola::journal::runRecorded(machine, *replay, recorder.get(), trevola::core::runTrevola);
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
  try {
    trevola::machine::Machine machine(*folder);
    if (options.resume) return resume(options, machine);
    const auto backend = openWindow();
    if (!backend) return 1;
    auto recorder = startRecording(options, machine);
    return trevola::journal::runRecorded(machine, *backend, recorder.get(),
                                         trevola::core::runTrevola);
  } catch (const std::exception& error) {
    report(error.what());
    return 1;
  }
}
