// trevola-play: runs TREVOLA on the headless machine from a script.
//
//   trevola-play [--seed N] [--dir DIR] [--screen FILE] [--record JOURNAL] [SCRIPT]
//   trevola-play --journal FILE [--until MS] [--screen FILE]
//                [--gif OUT.gif [--every MS] [--scale K] [--fps N]]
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
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backends/headless/headless.h"
#include "backends/host/seed_option.h"
#include "core/program.h"
#include "journal/file_sink.h"
#include "journal/recorder.h"
#include "journal/replay.h"
#include "journal/session_files.h"
#include "machine/machine.h"
#include "png/png_image.h"
#include "timelapse/gif_timelapse.h"

namespace {

namespace fs = std::filesystem;
using trevola::backends::ScriptStep;

constexpr int kExitBadInput = 2;
struct Options {
  double seed = 0.0;
  std::optional<fs::path> directory;
  std::optional<fs::path> screenFile;
  std::string script = "-";
  std::optional<fs::path> journal;  // replay this journal instead of a script
  std::optional<fs::path> record;   // record the scripted session into this journal
  std::optional<double> untilMs;
  std::optional<fs::path> gif;  // a time-lapse of the replay
  trevola::timelapse::TimeLapseOptions lapse;
  bool help = false;
};

void printUsage(std::ostream& out) {
  out << "usage: trevola-play [--seed N] [--dir DIR] [--screen FILE] [SCRIPT]\n"
         "  SCRIPT         the input script; '-' or none reads standard input\n"
         "  --seed N       seconds since midnight for the random generator (default 0)\n"
         "  --dir DIR      the program's current directory (default: this one)\n"
         "  --screen FILE  write the screen at the end: 64000 raw bytes, or PNG for *.png\n"
         "  --record FILE  record the session into a journal\n"
         "  --journal FILE replay a session journal instead of a script\n"
         "  --until MS     stop the replay at this virtual time\n"
         "  --gif FILE     write a time-lapse of the replay as an animated GIF\n"
         "  --every MS     one frame for each MS of session time (default 1000)\n"
         "  --scale K      each pixel as K x K (default 1)\n"
         "  --fps N        the GIF's playback rate (default 10)\n";
}

int usageError(const std::string& message) {
  std::cerr << "trevola-play: " << message << "\n";
  printUsage(std::cerr);
  return kExitBadInput;
}

// A finite number of at least 0, the whole text.
bool parseNumber(std::string_view text, double& number) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, number);
  return result.ec == std::errc() && result.ptr == end && std::isfinite(number) && number >= 0.0;
}

// Fills in the option that takes `value`; false with a message when it is bad.
bool takeValue(std::string_view name, std::string_view value, Options& options,
               std::string& error) {
  if (name == "--seed") {
    const auto seed = trevola::backends::parseSeed(value);
    if (!seed) return error = trevola::backends::seedRefusal(value), false;
    options.seed = *seed;
    return true;
  }
  if (name == "--until") {
    double ms = 0;
    if (parseNumber(value, ms)) return options.untilMs = ms, true;
    error = "--until needs milliseconds, not '" + std::string(value) + "'";
    return false;
  }
  if (name == "--every" || name == "--scale" || name == "--fps") {
    double number = 0;
    if (!parseNumber(value, number) || number < 1) {
      error = std::string(name) + " needs a positive number, not '" + std::string(value) + "'";
      return false;
    }
    if (name == "--every")
      options.lapse.every = static_cast<trevola::machine::Micros>(number * 1000);
    if (name == "--scale") options.lapse.scale = static_cast<int>(number);
    if (name == "--fps") options.lapse.fps = static_cast<int>(number);
    return true;
  }
  if (name == "--gif") return options.gif = fs::path(value), true;
  if (name == "--journal") return options.journal = fs::path(value), true;
  if (name == "--record") return options.record = fs::path(value), true;
  if (name == "--dir")
    options.directory = fs::path(value);
  else
    options.screenFile = fs::path(value);
  return true;
}

bool takesValue(std::string_view arg) {
  return arg == "--seed" || arg == "--dir" || arg == "--screen" || arg == "--journal" ||
         arg == "--record" || arg == "--until" || arg == "--gif" || arg == "--every" ||
         arg == "--scale" || arg == "--fps";
}

bool parseOptions(const std::vector<std::string_view>& args, Options& options, std::string& error) {
  bool haveScript = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (takesValue(arg)) {
      if (i + 1 >= args.size()) return error = std::string(arg) + " needs a value", false;
      if (!takeValue(arg, args[++i], options, error)) return false;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return error = "unknown option '" + std::string(arg) + "'", false;
    } else if (haveScript) {
      return error = "only one script may be given", false;
    } else {
      options.script = std::string(arg);
      haveScript = true;
    }
  }
  return true;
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
    std::cerr << "trevola-play: no such directory '" << options.directory->string() << "'\n";
    return std::nullopt;
  }
  return fs::absolute(*options.directory, ec);
}

