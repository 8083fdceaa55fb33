// trevola: the editor in a window.
//
//   trevola [--no-journal] [--resume [FILE]]
//
// Every session is recorded into a journal (src/journal/); --resume replays
// the newest one, or FILE, without a window and goes on in the window from there.

#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "backends/sdl/sdl_backend.h"
#include "core/program.h"
#include "journal/recorder.h"
#include "journal/replay.h"
#include "journal/session_files.h"
#include "machine/machine.h"

namespace {

namespace fs = std::filesystem;
using trevola::backends::SdlBackend;

struct Options {
  bool journal = true;
  bool resume = false;
  std::optional<fs::path> resumeFile;
};

std::optional<Options> parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--no-journal") {
      options.journal = false;
    } else if (arg == "--resume") {
      options.resume = true;
      if (i + 1 < argc && argv[i + 1][0] != '-') options.resumeFile = fs::path(argv[++i]);
    } else {
      std::fprintf(
          stderr, "trevola: unknown option '%s'\nusage: trevola [--no-journal] [--resume [FILE]]\n",
          argv[i]);
      return std::nullopt;
    }
  }
  return options;
}

void report(const std::string& message) {
  std::fprintf(stderr, "trevola: %s\n", message.c_str());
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
  std::optional<fs::path> file = options.resumeFile;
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

int runRecorded(trevola::machine::Machine& machine, trevola::machine::Backend& backend,
                trevola::journal::Recorder* recorder) {
  if (recorder == nullptr)
    return trevola::machine::runAttached(machine, backend, trevola::core::runTrevola);
  trevola::journal::RecordingBackend recording(backend, *recorder);
  machine.setTap(recorder);
  const int code = trevola::machine::runAttached(machine, recording, trevola::core::runTrevola);
  recorder->finish(machine.now());
  return code;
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
  return runRecorded(machine, *replay, recorder.get());
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = parseOptions(argc, argv);
  if (!options) return 2;
  try {
    trevola::machine::Machine machine;
    if (options->resume) return resume(*options, machine);
    const auto backend = openWindow();
    if (!backend) return 1;
    auto recorder = startRecording(*options, machine);
    return runRecorded(machine, *backend, recorder.get());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "trevola: %s\n", error.what());
    return 1;
  }
}
