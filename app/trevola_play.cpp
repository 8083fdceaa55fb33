// trevola-play: runs TREVOLA on the headless machine from a script, or
// replays a session journal.
//
//   trevola-play [--seed N] [--dir DIR] [--screen FILE] [--record JOURNAL] [--force] [SCRIPT]
//   trevola-play --journal FILE [--until TIME] [--screen FILE]
//                [--gif OUT.gif [--every MS] [--scale K] [--fps N]] [--force]
//   trevola-play --help | --version
//
// Exit status: the program's own (0 when it ended or the script ran out, 1
// after the failure screen), 2 for a bad command line, script or file.

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "backends/headless/headless.h"
#include "backends/host/seed_option.h"
#include "cli/command_line.h"
#include "cli/output_checks.h"
#include "cli/shown_text.h"
#include "core/program.h"
#include "journal/file_sink.h"
#include "journal/replay.h"
#include "journal/session_files.h"
#include "journal/session_runner.h"
#include "machine/input_file.h"
#include "machine/machine.h"
#include "machine/replace_file.h"
#include "machine/write_signals.h"
#include "png/png_image.h"
#include "timelapse/gif_timelapse.h"

namespace {

namespace fs = std::filesystem;
using trevola::backends::ScriptStep;

constexpr int kExitBadInput = trevola::cli::kExitBadUsage;
constexpr std::size_t kScriptLimit = 64u * 1024 * 1024;
struct Options {
  double seed = 0.0;
  std::optional<std::string> directory;
  std::optional<std::string> screenFile;
  std::optional<std::string> script;   // none: standard input
  std::optional<std::string> journal;  // replay this journal instead of a script
  std::optional<std::string> record;   // record the scripted session into this journal
  std::optional<trevola::machine::Micros> until;
  std::optional<std::string> gif;  // a time-lapse of the replay
  trevola::timelapse::TimeLapseOptions lapse;
  bool force = false;  // outputs may replace files that exist
  trevola::cli::Given given;
};

constexpr std::int64_t kMostMsPerFrame = 86'400'000;  // a day
constexpr int kMostScale = 16;
constexpr int kMostFps = 100;  // a GIF's frame delay is in hundredths of a second

// Returns the refusal text, or an empty string once the seed is stored; a refused value leaves the
// seed as it was. value can be dereferenced unchecked because the option is declared with
// Takes::kValue.
trevola::cli::Take takeSeed(double& seed) {
  return [&seed](std::optional<std::string_view> value) -> std::string {
    const auto parsed = trevola::backends::parseSeed(*value);
    if (!parsed) return trevola::backends::seedRefusal(*value);
    seed = *parsed;
    return "";
  };
}

// Called for each operand. The first is stored as given, '-' included, which loadScript
// interprets; a second one is refused.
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
  auto& lapse = options.lapse;
  return {
      .name = "trevola-play",
      .operands = "[SCRIPT]",
      .about =
          "Runs TREVOLA without a window, on virtual time, with its input read from the\n"
          "script SCRIPT ('-' or none reads standard input), or replays a session journal.\n",
      .options =
          {
              {"--seed", Takes::kValue, "N",
               "seconds since midnight for the random colours (default 0)", takeSeed(options.seed)},
              {"--dir", Takes::kValue, "DIR", "the program's current directory (default: this one)",
               setText(options.directory)},
              {"--screen", Takes::kValue, "FILE",
               "write the screen at the end: 64000 raw bytes, or PNG\nfor *.png",
               setText(options.screenFile)},
              {"--record", Takes::kValue, "FILE", "record the scripted session into a journal",
               setText(options.record)},
              {"--journal", Takes::kValue, "FILE", "replay a session journal instead of a script",
               setText(options.journal)},
              {"--until", Takes::kValue, "TIME",
               "stop the replay at this moment of session time\n(milliseconds or M:SS[.mmm])",
               trevola::cli::setSessionTime("--until", options.until)},
              {"--gif", Takes::kValue, "FILE",
               "write a time-lapse of the replay as an animated GIF", setText(options.gif)},
              {"--every", Takes::kValue, "MS",
               "one time-lapse frame for each MS of session time\n(1..86400000, default 1000)",
               trevola::cli::setWhole("--every", 1, kMostMsPerFrame,
                                      [&lapse](std::int64_t ms) { lapse.every = ms * 1000; })},
              {"--scale", Takes::kValue, "K", "each time-lapse pixel as K x K (1..16, default 1)",
               trevola::cli::setWhole("--scale", 1, kMostScale, lapse.scale)},
              {"--fps", Takes::kValue, "N", "the time-lapse's playback rate (1..100, default 10)",
               trevola::cli::setWhole("--fps", 1, kMostFps, lapse.fps)},
              {"--force", Takes::kNothing, "", "let --screen and --gif replace files that exist",
               trevola::cli::setFlag(options.force)},
          },
      .environment = {},
      .epilogue =
          "Exit status: the program's own (0 when it ended or the script ran out, 1 after\n"
          "the failure screen), 2 for a bad command line, script, file or journal.\n",
      .operand = takeScript(options.script),
  };
}

