// trevola: the editor in a window.
//
// Every session is recorded into a journal (src/journal/); --resume replays
// the newest one, or FILE, without a window and goes on in the window from there.
// A .trv or .pix FILE opens in its folder, loaded by input at the session's start.

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "backends/headless/play_script.h"
#include "backends/headless/start_input.h"
#include "backends/sdl/sdl_backend.h"
#include "cli/command_line.h"
#include "cli/shown_text.h"
#include "core/open_file.h"
#include "core/program.h"
#include "history/history.h"
#include "history/history_control.h"
#include "history/history_picture.h"
#include "journal/session_files.h"
#include "journal/session_runner.h"
#include "machine/input_file.h"
#include "machine/machine.h"
#include "machine/replace_file.h"
#include "machine/write_signals.h"
#include "png/png_image.h"

namespace {

namespace fs = std::filesystem;
using trevola::cli::Takes;

using trevola::backends::SdlBackend;

struct Options {
  bool menu = false;
  bool journal = true;
  bool resume = false;
  bool listSessions = false;
  bool history = false;
  std::optional<std::string> historyFile;  // a file, or a number in the list of sessions
  std::optional<std::string> resumeFile;   // a file, or a number in the list of sessions
  std::optional<trevola::machine::Micros> resumeAt;
  std::optional<std::string> file;  // a .trv or .pix to open
  trevola::cli::Given given;
};

// The callback writes through a reference, so the Options must outlive the Command made from it.
// The returned string is the refusal text; empty means the option was accepted.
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
    if (value == "-") return std::string("--resume reads a journal file; '-' is none");
    if (value && !value->empty()) options.resumeFile = std::string(*value);
    return std::string();
  };
}

// --history takes an optional N or FILE; without one it opens the newest journal.
trevola::cli::Take takeHistory(Options& options) {
  return [&options](std::optional<std::string_view> value) {
    options.history = true;
    if (value) options.historyFile = std::string(*value);
    return std::string();
  };
}

trevola::cli::TakeOperand takeFile(std::optional<std::string>& file) {
  return [&file](std::string_view name) -> std::string {
    if (file) return "only one FILE may be given";
    if (name == "-") return "FILE is a .trv or .pix file; '-' is none";
    file = std::string(name);
    return "";
  };
}

trevola::cli::Command commandLine(Options& options) {
  return {
      .name = "trevola",
      .operands = "[FILE]",
      .about =
          "Opens TREVOLA, the editor for ANSI art, in a window. It reads and writes its\n"
          "files in the current directory. A FILE.trv (strips) or FILE.pix (an album)\n"
          "opens in its own folder, loaded through the save/load dialog or the album.\n",
      .options =
          {
              {"--menu", Takes::kNothing, "",
               "work in ~/TREVOLA (made when missing) instead of the\n"
               "current directory, as the desktop menu starts it; a\n"
               "FILE opens in its own folder all the same",
               trevola::cli::setFlag(options.menu)},
              {"--no-journal", Takes::kNothing, "", "keep no journal of this session",
               takeNoJournal(options)},
              {"--resume", Takes::kOptionalValue, "N|FILE",
               "rebuild the newest session that holds work from its\n"
               "journal (or session N of --sessions, or FILE's) without\n"
               "a window, then go on in the window from there",
               takeResume(options)},
              {"--at", Takes::kValue, "TIME",
               "with --resume: go on from this moment of the session\n"
               "(milliseconds or M:SS[.mmm]); its journal stays as it is",
               trevola::cli::setSessionTime("--at", options.resumeAt)},
              {"--sessions", Takes::kNothing, "", "list the kept sessions, newest first, and exit",
               trevola::cli::setFlag(options.listSessions)},
              {"--history", Takes::kOptionalValue, "N|FILE",
               "open the history window on the newest session that\n"
               "holds work (or session N, or FILE's): any moment of it\n"
               "seen, saved as a PNG or carried on from",
               takeHistory(options)},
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
               "$XDG_STATE_HOME/trevola/sessions\n"
               "(~/.local/state/trevola/sessions)"},
          },
      .epilogue =
          "Exit status: 0 on a normal end, 1 after the failure screen or when no window\n"
          "can be opened, 2 for bad usage.\n",
      .operand = takeFile(options.file),
  };
}

