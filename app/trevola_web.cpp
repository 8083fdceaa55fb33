// trevola.js: the editor on a web page. The page passes "--seed N" when its
// address asks for ?seed=N. Every run is recorded into a session journal in
// the browser's storage (web_journal.h); the page offers to resume it after
// "q", after a reload, and from an uploaded journal.

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backends/host/seed_option.h"
#include "backends/web/web_backend.h"
#include "backends/web/web_folder.h"
#include "backends/web/web_journal.h"
#include "backends/web/web_library.h"
#include "core/program.h"
#include "journal/recorder.h"
#include "journal/replay.h"
#include "journal/session_files.h"
#include "machine/dos_names.h"
#include "machine/machine.h"

namespace {

// A refused seed is reported and the browser's clock is used instead.
std::optional<double> seedArgument(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string_view(argv[i]) != "--seed") continue;
    const auto seed = trevola::backends::parseSeed(argv[i + 1]);
    if (!seed)
      std::fprintf(stderr, "trevola: %s\n", trevola::backends::seedRefusal(argv[i + 1]).c_str());
    return seed;
  }
  return std::nullopt;
}

}  // namespace

// For the page's upload: the DOS name a file is stored under, written to `out`
// (13 bytes), or 0 when DOS could not show the name and the file is refused.
extern "C" EMSCRIPTEN_KEEPALIVE int trevola_dos_name(const char* hostName, char* out) {
  const auto name = trevola::machine::dosName(hostName);
  if (!name) return 0;
  std::memcpy(out, name->c_str(), name->size() + 1);
  return 1;
}

namespace {

namespace journal = trevola::journal;

// Why a journal cannot be resumed; empty when it can.
std::string refusalOf(const journal::ReadResult& read) {
  if (!read.journal) return read.error;
  return journal::incompatibility(read.journal->header);
}

}  // namespace

// For the page's upload, before the running program is touched: why the
// journal in `bytes` cannot be resumed, as a string the page frees, or null
// when it can.
extern "C" EMSCRIPTEN_KEEPALIVE char* trevola_journal_refusal(const std::uint8_t* bytes, int size) {
  const std::string why =
      refusalOf(journal::readJournal({bytes, static_cast<std::size_t>(std::max(size, 0))}));
  if (why.empty()) return nullptr;
  auto* text = static_cast<char*>(std::malloc(why.size() + 1));
  std::memcpy(text, why.c_str(), why.size() + 1);
  return text;
}

namespace {

using trevola::backends::WebFolder;

// What the page asks for after the program ended (trevola_wait_for_start).
enum class StartChoice { kStartAgain = 1, kResume = 2 };

std::int64_t unixMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Each run records a new session into the browser's storage; a resumed one
// also marks the journal it resumes as live in this tab.
std::unique_ptr<journal::Recorder> startRecording(std::optional<double> seed,
                                                  bool resumesChosen = false) {
  const std::int64_t start = unixMillis();
  auto sink = std::make_unique<trevola::backends::WebJournalSink>(journal::journalName(start),
                                                                  resumesChosen);
  const double seconds = seed.value_or(trevola::backends::browserSecondsSinceMidnight());
  return std::make_unique<journal::Recorder>(
      std::move(sink), journal::currentHeader(seconds, start), [](const std::string& message) {
        trevola::backends::showJournalMessage("The session journal stopped: " + message);
      });
}

// The end of a run: its journal is whole in the browser's storage before the
// page offers to resume it.
int ended(int exitCode, const journal::Recorder* recorder) {
  trevola::backends::setSessionResumable(recorder != nullptr);
  trevola::backends::reportProgramEnded(exitCode);
  return exitCode;
}

// One run of the program on a fresh machine, from the title screen.
int runOnce(WebFolder& folder, std::optional<double> seed) {
  trevola::machine::Machine machine(WebFolder::kPath);
  machine.keepFilesWith(&folder);
  trevola::backends::WebBackend backend(seed);
  auto recorder = startRecording(seed);
  const int exitCode =
      journal::runRecorded(machine, backend, recorder.get(), trevola::core::runTrevola);
  return ended(exitCode, recorder.get());
}

std::string minutesAndSeconds(trevola::machine::Micros micros) {
  const auto seconds = micros / 1'000'000;
  return std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s";
}

// The journal the page chose, read and checked; nothing, with the reason on
// the page, when it cannot be resumed.
std::optional<journal::Journal> journalToResume(const std::vector<std::uint8_t>& bytes) {
  auto read = journal::readJournal(bytes);
  if (const auto why = refusalOf(read); !why.empty()) {
    trevola::backends::showJournalMessage("That journal cannot be resumed: " + why + ".");
    return std::nullopt;
  }
  if (!read.warning.empty())
    trevola::backends::showJournalMessage("The journal was damaged at its end: " + read.warning +
                                          ". Everything before is resumed.");
  return std::move(read.journal);
}

// Replays the chosen journal without showing it, then goes on live on the
// page from the state reached; the new session's journal holds the replay
// too, so it can be resumed again. A "q" that ended the journal is left out.
int resumeFromJournal(WebFolder& folder, std::optional<double> seed) {
  const auto recorded = journalToResume(trevola::backends::chosenJournal());
  if (!recorded) return runOnce(folder, seed);
  trevola::machine::Machine machine(WebFolder::kPath);
  machine.keepFilesWith(&folder);
  std::unique_ptr<trevola::backends::WebBackend> live;
  journal::ReplayOptions options;
  options.dropFinalQuit = true;
  options.goLive = [&]() -> trevola::machine::Backend* {
    live = std::make_unique<trevola::backends::WebBackend>(seed);
    return live.get();
  };
  journal::ReplayBackend replay(*recorded, options);
  machine.setFileReplay(&replay);
  auto recorder = startRecording(seed, true);
  try {
    const int exitCode =
        journal::runRecorded(machine, replay, recorder.get(), trevola::core::runTrevola);
    return ended(exitCode, recorder.get());
  } catch (const journal::ReplayDiverged& diverged) {
    trevola::backends::showJournalMessage(std::string("That journal cannot be resumed: ") +
                                          diverged.what() + ".");
    return ended(1, nullptr);
  }
}

// Offers the newest session kept from before the page was loaded that holds
// work and can be resumed; a session live in another tab is not among them.
void offerPreviousSession() {
  const int count = trevola::backends::previousSessionCount();
  for (int index = 0; index < count; ++index) {
    const auto read = journal::readJournal(trevola::backends::previousSession(index));
    if (!refusalOf(read).empty()) continue;
    const journal::Work work = journal::workIn(*read.journal);
    if (work.inputs == 0) continue;
    trevola::backends::offerPreviousSession(minutesAndSeconds(work.reached) + " of work");
    return;
  }
}

}  // namespace

// The page stays: after "q" it offers to start again, and the program runs
// anew in the same page, with the same folder.
int main(int argc, char** argv) {
  try {
    WebFolder::restore();
    WebFolder folder;
    const std::optional<double> seed = seedArgument(argc, argv);
    offerPreviousSession();
    runOnce(folder, seed);
    for (;;) {
      const auto choice = static_cast<StartChoice>(trevola_wait_for_start());
      if (choice == StartChoice::kResume) {
        resumeFromJournal(folder, seed);
      } else {
        runOnce(folder, seed);
      }
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "trevola: %s\n", error.what());
    return 1;
  }
}