// A message on standard error, whatever names it quotes printed safely.
void complain(std::string_view message) {
  std::cerr << "trevola-play: " << trevola::cli::shown(message) << "\n";
}

// A script that cannot be read: its name and the reason.
int scriptError(const std::string& name, const std::string& reason) {
  complain("cannot read script '" + name + "': " + reason);
  return kExitBadInput;
}

// Reads and parses the whole script before anything runs.
std::optional<int> loadScript(const std::string& name, std::vector<ScriptStep>& steps) {
  std::istringstream file;
  if (name != "-") {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!trevola::machine::readInputFile(name, kScriptLimit, bytes, error)) {
      return scriptError(name, error);
    }
    file.str(std::string(bytes.begin(), bytes.end()));
  }
  std::istream& in = name == "-" ? std::cin : file;
  trevola::backends::ScriptError error;
  if (!trevola::backends::parseScript(in, steps, error)) {
    complain("line " + std::to_string(error.line) + ": " + error.message);
    return kExitBadInput;
  }
  if (in.bad()) return scriptError(name, std::strerror(errno));
  return std::nullopt;
}

// Ignores case, so shot.PNG counts as well as shot.png.
bool endsWithPng(const fs::path& file) {
  std::string extension = file.extension().string();
  // The parameter is unsigned char because tolower is undefined for negative values, which a plain
  // char above 127 can have.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".png";
}

bool writeScreen(const fs::path& file, std::span<const std::uint8_t> screen) {
  std::vector<std::uint8_t> bytes(screen.begin(), screen.end());
  if (endsWithPng(file)) bytes = trevola::png::encodeScreenPng(screen);
  // Written whole beside it first, so that a failed write leaves the old file.
  std::string error;
  if (trevola::machine::replaceFileWhole(file, bytes, error)) return true;
  complain("cannot write screen to '" + file.string() + "': " + error);
  return false;
}

std::optional<fs::path> programDirectory(const Options& options) {
  if (!options.directory) return fs::current_path();
  std::error_code ec;
  if (!fs::is_directory(*options.directory, ec)) {
    complain("no such directory '" + *options.directory + "'");
    return std::nullopt;
  }
  return fs::absolute(*options.directory, ec);
}

// The common end of play and replay. The screen is written even when the program failed, so the
// failure screen can be looked at.
int finishRun(const Options& options, const trevola::machine::Machine& machine, int code) {
  // A failed machine turns a 0 into 1, while a code that is already nonzero is kept.
  if (machine.failed() && code == 0) code = 1;
  // A screen that cannot be written replaces the program's own code, even a 1.
  if (options.screenFile && !writeScreen(*options.screenFile, machine.screen())) {
    return kExitBadInput;
  }
  return code;
}

// The journal asked for by --record, made before the script runs; a refusal
// is bad usage.
std::unique_ptr<trevola::journal::Sink> recordingFile(const fs::path& file) {
  std::string error;
  auto sink = trevola::journal::FileSink::create(file, error);
  if (!sink) complain("cannot record into '" + file.string() + "': " + error);
  return sink;
}

trevola::journal::SessionJournal recording(std::unique_ptr<trevola::journal::Sink>& file,
                                           double seed) {
  trevola::journal::SessionJournal journal;
  if (!file) return journal;
  journal.make = [&file](std::int64_t, std::string&) { return std::move(file); };
  journal.makeAtOnce = true;
  journal.seed = seed;
  journal.report = [](const std::string& message) { complain(message); };
  return journal;
}

int play(const Options& options) {
  const auto directory = programDirectory(options);
  if (!directory) return kExitBadInput;
  trevola::machine::removeStaleCopies(*directory);
  std::vector<ScriptStep> steps;
  if (const auto failed = loadScript(options.script.value_or("-"), steps)) return *failed;
  trevola::machine::Machine machine(*directory);
  trevola::backends::HeadlessBackend backend(std::move(steps), options.seed);
  std::unique_ptr<trevola::journal::Sink> file;
  if (options.record && !(file = recordingFile(*options.record))) return kExitBadInput;
  // A script read from a file has no probes, so the machine runs it as it is.
  const int code = trevola::journal::runSession(machine, backend, recording(file, options.seed),
                                                trevola::core::trevolaMain);
  return finishRun(options, machine, code);
}