// HOME wins over the password database, and an empty HOME counts as unset. The result is an empty
// path when neither names a folder, which menuFolder checks for.
fs::path homeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return home;
  const passwd* user = ::getpwuid(::getuid());
  return user != nullptr && user->pw_dir != nullptr ? fs::path(user->pw_dir) : fs::path();
}

// Uses the error_code form because main calls it outside its try block: a working directory that
// has been deleted then ends in a message instead of an uncaught exception.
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
  std::cerr << "trevola: cannot make the folder " << trevola::cli::shown(folder.string()) << ": "
            << ec.message() << "\n";
  return std::nullopt;
}

// The program's folder: ~/TREVOLA, made when missing, for a start from the
// menu; the current directory otherwise. Nothing, with a message, when there
// is none.
std::optional<fs::path> programFolder(const Options& options) {
  return options.menu ? menuFolder() : currentFolder();
}

// Messages for the user: on standard error, and in the window's title while
// there is a window, for a user who started the program from the menu.
class Messages {
 public:
  void show(const std::string& message) const {
    // Names it quotes are printed safely: no control character reaches the terminal.
    std::fprintf(stderr, "trevola: %s\n", trevola::cli::shown(message).c_str());
    if (window_ != nullptr) window_->showNotice(trevola::journal::asSentence(message));
    // Said before there was a window: its title shows it once there is one.
    if (window_ == nullptr) beforeWindow_ = message;
  }
  trevola::journal::Report report() const {
    return [this](const std::string& message) { show(message); };
  }
  void setWindow(SdlBackend* window) {
    window_ = window;
    if (window_ != nullptr && !beforeWindow_.empty())
      window_->showNotice(trevola::journal::asSentence(beforeWindow_));
    beforeWindow_.clear();
  }
  // A message that ends the program before any window: in a box of its own
  // for a user who started from the menu, who has no terminal to read.
  void showFinal(const std::string& message) const {
    show(message);
    if (fromMenu_) trevola::backends::showMessageBox(trevola::journal::asSentence(message));
  }
  void setFromMenu(bool fromMenu) { fromMenu_ = fromMenu; }

 private:
  SdlBackend* window_ = nullptr;
  bool fromMenu_ = false;
  mutable std::string beforeWindow_;
};

std::unique_ptr<SdlBackend> openWindow(const Messages& messages) {
  try {
    return std::make_unique<SdlBackend>();
  } catch (const std::exception& error) {
    messages.show(std::string("cannot open the window: ") + error.what());
    return nullptr;
  }
}

// The session's journal in the sessions folder, sparing the one resumed.
trevola::journal::SessionJournal sessionJournal(const Options& options,
                                                const trevola::machine::Machine& machine,
                                                const Messages& messages,
                                                std::optional<fs::path> resumed = std::nullopt) {
  trevola::journal::SessionJournal journal;
  journal.report = messages.report();
  if (!options.journal || !trevola::journal::journalWantedByEnvironment()) return journal;
  const auto folder = trevola::journal::journalFolder();
  if (!folder) {
    messages.show("no session journal: neither XDG_STATE_HOME nor HOME is set");
    return journal;
  }
  journal.startUnixMs = trevola::journal::unixMillisNow();
  journal.seed = trevola::journal::localSecondsSinceMidnight(journal.startUnixMs);
  journal.make = [folder = *folder, program = machine.currentDirectory(),
                  resumed = std::move(resumed)](std::int64_t start, std::string& error) {
    return trevola::journal::makeSessionJournal(folder, program, start, resumed, error);
  };
  return journal;
}