int finishRun(const Options& options, const trevola::machine::Machine& machine, int code) {
  if (machine.failed() && code == 0) code = 1;
  if (options.screenFile && !writeScreen(*options.screenFile, machine.screen())) {
    return kExitBadInput;
  }
  return code;
}

std::unique_ptr<trevola::journal::Recorder> startRecording(const fs::path& file, double seed) {
  std::string error;
  auto sink = trevola::journal::FileSink::create(file, error);
  if (!sink) {
    std::cerr << "trevola-play: cannot record into '" << file.string() << "': " << error << "\n";
    return nullptr;
  }
  return std::make_unique<trevola::journal::Recorder>(
      std::move(sink), trevola::journal::currentHeader(seed, 0),
      [](const std::string& message) { std::cerr << "trevola-play: " << message << "\n"; });
}

int play(const Options& options) {
  const auto directory = programDirectory(options);
  if (!directory) return kExitBadInput;
  std::vector<ScriptStep> steps;
  if (const auto failed = loadScript(options.script, steps)) return *failed;
  trevola::machine::Machine machine(*directory);
  trevola::backends::HeadlessBackend backend(std::move(steps), options.seed);
  std::unique_ptr<trevola::journal::Recorder> recorder;
  if (options.record && !(recorder = startRecording(*options.record, options.seed)))
    return kExitBadInput;
  if (!recorder)
    return finishRun(options, machine,
                     trevola::backends::runHeadless(machine, backend, trevola::core::runTrevola));
  trevola::journal::RecordingBackend recording(backend, *recorder);
  machine.setTap(recorder.get());
  const int code = trevola::machine::runAttached(machine, recording, trevola::core::runTrevola);
  recorder->finish(machine.now());
  return finishRun(options, machine, code);
}

std::string minutesAndSeconds(trevola::machine::Micros micros) {
  const auto seconds = micros / 1'000'000;
  const auto rest = std::to_string(seconds % 60);
  return std::to_string(seconds / 60) + ":" + (rest.size() < 2 ? "0" : "") + rest;
}

int replay(const Options& options) {
  const auto read = trevola::journal::loadJournal(*options.journal);
  if (!read.journal) {
    std::cerr << "trevola-play: " << options.journal->string() << ": " << read.error << "\n";
    return kExitBadInput;
  }
  if (!read.warning.empty()) std::cerr << "trevola-play: warning: " << read.warning << "\n";
  if (const auto why = trevola::journal::incompatibility(read.journal->header); !why.empty()) {
    std::cerr << "trevola-play: " << why << "\n";
    return 1;
  }
  trevola::journal::ReplayOptions replayOptions;
  if (options.untilMs)
    replayOptions.until = static_cast<trevola::machine::Micros>(*options.untilMs * 1000);
  std::unique_ptr<trevola::timelapse::GifTimeLapse> lapse;
  if (options.gif)
    lapse = std::make_unique<trevola::timelapse::GifTimeLapse>(*options.gif, options.lapse);
  const trevola::journal::ReplayBackend* running = nullptr;
  int shownFrames = -1;
  if (lapse)
    replayOptions.watch = [&](const trevola::machine::HostPort& host) {
      lapse->watch(host);
      if (lapse->framesTaken() / 50 == shownFrames / 50) return;
      shownFrames = lapse->framesTaken();
      std::cerr << "\rtrevola-play: time-lapse at " << minutesAndSeconds(host.now()) << " of "
                << minutesAndSeconds(running->endTime()) << ", " << shownFrames << " frames"
                << std::flush;
    };
  trevola::journal::ReplayBackend backend(*read.journal, replayOptions);
  running = &backend;
  // The replay reads nothing from disk and writes nothing: the folder is never touched.
  trevola::machine::Machine machine(fs::temp_directory_path() / "trevola-replay-has-no-folder");
  machine.setFileReplay(&backend);
  const int code = trevola::machine::runAttached(machine, backend, trevola::core::runTrevola);
  std::string error;
  if (lapse && !lapse->finish(error)) {
    std::cerr << "\ntrevola-play: " << options.gif->string() << ": " << error << "\n";
    return kExitBadInput;
  }
  if (lapse)
    std::cerr << "\rtrevola-play: time-lapse of " << minutesAndSeconds(machine.now()) << ": "
              << lapse->framesTaken() << " frames, " << lapse->framesWritten()
              << " after merging\n";
  return finishRun(options, machine, code);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  Options options;
  std::string error;
  if (!parseOptions(args, options, error)) return usageError(error);
  if (options.help) {
    printUsage(std::cout);
    return 0;
  }
  try {
    return options.journal ? replay(options) : play(options);
  } catch (const std::exception& e) {
    std::cerr << "trevola-play: " << e.what() << "\n";
    return 1;
  }
}