int replay(const Options& options) {
  auto loaded = trevola::journal::loadJournal(*options.journal);
  const bool readable = loaded.journal.has_value();
  const auto read = trevola::journal::replayable(std::move(loaded));
  if (!read.warning.empty()) complain("warning: " + read.warning);
  if (!read.journal) {
    complain(*options.journal + ": " + read.refusal);
    return readable ? 1 : kExitBadInput;  // a journal of another program, or none at all
  }
  trevola::journal::ReplayOptions replayOptions;
  if (options.until) replayOptions.until = *options.until;
  std::unique_ptr<trevola::timelapse::GifTimeLapse> lapse;
  if (options.gif)
    lapse = std::make_unique<trevola::timelapse::GifTimeLapse>(*options.gif, options.lapse);
  trevola::journal::ReplayBackend* running = nullptr;
  int shownFrames = -1;
  const bool terminal = ::isatty(STDERR_FILENO) == 1;
  if (lapse)
    replayOptions.watch = [&](const trevola::machine::HostPort& host) {
      lapse->watch(host);
      if (!terminal || lapse->framesTaken() / 50 == shownFrames / 50) return;
      shownFrames = lapse->framesTaken();
      std::cerr << "\rtrevola-play: time-lapse at "
                << trevola::journal::minutesAndSeconds(host.now()) << " of "
                << trevola::journal::minutesAndSeconds(running->endTime()) << ", " << shownFrames
                << " frames" << std::flush;
    };
  trevola::journal::ReplayBackend backend(*read.journal, replayOptions);
  running = &backend;
  // The replay reads nothing from disk and writes nothing: the folder is never touched.
  trevola::machine::Machine machine(fs::temp_directory_path() / "trevola-replay-has-no-folder");
  machine.setFileReplay(&backend);
  const int code = trevola::machine::runAttached(machine, backend, trevola::core::trevolaMain);
  std::string error;
  if (lapse && !lapse->finish(trevola::machine::HostPort(machine), error)) {
    if (terminal) std::cerr << "\n";
    complain(*options.gif + ": " + error);
    return kExitBadInput;
  }
  if (lapse)
    std::cerr << (terminal ? "\r" : "") << "trevola-play: time-lapse of "
              << trevola::journal::minutesAndSeconds(machine.now()) << ": " << lapse->framesTaken()
              << " frames, " << lapse->framesWritten() << " after merging\n";
  return finishRun(options, machine, code);
}

// An option that does nothing in the mode asked for; empty when none was given.
std::string unusedOption(const Options& options) {
  using trevola::cli::firstGiven;
  if (options.journal) {
    if (options.script) return "a script does nothing with --journal, which replays the journal";
    const auto name = firstGiven(options.given, {"--seed", "--dir", "--record"});
    if (!name.empty()) return std::string(name) + " does nothing with --journal";
  } else {
    const auto name = firstGiven(options.given, {"--until", "--gif"});
    if (!name.empty()) return std::string(name) + " is for a replay, with --journal";
  }
  const auto name = firstGiven(options.given, {"--every", "--scale", "--fps"});
  if (!name.empty() && !options.gif) return std::string(name) + " is for a time-lapse, with --gif";
  return "";
}

// The files the run reads, with the options that name them.
std::vector<trevola::cli::NamedFile> inputsOf(const Options& options) {
  std::vector<trevola::cli::NamedFile> inputs;
  if (options.journal) inputs.push_back({"--journal", *options.journal});
  if (options.script) inputs.push_back({"SCRIPT", *options.script});
  return inputs;
}

// The refusal of a command line that cannot be run as it is, empty when it can.
std::string checkOptions(const Options& options) {
  if (std::string error = unusedOption(options); !error.empty()) return error;
  if (options.journal && (options.journal->empty() || *options.journal == "-")) {
    return "--journal reads a file; '" + *options.journal + "' is none";
  }
  if (options.script && options.script->empty()) return "the script's name is empty";
  if (options.directory && options.directory->empty()) return "--dir needs a directory, not ''";
  return "";
}

// What stands in the way of writing the outputs, empty when nothing does: every
// output is checked here, before a long script or replay has run.
std::string checkOutputs(const Options& options) {
  std::vector<trevola::cli::NamedFile> outputs;
  if (options.screenFile) outputs.push_back({"--screen", *options.screenFile});
  if (options.gif) outputs.push_back({"--gif", *options.gif});
  if (options.record) outputs.push_back({"--record", *options.record});
  std::string error = trevola::cli::checkOutputs(inputsOf(options), outputs, options.force);
  // A journal is never replaced, --force or not.
  std::error_code ec;
  if (error.empty() && options.record && fs::exists(fs::symlink_status(*options.record, ec)))
    error = "--record '" + *options.record + "' exists, and a journal is never replaced";
  return error;
}

}  // namespace

int main(int argc, char** argv) {
  trevola::machine::ignoreWriteSignals();
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  Options options;
  if (const auto status =
          trevola::cli::parse(commandLine(options), args, std::cout, std::cerr, options.given,
                              [&] { return checkOptions(options); })) {
    return *status;
  }
  if (const std::string error = checkOutputs(options); !error.empty()) {
    complain(error);
    return kExitBadInput;
  }
  try {
    return options.journal ? replay(options) : play(options);
  } catch (const std::exception& e) {
    complain(e.what());
    return 1;
  }
}