bool isNumber(std::string_view text) {
  return !text.empty() && text.size() < 6 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The sessions folder's journals, newest first: where --sessions and --resume N look.
std::vector<trevola::journal::KeptSession> keptSessions(std::optional<fs::path>& folder) {
  folder = trevola::journal::journalFolder();
  return folder ? trevola::journal::sessionsIn(*folder)
                : std::vector<trevola::journal::KeptSession>{};
}

std::string folderName(const std::optional<fs::path>& folder) {
  return folder ? folder->string() : std::string("(neither XDG_STATE_HOME nor HOME is set)");
}

// The journal asked for: FILE, number N of the list, or the newest that holds work.
std::optional<fs::path> chosenJournal(const std::optional<std::string>& chosen,
                                      const Messages& messages) {
  if (chosen && !isNumber(*chosen)) return fs::path(*chosen);
  std::optional<fs::path> folder;
  const auto sessions = keptSessions(folder);
  if (chosen) {
    const auto number = static_cast<std::size_t>(std::stoi(*chosen));
    if (number >= 1 && number <= sessions.size()) return sessions[number - 1].file;
    messages.showFinal("no session " + *chosen + " in '" + folderName(folder) +
                       "'; trevola --sessions lists them");
    return std::nullopt;
  }
  for (const auto& session : sessions)
    if (session.holdsWork) return session.file;
  messages.showFinal("no session with work in '" + folderName(folder) + "'");
  return std::nullopt;
}

int listSessions() {
  std::optional<fs::path> folder;
  const auto sessions = keptSessions(folder);
  if (sessions.empty()) std::printf("no sessions kept in '%s'\n", folderName(folder).c_str());
  int number = 0;
  for (const auto& session : sessions) {
    const auto read = trevola::journal::loadJournal(session.file);
    if (!read.journal) continue;
    const auto line =
        trevola::journal::sessionLine(++number, session.file.filename().string(), *read.journal);
    std::printf("%s\n", trevola::journal::describeSessionLine(line).c_str());
  }
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  std::fprintf(stderr, "trevola: standard output: cannot be written: %s\n", std::strerror(errno));
  return 1;
}

// The journal to replay; `refused` words the message when it cannot be, such as "cannot resume".
std::optional<trevola::journal::Journal> journalToReplay(const fs::path& file,
                                                         const Messages& messages,
                                                         const std::string& refused) {
  auto checked = trevola::journal::replayable(trevola::journal::loadJournal(file));
  if (!checked.warning.empty()) messages.show("warning: " + file.string() + ": " + checked.warning);
  if (!checked.journal) messages.showFinal(refused + " " + file.string() + ": " + checked.refusal);
  return std::move(checked.journal);
}

int resume(const Options& options, trevola::machine::Machine& machine, Messages& messages) {
  const auto file = chosenJournal(options.resumeFile, messages);
  if (!file) return 1;
  const auto recorded = journalToReplay(*file, messages, "cannot resume");
  if (!recorded) return 1;
  std::unique_ptr<SdlBackend> window;
  trevola::journal::ResumeHooks hooks;
  hooks.goLive = [&](const trevola::journal::Resumed& resumed) -> trevola::machine::Backend* {
    window = openWindow(messages);
    messages.setWindow(window.get());
    messages.show(trevola::journal::describeResumed(resumed));
    return window.get();
  };
  hooks.notice = [&](const std::string& what) { messages.show(what); };
  hooks.refused = [&](const std::string& why) {
    messages.showFinal("cannot resume " + file->string() + ": " + why);
  };
  const int code = trevola::journal::resumeSession(machine, *recorded, hooks,
                                                   sessionJournal(options, machine, messages, file),
                                                   trevola::core::trevolaMain, options.resumeAt);
  messages.setWindow(nullptr);
  return code;
}

// Carries on from `at` in the window that showed the history.
int carryOn(const Options& options, trevola::machine::Machine& machine, Messages& messages,
            SdlBackend& window, const fs::path& file, const trevola::journal::Journal& recorded,
            trevola::machine::Micros at) {
  trevola::journal::ResumeHooks hooks;
  hooks.goLive = [&](const trevola::journal::Resumed& resumed) -> trevola::machine::Backend* {
    window.setTitle("TREVOLA");
    messages.show(trevola::journal::describeResumed(resumed));
    return &window;
  };
  hooks.refused = [&](const std::string& why) {
    messages.show("cannot carry on from " + file.string() + ": " + why);
  };
  return trevola::journal::resumeSession(machine, recorded, hooks,
                                         sessionJournal(options, machine, messages, file),
                                         trevola::core::trevolaMain, at);
}

// Writes the picture of the moment into the program's folder; says where, or why not.
void savePicture(const trevola::history::Moment& moment, const fs::path& folder,
                 const fs::path& journalFile, const Messages& messages) {
  const fs::path target = folder / trevola::history::pictureName(journalFile, moment.at);
  const auto png = trevola::png::encodeScreenPng(trevola::history::picture(moment));
  const fs::path partial = target.string() + ".part";
  std::FILE* out = std::fopen(partial.c_str(), "wb");
  bool written = out != nullptr && std::fwrite(png.data(), 1, png.size(), out) == png.size();
  if (out != nullptr) written = std::fclose(out) == 0 && written;
  std::error_code ec;
  if (written) fs::rename(partial, target, ec);
  if (written && !ec) {
    messages.show("wrote " + target.string());
    return;
  }
  fs::remove(partial, ec);
  messages.show("cannot write " + target.string() + ": " + std::strerror(errno));
}

// Draws the history window's picture, and its title when that changed.
void presentHistory(SdlBackend& window, const trevola::history::History& history,
                    const trevola::history::View& view, std::string& title) {
  const auto size = window.pictureSize();
  const auto pixels = trevola::history::drawHistory(size.width, size.height, history, view);
  window.showPicture(pixels, size.width, size.height);
  if (const auto next = trevola::history::historyTitle(history, view); next != title)
    window.setTitle(title = next);
}

// The history window until Esc or close (0), or the session carried on from a moment.
int showHistory(const Options& options, trevola::machine::Machine& machine, Messages& messages) {
  const auto file = chosenJournal(options.historyFile, messages);
  if (!file) return 1;
  const auto recorded = journalToReplay(*file, messages, "no history of");
  if (!recorded) return 1;
  const auto window = openWindow(messages);
  if (!window) return 1;
  messages.setWindow(window.get());
  trevola::history::History history(*recorded, trevola::core::trevolaMain);
  history.start();
  trevola::history::HistoryControl control(history.facts().length);
  auto last = std::chrono::steady_clock::now();
  std::string title;
  for (bool redraw = true;;) {
    const bool moving = control.view().playing || !history.frames().finished();
    const auto event = window->waitHostEvent(moving ? 15 : 250);
    const auto size = window->pictureSize();
    const auto shown = trevola::history::places(size.width, size.height);
    using trevola::history::Outcome;
    const Outcome outcome = event ? control.handle(*event, shown) : Outcome::kNone;
    if (outcome == Outcome::kLeave) break;
    const auto moment = history.frames().at(control.view().moment);
    if (outcome == Outcome::kSavePicture && moment)
      savePicture(*moment, machine.currentDirectory(), *file, messages);
    if (outcome == Outcome::kCarryOn) {
      history.stop();
      const trevola::machine::Micros at = moment ? moment->at : control.view().moment;
      const int code = carryOn(options, machine, messages, *window, *file, *recorded, at);
      messages.setWindow(nullptr);
      return code;
    }
    const auto now = std::chrono::steady_clock::now();
    control.realTimePassed(
        std::chrono::duration_cast<std::chrono::microseconds>(now - last).count());
    last = now;
    if (!redraw && !moving && !event) continue;
    presentHistory(*window, history, control.view(), title);
    redraw = false;
  }
  messages.setWindow(nullptr);
  return 0;
}

// A file to open at start: the folder the program works in and the input that loads it.
struct FileStart {
  fs::path folder;
  std::vector<trevola::backends::ScriptStep> input;
};

// The larger of the two kinds, a TRV file of five strips, is far smaller.
constexpr std::size_t kLargestFileToOpen = 1 << 20;

// Why `file` cannot be opened in its folder, empty when it can; fills `start`.
std::string checkFileToOpen(const std::string& file, FileStart& start) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(file, ec);
  if (ec) return ec.message();
  // The program finds its files with no link followed, so it would not see the file.
  if (fs::is_symlink(absolute, ec)) return "is a symbolic link, which the program does not follow";
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!trevola::machine::readInputFile(absolute, kLargestFileToOpen, bytes, error)) return error;
  // The folder as the file system resolves it, with "." and ".." and links gone.
  start.folder = fs::canonical(absolute.parent_path(), ec);
  if (ec) return ec.message();
  if (::access(start.folder.c_str(), W_OK | X_OK) != 0)
    return "its folder " + start.folder.string() + " cannot be written (" + std::strerror(errno) +
           "), and the program works in the file's folder";
  const auto open = trevola::core::openInput(absolute.filename().string(), bytes);
  if (!open.refusal.empty()) return open.refusal;
  std::istringstream script(open.script);
  trevola::backends::ScriptError bad;
  if (!trevola::backends::parseScript(script, start.input, bad))
    throw std::logic_error("the input that opens a file: " + bad.message);
  return "";
}

// The file asked for, or nothing with a message: the program then starts without it.
std::optional<FileStart> fileStart(const Options& options, const Messages& messages) {
  if (!options.file) return std::nullopt;
  FileStart start;
  const std::string why = checkFileToOpen(*options.file, start);
  if (why.empty()) return start;
  messages.show("cannot open " + *options.file + ": " + why + "; starting without it");
  return std::nullopt;
}

int runInWindow(const Options& options, trevola::machine::Machine& machine, Messages& messages,
                std::optional<FileStart> start) {
  const auto window = openWindow(messages);
  if (!window) return 1;
  messages.setWindow(window.get());
  trevola::backends::StartInput opening(
      start ? std::move(start->input) : std::vector<trevola::backends::ScriptStep>{}, *window);
  const int code = trevola::journal::runSession(
      machine, opening, sessionJournal(options, machine, messages), trevola::core::trevolaMain);
  messages.setWindow(nullptr);
  return code;
}

// An option that does nothing in the mode asked for; empty when none was given.
std::string unusedOption(const Options& options) {
  using trevola::cli::firstGiven;
  if (options.listSessions) {
    const auto name = firstGiven(options.given, {"--menu", "--no-journal", "--resume", "--at"});
    if (!name.empty()) return std::string(name) + " does nothing with --sessions, which only lists";
  }
  if (options.file && (options.listSessions || options.resume || options.history))
    return "FILE opens a new session; --sessions, --resume and --history take none";
  if (options.resumeAt && !options.resume) return "--at is for --resume";
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  trevola::machine::ignoreWriteSignals();
  Options options;
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (const auto status =
          trevola::cli::parse(commandLine(options), args, std::cout, std::cerr, options.given,
                              [&] { return unusedOption(options); })) {
    return *status;
  }
  if (options.listSessions) return listSessions();
  Messages messages;
  messages.setFromMenu(options.menu);
  auto start = fileStart(options, messages);
  const std::optional<fs::path> folder = start ? start->folder : programFolder(options);
  if (!folder) return 1;
  trevola::machine::removeStaleCopies(*folder);
  try {
    trevola::machine::Machine machine(*folder);
    if (options.history) return showHistory(options, machine, messages);
    return options.resume ? resume(options, machine, messages)
                          : runInWindow(options, machine, messages, std::move(start));
  } catch (const std::exception& error) {
    std::cerr << "trevola: " << trevola::cli::shown(error.what()) << "\n";
    return 1;
  }
}
